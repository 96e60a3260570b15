// The sync: the import with the pending list kept up to date as rounds arrive, then the writing of each round.
#include "core/sync/sync_rounds.h"

#include <system_error>
#include <utility>

#include "core/jobs/play_jobs.h"
#include "core/jobs/watch_import.h"
#include "core/playdata/round_decoder.h"
#include "core/rounds/round_library.h"
#include "core/sync/pending_rounds.h"

namespace zomera::sync {
namespace {

// The import into the library alone; new rounds go on the list the moment the library has them, so a sync cut
// short (Ctrl-C, a full disk, a logout) leaves them for the next one.
void ImportNewRounds(device::DeviceLink& link, const SyncPlan& plan, const SyncHooks& hooks, SyncReport& report) {
    const auto counts = jobs::QueryPlayDataCounts(link);
    if (!counts) {
        report.importFailure = counts.error();
        return;
    }
    if (counts->plays == 0 && counts->swingRecords == 0) return;
    const auto keep = [&](const std::vector<std::string>& kept) {
        if (!plan.settings) return;
        if (Status saved = UpdatePending(plan.pendingFile, {}, kept); !saved) {
            report.listedAtOnce = false;
            if (hooks.onNotListed) hooks.onNotListed(saved.error());
        }
    };
    const jobs::WatchImportRequest request{*counts, jobs::ImportFormat::Csv, std::nullopt, plan.libraryRoot};
    auto imported = jobs::ImportFromWatch(link, request, jobs::PlayImportHooks{hooks.control, {}, keep});
    if (!imported) {
        report.importFailure = imported.error();
        return;
    }
    report.added = std::move(imported->roundsAdded);
    report.leftOut = std::move(imported->dropped);
    if (!imported->libraryWarning.empty()) report.libraryFailure = Error{ErrorKind::Io, imported->libraryWarning};
}

// Writes each round out, or only sums it up without settings.
void WriteRounds(const SyncPlan& plan, const std::vector<std::string>& ids, SyncReport& report) {
    if (ids.empty()) return;
    const rounds::RoundLibrary library(plan.libraryRoot);
    auto decoder = playdata::RoundDecoder::Create();
    if (!decoder) {
        report.unwritten = ids;
        report.writeFailure = decoder.error();
        return;
    }
    const SyncSettings* settings = plan.settings ? &*plan.settings : nullptr;
    for (const auto& id : ids) {
        auto round = SyncRound(library, *decoder, id, settings);
        if (round) {
            report.synced.push_back(std::move(*round));
            continue;
        }
        std::error_code error;
        // Deleted from the library since (rounds delete): nothing left to write.
        if (!std::filesystem::exists(library.Root() / id, error) && !error) {
            report.gone.push_back(id);
            continue;
        }
        // The round stays in the library and on the list: the next sync writes it.
        report.unwritten.push_back(id);
        if (!report.writeFailure) report.writeFailure = round.error().WithContext("round " + id + " not written yet");
    }
}

// The list keeps what is still to write, also when it could not be saved before (a disk full then).
void UpdateList(const SyncPlan& plan, const std::vector<std::string>& toWrite, SyncReport& report) {
    if (!plan.settings) return;
    const std::vector<std::string> done = WithIdsRemoved(toWrite, report.unwritten);
    if (done.empty() && report.listedAtOnce) return;
    if (Status saved = UpdatePending(plan.pendingFile, done, report.unwritten); !saved)
        report.listFailure = saved.error();
}

SyncReport WriteAndList(const SyncPlan& plan, SyncReport report) {
    // Rounds an earlier sync kept in the library but could not write out go first.
    const std::vector<std::string> toWrite = plan.settings ? WithIdsAdded(plan.pending, report.added) : report.added;
    WriteRounds(plan, toWrite, report);
    UpdateList(plan, toWrite, report);
    return report;
}

}  // namespace

Result<SyncPlan> PlanSync(const std::filesystem::path& settingsFile, std::filesystem::path pendingFile,
                          std::filesystem::path libraryRoot) {
    auto settings = LoadSettings(settingsFile);
    if (!settings) return settings.error();
    SyncPlan plan{std::move(*settings), std::move(pendingFile), {}, std::move(libraryRoot)};
    if (plan.settings) {
        auto pending = LoadPending(plan.pendingFile);
        if (!pending) return pending.error();
        plan.pending = std::move(*pending);
    }
    return plan;
}

SyncReport SyncRounds(device::DeviceLink& link, const SyncPlan& plan, const SyncHooks& hooks) {
    SyncReport report;
    report.setUp = plan.settings.has_value();
    ImportNewRounds(link, plan, hooks, report);
    return WriteAndList(plan, std::move(report));
}

SyncReport SyncPendingRounds(const SyncPlan& plan, Error whyNone) {
    SyncReport report;
    report.setUp = plan.settings.has_value();
    report.importFailure = std::move(whyNone);
    return WriteAndList(plan, std::move(report));
}

}  // namespace zomera::sync

// zomera-cli sync: the rounds new to the library written into the person's folder and announced on the desktop,
// run by hand or by zomera-sync.service when the watch is plugged in; sync --enable/--disable keep its settings.
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_command.h"
#include "cli/desktop_notification.h"
#include "cli/diagnostics.h"
#include "cli/terminal_text.h"
#include "cli/watch_import.h"
#include "core/device/device_lock.h"
#include "core/playdata/round_decoder.h"
#include "core/rounds/round_library.h"
#include "core/sync/pending_rounds.h"
#include "core/sync/round_sync.h"
#include "core/sync/sync_settings.h"

namespace zomera::cli {
namespace {

constexpr const char* kSyncWhat = "sync";
constexpr const char* kNoNewRounds = "no new rounds";
constexpr const char* kLeftAlone = ": sync left it alone";
constexpr const char* kNotSetUp =
    "sync is not set up (zomera-cli sync --enable): the new rounds are kept in the library only";
constexpr const char* kNotEnabled = "sync was not enabled: there is no ";
constexpr const char* kRemoved = "removed ";
constexpr const char* kNoHome = "no home folder: HOME and XDG_CONFIG_HOME are unset and the account has none";
constexpr const char* kNotificationNotPosted = "desktop notification not posted: ";

struct SyncOptions {
    bool enable = false;
    bool disable = false;
    bool verbose = false;
    std::optional<std::string> folder;
    std::vector<rounds::RoundFormat> formats{rounds::RoundFormat::Csv};
};

Result<std::filesystem::path> SettingsFile() {
    auto file = sync::DefaultSettingsFile();
    if (file.empty()) return Error{ErrorKind::Io, kNoHome};
    return file;
}

CommandResult Enable(const SyncOptions& syncOptions) {
    const auto file = SettingsFile();
    if (!file) return Failed(kSyncWhat, file.error());
    std::filesystem::path folder =
        syncOptions.folder ? std::filesystem::path(*syncOptions.folder) : sync::DefaultExportFolder();
    if (folder.empty()) return Failed(kSyncWhat, Error{ErrorKind::Io, kNoHome});
    std::error_code error;
    folder = std::filesystem::absolute(folder, error).lexically_normal();
    if (error) return Failed(kSyncWhat, Error{ErrorKind::Io, "cannot make the folder absolute: " + error.message()});
    const sync::SyncSettings settings{folder, syncOptions.formats};
    if (Status saved = sync::SaveSettings(*file, settings); !saved) return Failed(kSyncWhat, saved.error());
    std::cout << file->string() << '\n' << sync::SettingsText(settings);
    return Done();
}

CommandResult Disable() {
    const auto file = SettingsFile();
    if (!file) return Failed(kSyncWhat, file.error());
    const auto removed = sync::RemoveSettings(*file);
    if (!removed) return Failed(kSyncWhat, removed.error());
    if (*removed)
        std::cout << kRemoved << file->string() << '\n';
    else
        PrintNote(kNotEnabled + file->string());
    return Done();
}

// "2 new rounds" and one line "<course> <date>" per round.
void Announce(const std::vector<sync::SyncedRound>& synced, bool verbose) {
    const std::string summary = std::to_string(synced.size()) + (synced.size() == 1 ? " new round" : " new rounds");
    std::string body;
    for (const auto& round : synced)
        // The bus takes well-formed UTF-8 only, and the desktop shows it as the terminal would.
        body += (body.empty() ? "" : "\n") +
                (round.summary.course.empty() ? round.id : TerminalText(round.summary.course)) + " " +
                round.summary.date;
    // The notification is a courtesy: a desktop without one (a console, a service) still synced.
    if (Status posted = PostDesktopNotification(summary, body); !posted && verbose)
        PrintNote(kNotificationNotPosted + posted.error().detail);
}

// Writes each round out (or, without settings, only sums it up) and announces those that were; a round that
// cannot be written does not stop the others. Returns the ids still to write and the first failure.
struct WriteOutcome {
    std::vector<std::string> unwritten;
    std::optional<Error> failure;
};

WriteOutcome WriteRounds(const std::vector<std::string>& ids, const sync::SyncSettings* settings, bool verbose) {
    WriteOutcome outcome;
    if (ids.empty()) return outcome;
    const rounds::RoundLibrary library(rounds::DefaultLibraryRoot());
    auto decoder = playdata::RoundDecoder::Create();
    if (!decoder) return {ids, decoder.error()};
    std::vector<sync::SyncedRound> synced;
    for (const auto& id : ids) {
        auto round = sync::SyncRound(library, *decoder, id, settings);
        if (!round) {
            std::error_code error;
            // Deleted from the library since (rounds delete): nothing left to write.
            if (!std::filesystem::exists(library.Root() / id, error) && !error) {
                PrintNote("round " + id + " is no longer in the library: not written");
                continue;
            }
            // The round stays in the library and on the list: the next sync writes it.
            outcome.unwritten.push_back(id);
            if (!outcome.failure) outcome.failure = round.error().WithContext("round " + id + " not written yet");
            continue;
        }
        std::cout << round->id << ' ' << TerminalText(round->summary.course) << ' ' << round->summary.date << '\n';
        for (const auto& file : round->files) std::cout << file.string() << '\n';
        synced.push_back(std::move(*round));
    }
    if (!synced.empty()) Announce(synced, verbose);
    return outcome;
}

CommandResult RunSync(const DeviceOptions& options, bool verbose) {
    const auto file = SettingsFile();
    if (!file) return Failed(kSyncWhat, file.error());
    // Settings that do not parse stop the sync before the watch is touched: the person fixes the file first.
    const auto settings = sync::LoadSettings(*file);
    if (!settings) return Failed(kSyncWhat, settings.error());
    const sync::SyncSettings* chosen = settings->has_value() ? &**settings : nullptr;
    // Rounds an earlier sync kept in the library but could not write out go first.
    const std::filesystem::path pendingFile = sync::DefaultPendingFile();
    std::vector<std::string> pending;
    if (chosen) {
        auto loaded = sync::LoadPending(pendingFile);
        if (!loaded) return Failed(kSyncWhat, loaded.error());
        pending = std::move(*loaded);
    }
    // An open window takes the watch within a second of its plugging in: the watch is the window's, even before
    // it has connected.
    if (Status unclaimed = device::DeviceLock::CheckNoStandingClaim(device::DeviceLockFolder()); !unclaimed) {
        PrintNote(unclaimed.error().detail + kLeftAlone);
        return Done();
    }
    std::vector<std::string> added;
    std::string libraryFailure;
    // New rounds go on the list the moment the library has them, so a sync cut short (Ctrl-C, a full disk, a
    // logout) leaves them for the next one.
    bool listed = true;
    const auto keep = [&](const std::vector<std::string>& kept) {
        if (!chosen) return;
        if (Status saved = sync::UpdatePending(pendingFile, {}, kept); !saved) {
            listed = false;
            PrintWarning(saved.error().detail + ": a sync cut short now would not write these rounds later");
        }
    };
    const auto imported =
        ImportFromWatch(options, {jobs::ImportFormat::Csv, std::nullopt, &added, &libraryFailure, keep});
    // Plugged in while a window or another command uses the watch: that run is the person's, not ours.
    if (!imported && imported.error().kind == ErrorKind::Busy) {
        PrintNote(imported.error().detail + kLeftAlone);
        return Done();
    }
    if (!chosen && (imported || !added.empty())) PrintNote(kNotSetUp);
    // The rounds that arrived before a part was left out are written too.
    std::vector<std::string> toWrite = chosen ? sync::WithIdsAdded(pending, added) : added;
    const WriteOutcome written = WriteRounds(toWrite, chosen, verbose);
    // The list keeps what is still to write, also when it could not be saved before (a disk full then).
    const std::vector<std::string> done = sync::WithIdsRemoved(toWrite, written.unwritten);
    if (chosen && (!done.empty() || !listed)) {
        if (Status saved = sync::UpdatePending(pendingFile, done, written.unwritten); !saved) {
            std::string lost;
            for (const auto& id : written.unwritten) lost += " " + id;
            PrintWarning(saved.error().detail + (listed || lost.empty()
                                                     ? std::string(": the next sync may write these rounds again")
                                                     : ": no later sync will write these rounds (zomera-cli rounds "
                                                       "export writes them):" +
                                                           lost));
        }
    }
    if (!imported) return Failed(kSyncWhat, imported.error());
    // Rounds not kept are rounds no later sync can find: the run failed, whatever it wrote.
    if (!libraryFailure.empty()) return Failed(kSyncWhat, Error{ErrorKind::Io, libraryFailure});
    if (written.failure) return Failed(kSyncWhat, *written.failure);
    if (toWrite.empty()) std::cout << kNoNewRounds << '\n';
    return Done();
}

}  // namespace

void AddSyncCommand(CLI::App& app, CliRun& run, DeviceOptions& options) {
    auto* command = app.add_subcommand("sync", "Import the watch's new rounds into the library and your folder");
    auto syncOptions = std::make_shared<SyncOptions>();
    auto* enable = command->add_flag("--enable", syncOptions->enable, "Write the sync settings and stop");
    auto* disable = command->add_flag("--disable", syncOptions->disable, "Remove the sync settings and stop");
    enable->excludes(disable);
    command->add_option("--to", syncOptions->folder, "With --enable: the folder for the rounds (default ~/Golf)")
        ->type_name("DIR")
        ->needs(enable);
    command
        ->add_option_function<std::string>(
            "--formats",
            // Runs after the check below, which refused every list that does not parse.
            [syncOptions](const std::string& list) { syncOptions->formats = *sync::ParseFormatList(list); },
            "With --enable: the formats written, comma-separated from csv, gpx, kml, svg (default csv)")
        ->type_name("LIST")
        ->check([](const std::string& list) {
            const auto formats = sync::ParseFormatList(list);
            return formats ? std::string() : formats.error().detail;
        })
        ->needs(enable);
    AddWaitOption(*command, options);
    command->add_flag("--verbose,-v", syncOptions->verbose, "Say why no desktop notification was posted");
    command->footer(
        "Example: zomera-cli sync --enable --to ~/Golf --formats csv,gpx\n"
        "         zomera-cli sync --wait 10\n"
        "Imports what the watch holds, keeps the new rounds in the round library and writes each one as <id>.<ext>\n"
        "into the folder of $XDG_CONFIG_HOME/zomera/sync.conf (folder=DIR, formats=LIST), then posts one desktop\n"
        "notification. Prints one line per new round (id, course, date) and each file written, or \"no new rounds\".\n"
        "Without the settings file the new rounds stay in the library only (said once on stderr).\n"
        "A watch in use by another program is left alone (a note on stderr, exit status 0).\n"
        "Exit status: 0 synced, nothing new or the watch in use elsewhere, 1 no watch within --wait, a bad settings\n"
        "file or a failed import or write, 2 usage error.");
    command->callback([&run, &options, syncOptions] {
        run.action = [&options, syncOptions] {
            if (syncOptions->enable) return Enable(*syncOptions);
            if (syncOptions->disable) return Disable();
            return RunSync(options, syncOptions->verbose);
        };
    });
}

}  // namespace zomera::cli

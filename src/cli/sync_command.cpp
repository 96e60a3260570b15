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
#include "cli/job_runner.h"
#include "cli/round_library_use.h"
#include "cli/terminal_text.h"
#include "cli/watch_import.h"
#include "core/device/device_lock.h"
#include "core/rounds/round_library.h"
#include "core/sync/pending_rounds.h"
#include "core/sync/sync_rounds.h"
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
constexpr const char* kNotListed = ": a sync cut short now would not write these rounds later";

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

// The settings and the pending list, read before the watch is touched.
Result<sync::SyncPlan> LoadPlan() {
    const auto file = SettingsFile();
    if (!file) return file.error();
    return sync::PlanSync(*file, sync::DefaultPendingFile(), rounds::DefaultLibraryRoot());
}

// One line per round written ("<id> <course> <date>", then its files) and a note per round deleted since.
void PrintRounds(const sync::SyncReport& report, bool verbose) {
    for (const auto& id : report.gone) PrintNote("round " + id + " is no longer in the library: not written");
    for (const auto& round : report.synced) {
        std::cout << round.id << ' ' << TerminalText(round.summary.course) << ' ' << round.summary.date << '\n';
        for (const auto& file : round.files) std::cout << file.string() << '\n';
    }
    if (!report.synced.empty()) Announce(report.synced, verbose);
}

void WarnListNotUpdated(const sync::SyncReport& report) {
    std::string lost;
    for (const auto& id : report.unwritten) lost += " " + id;
    PrintWarning(report.listFailure->detail +
                 (report.listedAtOnce || lost.empty()
                      ? std::string(": the next sync may write these rounds again")
                      : ": no later sync will write these rounds (zomera-cli rounds export writes them):" + lost));
}

// The report on the terminal, then the run's first failure.
CommandResult Present(const sync::SyncReport& report, bool verbose) {
    if (!report.setUp && (report.ImportedWhole() || !report.added.empty())) PrintNote(kNotSetUp);
    PrintRounds(report, verbose);
    if (report.listFailure) WarnListNotUpdated(report);
    if (report.importFailure) return Failed(kSyncWhat, *report.importFailure);
    if (!report.leftOut.empty()) return Failed(kSyncWhat, MissingParts(std::nullopt, report.leftOut));
    // Rounds not kept are rounds no later sync can find: the run failed, whatever it wrote.
    if (report.libraryFailure) return Failed(kSyncWhat, *report.libraryFailure);
    if (report.writeFailure) return Failed(kSyncWhat, *report.writeFailure);
    if (report.NothingToWrite()) std::cout << kNoNewRounds << '\n';
    return Done();
}

CommandResult RunSync(const DeviceOptions& options, bool verbose) {
    const auto plan = LoadPlan();
    if (!plan) return Failed(kSyncWhat, plan.error());
    // An open window takes the watch within a second of its plugging in: the watch is the window's, even before
    // it has connected.
    if (Status unclaimed = device::DeviceLock::CheckNoStandingClaim(device::DeviceLockFolder()); !unclaimed) {
        PrintNote(unclaimed.error().detail + kLeftAlone);
        return Done();
    }
    // The library's first use copies the old import archives in, before the watch is asked anything.
    UseRoundLibrary();
    auto session = DeviceSession::Open(options);
    // Plugged in while a window or another command uses the watch: that run is the person's, not ours.
    if (!session && session.error().kind == ErrorKind::Busy) {
        PrintNote(session.error().detail + kLeftAlone);
        return Done();
    }
    if (!session) return Present(sync::SyncPendingRounds(*plan, session.error()), verbose);
    const auto notListed = [](const Error& error) { PrintWarning(error.detail + kNotListed); };
    const auto report = RunJob([&](const jobs::JobControl& control) {
        return sync::SyncRounds((*session)->Link(), *plan, {control, notListed});
    });
    return Present(report, verbose);
}

// --enable, --disable and what --enable writes: the folder and the formats.
void AddSettingsOptions(CLI::App& command, const std::shared_ptr<SyncOptions>& syncOptions) {
    auto* enable = command.add_flag("--enable", syncOptions->enable, "Write the sync settings and stop");
    auto* disable = command.add_flag("--disable", syncOptions->disable, "Remove the sync settings and stop");
    enable->excludes(disable);
    command.add_option("--to", syncOptions->folder, "With --enable: the folder for the rounds (default ~/Golf)")
        ->type_name("DIR")
        ->needs(enable);
    command
        .add_option_function<std::string>(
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
}

}  // namespace

void AddSyncCommand(CLI::App& app, CliRun& run, DeviceOptions& options) {
    auto* command = app.add_subcommand("sync", "Import the watch's new rounds into the library and your folder");
    auto syncOptions = std::make_shared<SyncOptions>();
    AddSettingsOptions(*command, syncOptions);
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

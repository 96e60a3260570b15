// gps-log and acc-log (list, save, erase) and swing-param (get, set): the watch's logs and swing-detection
// parameters from a terminal.
#include "cli/log_commands.h"

#include <climits>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "cli/diagnostics.h"
#include "cli/job_runner.h"
#include "core/jobs/log_jobs.h"
#include "core/jobs/log_save_job.h"
#include "core/jobs/swing_parameter_jobs.h"
#include "core/logs/log_list_line.h"
#include "core/logs/swing_parameter_block.h"

namespace zomera::cli {
namespace {

constexpr const char* kSwingGetWhat = "swing-param get";
constexpr const char* kSwingSetWhat = "swing-param set";

// One log command (gps-log or acc-log) and its kind of log.
struct LogCommand {
    std::string name;  // "gps-log"
    std::string logs;  // "GPS logs"
    jobs::LogKind kind;

    // For example, "gps-log" and "save" give "gps-log save", the prefix of that command's failure
    // messages.
    std::string What(const char* subcommand) const { return name + " " + subcommand; }
};

// Shared by list and save: the list is read as a job on a worker thread, with the progress line
// showing.
Result<std::vector<std::uint32_t>> ReadList(device::DeviceLink& link, jobs::LogKind kind) {
    return RunJob([&](const jobs::JobControl& control) { return jobs::ReadLogList(link, kind, control); });
}

CommandResult RunLogList(const DeviceOptions& options, const LogCommand& log) {
    const std::string what = log.What("list");
    return WithWatch(options, what, [&](device::DeviceLink& link) {
        const auto list = ReadList(link, log.kind);
        if (!list) return Failed(what, list.error());
        // LogListLine gets the 0-based position of each entry along with its value.
        for (std::size_t i = 0; i < list->size(); ++i) std::cout << logs::LogListLine(i, (*list)[i]) << '\n';
        return Done();
    });
}

// Log `number` (1-based, as listed) saved as a CSV file in `folder`; the list is read first to know it is there.
CommandResult RunLogSave(const DeviceOptions& options, const LogCommand& log, int number,
                         const std::filesystem::path& folder) {
    const std::string what = log.What("save");
    return WithWatch(options, what, [&](device::DeviceLink& link) {
        const auto list = ReadList(link, log.kind);
        if (!list) return Failed(what, list.error());
        // `number` is at least 1 because of the option's range check, so the cast keeps its value.
        // With 3 logs listed, 4 fails with "there is no log 4: the watch lists 3".
        if (static_cast<std::size_t>(number) > list->size())
            return Failed(what, "there is no log " + std::to_string(number) + ": the watch lists " +
                                    std::to_string(list->size()));
        // The listed number 1 becomes entry 0.
        const auto entry = static_cast<std::uint32_t>(number - 1);
        const auto saved = RunJob(
            [&](const jobs::JobControl& control) { return jobs::SaveLog(link, log.kind, entry, folder, control); });
        // The outcome of the save is read from the `file` member of the job's result.
        if (!saved.file) return Failed(what, saved.file.error());
        // Only the path goes to stdout, so a script can pick up the written file.
        std::cout << saved.file->string() << '\n';
        return Done();
    });
}

// The erase question: --yes answers it; on a terminal a person does, y or yes going on; without one, no.
bool EraseConfirmed(const LogCommand& log, bool yes) {
    // Because of the short-circuit, --yes skips the question entirely.
    return yes || ConfirmedOnTerminal("erase all " + log.logs + " in the watch?");
}

CommandResult RunLogErase(const DeviceOptions& options, const LogCommand& log, bool yes) {
    const std::string what = log.What("erase");
    // Asked before the watch is looked for, as the log page asks before its connection test.
    if (!EraseConfirmed(log, yes))
        return Failed(what, Error{ErrorKind::Cancelled, "not confirmed (--yes erases without the question)"});
    return WithWatch(options, what, [&](device::DeviceLink& link) {
        const auto erased =
            RunJob([&](const jobs::JobControl& control) { return jobs::EraseLogs(link, log.kind, control); });
        // The erase job's outcome is carried in its `status` member.
        if (!erased.status) return Failed(what, erased.status.error());
        return Done();
    });
}

CommandResult RunSwingGet(const DeviceOptions& options) {
    return WithWatch(options, kSwingGetWhat, [](device::DeviceLink& link) {
        // Called directly on the main thread, not through RunJob, so no progress line is shown.
        const auto block = jobs::ReadSwingParameters(link);
        if (!block) return Failed(kSwingGetWhat, block.error());
        std::cout << block->DisplayText() << '\n';
        return Done();
    });
}

CommandResult RunSwingSet(const DeviceOptions& options, const std::string& file) {
    // The file is read before the watch is looked for.
    const auto block = logs::LoadSwingParameterFile(file);
    if (!block) return Failed(kSwingSetWhat, block.error());
    return WithWatch(options, kSwingSetWhat, [&](device::DeviceLink& link) {
        // Also called directly rather than through RunJob; any failure of the write is reported
        // under "swing-param set".
        if (const Status written = jobs::WriteSwingParameters(link, *block); !written)
            return Failed(kSwingSetWhat, written.error());
        return Done();
    });
}

// One object per log command, shared by save and erase. Only the chosen subcommand's fields are
// read, because require_subcommand(1) lets exactly one of them run.
struct LogArguments {
    int number = 0;
    std::string folder;
    bool yes = false;
};

void AddLogSubcommands(CLI::App& app, CliRun& run, const DeviceOptions& options, const LogCommand& log) {
    CLI::App* logCommand = app.add_subcommand(log.name, log.logs + ": list, save one as CSV, erase all");
    logCommand->require_subcommand(1);
    // Shared so the option targets stay alive until main calls the action, after this function has
    // returned.
    auto arguments = std::make_shared<LogArguments>();

    CLI::App* list = logCommand->add_subcommand("list", "Print the watch's list of " + log.logs + ", one line per log");
    list->footer("Example: zomera-cli --demo " + log.name +
                 " list\nPrints lines like \"[ 1 ] 2017-04-05 10:20:30\".\n"
                 "Exit status: 0 listed, 1 no watch or a failed exchange, 2 usage error.");
    // `log` is captured by value, because the LogCommand at each call site is a temporary that is
    // gone once AddLogCommands returns.
    list->callback([&run, &options, log] { run.action = [&options, log] { return RunLogList(options, log); }; });

    CLI::App* save = logCommand->add_subcommand("save", "Save log N of the list as a CSV file in DIR");
    save->add_option("N", arguments->number, "The log's number in the list (1 = first)")
        ->required()
        ->check(CLI::Range(1, INT_MAX));
    // A folder that does not exist is refused while parsing, before any watch is looked for.
    save->add_option("DIR", arguments->folder, "Folder for the CSV file")->required()->check(CLI::ExistingDirectory);
    save->footer("Example: zomera-cli " + log.name +
                 " save 1 ~/logs\nPrints the written file's path.\n"
                 "Exit status: 0 saved, 1 no watch, no such log, a failed transfer or an unwritable file, "
                 "2 usage error.");
    save->callback([&run, &options, log, arguments] {
        run.action = [&options, log, arguments] {
            return RunLogSave(options, log, arguments->number, arguments->folder);
        };
    });

    CLI::App* erase = logCommand->add_subcommand("erase", "Erase all " + log.logs + " in the watch");
    // Left false unless the flag is given, so erase asks the question by default.
    erase->add_flag("--yes,-y", arguments->yes, "Erase without the question (otherwise asked on a terminal)");
    erase->footer("Example: zomera-cli " + log.name +
                  " erase --yes\n"
                  "Without --yes the question is asked on a terminal and answered no otherwise.\n"
                  "Exit status: 0 erased, 1 not confirmed, no watch or a failed erase, 2 usage error.");
    erase->callback([&run, &options, log, arguments] {
        run.action = [&options, log, arguments] { return RunLogErase(options, log, arguments->yes); };
    });
}

}  // namespace

void AddLogCommands(CLI::App& app, CliRun& run, const DeviceOptions& options) {
    // Each call builds its own subcommand tree, so gps-log and acc-log differ only in name,
    // wording and log kind.
    AddLogSubcommands(app, run, options, {"gps-log", "GPS logs", jobs::LogKind::Gps});
    AddLogSubcommands(app, run, options, {"acc-log", "G-sensor logs", jobs::LogKind::GSensor});

    CLI::App* swing = app.add_subcommand("swing-param", "The watch's swing-detection parameters: show or set");
    swing->require_subcommand(1);
    CLI::App* get = swing->add_subcommand("get", "Print the parameters as the swing parameter page shows them");
    get->footer(
        "Example: zomera-cli --demo swing-param get\n"
        "Exit status: 0 shown, 1 no watch or a failed read, 2 usage error.");
    get->callback([&run, &options] { run.action = [&options] { return RunSwingGet(options); }; });

    // Shared for the same reason as `arguments`: the action reads the path after this function has
    // returned.
    auto file = std::make_shared<std::string>();
    CLI::App* set = swing->add_subcommand("set", "Write the parameters from a text file of 68 lines, one value each");
    set->add_option("FILE", *file, "Parameter text file")->required();
    set->footer(
        "Example: zomera-cli swing-param set params.txt\n"
        "The file is read before the watch is looked for.\n"
        "Exit status: 0 set, 1 unreadable file, no watch or a failed write, 2 usage error.");
    set->callback([&run, &options, file] { run.action = [&options, file] { return RunSwingSet(options, *file); }; });
}

}  // namespace zomera::cli

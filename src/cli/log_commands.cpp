// gps-log and acc-log (list, save, erase) and swing-param (get, set): the developer pages run from a terminal.
#include "cli/log_commands.h"

#include <algorithm>
#include <climits>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/terminal_host.h"
#include "core/device/device_service.h"
#include "pages/log_page_operation.h"
#include "pages/swing_parameter_operation.h"

namespace zomera::cli {
namespace {

// The log list of the command line: the lines as the page's list box holds them; the selection is the argument.
class TerminalLogView : public pages::LogPageView {
  public:
    void ClearList() override { lines.clear(); }
    void InsertListEntry(int position, const std::string& text) override {
        const auto at = std::min(static_cast<std::size_t>(std::max(position, 0)), lines.size());
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), text);
    }
    std::optional<int> CurrentSelection() const override { return selection; }
    void SetButtonImage(pages::LogButton, int) override {}
    void SetButtonEnabled(pages::LogButton, bool) override {}

    std::vector<std::string> lines;
    std::optional<int> selection;
};

class TerminalSwingView : public pages::SwingParameterView {
  public:
    void SetParameterText(const std::string& shown) override { text = shown; }
    std::string text;
};

int Failed(const app::OperationOutcome& outcome) {
    PrintDiagnostic(outcome.failure.empty() ? "the operation did not finish" : outcome.failure);
    return kExitFailed;
}

// One log page on a connected watch, set up as the window sets it up.
struct LogPageRun {
    explicit LogPageRun(device::DeviceLink& link, pages::LogPageConfig config)
        : operation({link, device::g_connected, host}, view, std::move(config)) {
        operation.SetUp();
    }
    TerminalHost host;
    TerminalLogView view;
    pages::LogPageOperation operation;
};

struct LogArguments {
    int number = 0;
    std::string folder;
    bool yes = false;
};

enum class LogJob { List, Save, Erase };

int RunLogJob(const DeviceOptions& options, const pages::LogPageConfig& config, LogJob job,
              const LogArguments& arguments) {
    auto session = DeviceSession::Open(options);
    if (!session) {
        PrintDiagnostic(session.error().detail);
        return kExitFailed;
    }
    LogPageRun page((*session)->Link(), config);
    pages::LogPageOperation& operation = page.operation;
    if (job == LogJob::Erase) {
        page.host.answerYes = arguments.yes;
        operation.OnClearLog();
        page.host.JoinWorker();
        return operation.Outcome().finished ? kExitOk : Failed(operation.Outcome());
    }
    operation.OnGetList();
    if (!operation.Outcome().finished) return Failed(operation.Outcome());
    if (job == LogJob::List) {
        for (const auto& line : page.view.lines) std::cout << line << '\n';
        return kExitOk;
    }
    if (static_cast<std::size_t>(arguments.number) > page.view.lines.size()) {
        PrintDiagnostic("there is no log " + std::to_string(arguments.number) + ": the watch lists " +
                        std::to_string(page.view.lines.size()));
        return kExitFailed;
    }
    page.view.selection = arguments.number - 1;
    operation.OnSelectionChanged();
    page.host.folderAnswer = arguments.folder;
    operation.OnSaveSelected();
    page.host.JoinWorker();
    const auto saved = operation.SavedFile();
    if (!operation.Outcome().finished || !saved) return Failed(operation.Outcome());
    std::cout << saved->string() << '\n';
    return kExitOk;
}

enum class SwingJob { Get, Set };

int RunSwingJob(const DeviceOptions& options, SwingJob job, const std::string& file) {
    auto session = DeviceSession::Open(options);
    if (!session) {
        PrintDiagnostic(session.error().detail);
        return kExitFailed;
    }
    TerminalHost host;
    TerminalSwingView view;
    pages::SwingParameterOperation operation({(*session)->Link(), device::g_connected, host}, view);
    if (job == SwingJob::Set) {
        host.openFileAnswer = file;
        operation.OnSetParam();
        return operation.Outcome().finished ? kExitOk : Failed(operation.Outcome());
    }
    operation.OnGetParam();
    if (!operation.Outcome().finished) return Failed(operation.Outcome());
    std::cout << view.text << '\n';
    return kExitOk;
}

void AddLogPageCommands(CLI::App& app, CliRun& run, const DeviceOptions& options, const std::string& name,
                        const std::string& what, pages::LogPageConfig (*config)()) {
    CLI::App* page = app.add_subcommand(name, what + ": list, save one as CSV, erase all");
    page->require_subcommand(1);
    auto arguments = std::make_shared<LogArguments>();

    CLI::App* list = page->add_subcommand("list", "Print the watch's list of " + what + ", one line per log");
    list->footer("Example: zomera-cli --demo " + name +
                 " list\nPrints lines like \"[ 1 ] 2017-04-05 10:20:30\".\n"
                 "Exit status: 0 listed, 1 no watch or a failed exchange, 2 usage error.");
    list->callback([&run, &options, config] {
        run.action = [&options, config] { return RunLogJob(options, config(), LogJob::List, {}); };
    });

    CLI::App* save = page->add_subcommand("save", "Save log N of the list as a CSV file in DIR");
    save->add_option("N", arguments->number, "The log's number in the list (1 = first)")
        ->required()
        ->check(CLI::Range(1, INT_MAX));
    save->add_option("DIR", arguments->folder, "Folder for the CSV file")->required()->check(CLI::ExistingDirectory);
    save->footer("Example: zomera-cli " + name +
                 " save 1 ~/logs\nPrints the written file's path.\n"
                 "Exit status: 0 saved, 1 no watch, no such log, a failed transfer or an unwritable file, "
                 "2 usage error.");
    save->callback([&run, &options, config, arguments] {
        run.action = [&options, config, arguments] { return RunLogJob(options, config(), LogJob::Save, *arguments); };
    });

    CLI::App* erase = page->add_subcommand("erase", "Erase all " + what + " in the watch");
    erase->add_flag("--yes,-y", arguments->yes, "Answer the question with OK (otherwise asked on a terminal)");
    erase->footer("Example: zomera-cli " + name +
                  " erase --yes\n"
                  "Exit status: 0 erased, 1 not confirmed, no watch or a failed erase, 2 usage error.");
    erase->callback([&run, &options, config, arguments] {
        run.action = [&options, config, arguments] { return RunLogJob(options, config(), LogJob::Erase, *arguments); };
    });
}

}  // namespace

void AddLogCommands(CLI::App& app, CliRun& run, const DeviceOptions& options) {
    AddLogPageCommands(app, run, options, "gps-log", "GPS logs", logs::GpsLogPageConfig);
    AddLogPageCommands(app, run, options, "acc-log", "G-sensor logs", logs::GSensorLogPageConfig);

    CLI::App* swing = app.add_subcommand("swing-param", "The watch's swing-detection parameters: show or set");
    swing->require_subcommand(1);
    CLI::App* get = swing->add_subcommand("get", "Print the parameters as the swing parameter page shows them");
    get->footer(
        "Example: zomera-cli --demo swing-param get\n"
        "Exit status: 0 shown, 1 no watch or a failed read, 2 usage error.");
    get->callback([&run, &options] { run.action = [&options] { return RunSwingJob(options, SwingJob::Get, {}); }; });

    auto file = std::make_shared<std::string>();
    CLI::App* set = swing->add_subcommand("set", "Write the parameters from a text file of 68 lines, one value each");
    set->add_option("FILE", *file, "Parameter text file")->required();
    set->footer(
        "Example: zomera-cli swing-param set params.txt\n"
        "Exit status: 0 set, 1 unreadable file, no watch or a failed write, 2 usage error.");
    set->callback([&run, &options, file] {
        run.action = [&options, file] { return RunSwingJob(options, SwingJob::Set, *file); };
    });
}

}  // namespace zomera::cli

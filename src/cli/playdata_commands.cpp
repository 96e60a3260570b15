// zomera-cli import OUT.csv and zomera-cli dump: the play data page's two buttons, run on the terminal.
#include "cli/playdata_commands.h"

#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/terminal_host.h"
#include "device/device_service.h"
#include "playdata/play_import_operation.h"

namespace zomera::cli {
namespace {

constexpr const char* kDumpFileName = "test.bin";

// The terminal shows neither the import button nor the test dump button.
class NoPlayPageView final : public playdata::PlayPageView {
  public:
    void SetImages(int, int) override {}
    void SetImage(int) override {}
    void SetButtonEnabled(bool) override {}
    void SetTestBinEnabled(bool) override {}
};

std::string JoinParts(const std::vector<std::string>& parts) {
    std::string text;
    for (const auto& part : parts) text += (text.empty() ? "" : "; ") + part;
    return text;
}

// Connects, presses one of the page's buttons with the terminal's answers, waits for its worker and tells
// `report` the finished operation, which prints the result.
int RunPage(const DeviceOptions& options, TerminalHost& host,
            const std::function<void(playdata::PlayImportOperation&)>& press,
            const std::function<void(const playdata::PlayImportOperation&)>& report) {
    auto session = DeviceSession::Open(options);
    if (!session) {
        PrintDiagnostic(session.error().detail);
        return kExitFailed;
    }
    NoPlayPageView view;
    playdata::PlayImportOperation operation({(*session)->Link(), device::g_connected, host}, view, kDumpFileName);
    operation.SetUp();
    press(operation);
    host.JoinWorker();
    const app::OperationOutcome outcome = operation.Outcome();
    if (!outcome.finished) {
        PrintDiagnostic(outcome.failure);
        return kExitFailed;
    }
    if (!outcome.dropped.empty()) {
        PrintDiagnostic("missing from " + operation.OutputPath() + ": " + JoinParts(outcome.dropped));
        return kExitFailed;
    }
    report(operation);
    return kExitOk;
}

int RunImport(const DeviceOptions& options, const std::string& output) {
    TerminalHost host;
    host.saveFileAnswer = output;
    return RunPage(
        options, host, [](playdata::PlayImportOperation& operation) { operation.OnImportClicked(); },
        [](const playdata::PlayImportOperation& operation) {
            // A watch holding no play data gives no file, and nothing to print.
            if (!operation.OutputPath().empty()) std::cout << operation.OutputPath() << '\n';
        });
}

int RunDump(const DeviceOptions& options) {
    TerminalHost host;
    return RunPage(
        options, host, [](playdata::PlayImportOperation& operation) { operation.OnTestBinClicked(); },
        [](const playdata::PlayImportOperation&) { std::cout << kDumpFileName << '\n'; });
}

}  // namespace

void AddPlayDataCommands(CLI::App& app, CliRun& run, const DeviceOptions& options) {
    auto* import = app.add_subcommand("import", "Import every play and the swing records of the watch into a CSV file");
    auto output = std::make_shared<std::string>();
    import->add_option("OUT", *output, "CSV file to write (replaced without a question when it exists)")->required();
    import->footer(
        "Example: zomera-cli --demo import plays.csv\n"
        "Prints the written file. \"プレーデータがありません。\" on stderr: the watch holds no play data, no file.\n"
        "Exit status: 0 every play and the swing records written (or no play data), 1 no watch, a failed query or\n"
        "file, or plays left out (named on stderr), 2 usage error.");
    import->callback([&run, &options, output] { run.action = [&options, output] { return RunImport(options, *output);
};
}  // namespace zomera::cli
);

auto* dump = app.add_subcommand("dump", "Write the watch's raw test dump area into ./test.bin");
dump->footer(
    "Example: zomera-cli --demo dump\n"
    "Writes the whole blocks as received (a multiple of the block size) into test.bin in the current directory.\n"
    "Exit status: 0 written, 1 no watch, no test dump on the watch or a failed transfer or write, 2 usage error.");
dump->callback([&run, &options] { run.action = [&options] { return RunDump(options); }; });
}

}  // namespace zomera::cli

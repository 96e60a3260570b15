// zomera-cli import OUT.csv and zomera-cli dump: the play data page's two buttons, run on the terminal; import
// --from converts a kept import archive instead.
#include "cli/playdata_commands.h"

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/terminal_host.h"
#include "core/device/device_service.h"
#include "core/common/csv_output.h"
#include "core/playdata/play_archive.h"
#include "core/playdata/play_archive_csv.h"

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
// `report` the finished operation, which prints the result and gives the exit status.
int RunPage(const DeviceOptions& options, TerminalHost& host,
            const std::function<void(playdata::PlayImportOperation&)>& press,
            const std::function<int(const playdata::PlayImportOperation&)>& report) {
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
    // The archive is a copy: not keeping it is worth a line, never a failure.
    if (!operation.ArchiveWarning().empty()) PrintDiagnostic(operation.ArchiveWarning());
    const app::OperationOutcome outcome = operation.Outcome();
    if (!outcome.finished) {
        PrintDiagnostic(outcome.failure);
        return kExitFailed;
    }
    if (!outcome.dropped.empty()) {
        PrintDiagnostic("missing from " + operation.OutputPath() + ": " + JoinParts(outcome.dropped));
        return kExitFailed;
    }
    return report(operation);
}

int RunImport(const DeviceOptions& options, const std::string& output) {
    return RunWatchImport(options, output, 0, [](const playdata::PlayImportOperation& operation) {
        // A watch holding no play data gives no file, and nothing to print.
        if (!operation.OutputPath().empty()) std::cout << operation.OutputPath() << '\n';
        return kExitOk;
    });
}

int RunImportFromArchive(const std::string& archiveFolder, const std::string& output) {
    auto archive = playdata::LoadPlayArchive(archiveFolder);
    if (!archive) {
        PrintDiagnostic("cannot use the import archive: " + archive.error().detail);
        return kExitFailed;
    }
    auto file = FileCsvOutput::Create(output);
    if (!file) {
        PrintDiagnostic(file.error().detail);
        return kExitFailed;
    }
    if (Status written = playdata::WriteArchiveCsv(*archive, **file); !written) {
        PrintDiagnostic(output + ": " + written.error().detail);
        return kExitFailed;
    }
    std::cout << output << '\n';
    return kExitOk;
}

int RunDump(const DeviceOptions& options) {
    TerminalHost host;
    return RunPage(
        options, host, [](playdata::PlayImportOperation& operation) { operation.OnTestBinClicked(); },
        [](const playdata::PlayImportOperation&) {
            std::cout << kDumpFileName << '\n';
            return kExitOk;
        });
}

struct ImportOptions {
    std::string output;
    std::optional<std::string> archive;
};

}  // namespace

int RunWatchImport(const DeviceOptions& options, const std::string& output, int saveFilter,
                   const std::function<int(const playdata::PlayImportOperation&)>& report) {
    TerminalHost host;
    host.saveFileAnswer = output;
    host.chosenSaveFilter = saveFilter;
    return RunPage(
        options, host, [](playdata::PlayImportOperation& operation) { operation.OnImportClicked(); }, report);
}

void AddPlayDataCommands(CLI::App& app, CliRun& run, const DeviceOptions& options) {
    auto* import = app.add_subcommand("import", "Import every play and the swing records of the watch into a CSV file");
    auto importOptions = std::make_shared<ImportOptions>();
    import->add_option("OUT", importOptions->output, "CSV file to write (replaced without a question when it exists)")
        ->required();
    import->add_option("--from", importOptions->archive,
                       "Convert a kept import archive (a folder under ~/.local/share/zomera/imports) instead of "
                       "downloading from the watch");
    import->footer(
        "Example: zomera-cli --demo import plays.csv\n"
        "         zomera-cli import plays.csv --from ~/.local/share/zomera/imports/20240501_100000\n"
        "Prints the written file. \"プレーデータがありません。\" on stderr: the watch holds no play data, no file.\n"
        "Every import from a watch also keeps what it received in $XDG_DATA_HOME/zomera/imports/YYYYMMDD_HHMMSS/;\n"
        "an archive that cannot be kept is one line on stderr and does not fail the import.\n"
        "Exit status: 0 every play and the swing records written (or no play data), 1 no watch, a failed query or\n"
        "file, a damaged archive, or plays left out (named on stderr), 2 usage error.");
    import->callback([&run, &options, importOptions] {
        run.action = [&options, importOptions] {
            if (importOptions->archive) return RunImportFromArchive(*importOptions->archive, importOptions->output);
    return RunImport(options, importOptions->output);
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

// zomera-cli import OUT.csv and zomera-cli dump: the play data import and the raw test dump; import --from
// converts a round's folder or an import archive instead.
#include "cli/playdata_commands.h"

#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "cli/job_runner.h"
#include "cli/watch_import.h"
#include "core/common/output_file.h"
#include "core/jobs/play_jobs.h"
#include "core/playdata/play_archive.h"
#include "core/playdata/play_archive_csv.h"

namespace zomera::cli {
namespace {

// A relative name, so the dump is written into the current working directory; the same name is
// printed on stdout once the file is finished.
constexpr const char* kDumpFileName = "test.bin";
// Labels passed to Failed, so each error on stderr names the command that failed.
constexpr const char* kImportWhat = "import";
constexpr const char* kDumpWhat = "dump";

// Converts without the watch. The archive is loaded before the output file is created, so a
// damaged archive fails without creating a file. The written path reaches stdout only after Finish
// succeeds.
CommandResult RunImportFromArchive(const std::string& archiveFolder, const std::string& output) {
    auto archive = playdata::LoadPlayArchive(archiveFolder);
    if (!archive) return Failed(kImportWhat, archive.error().WithContext("cannot use the import archive"));
    auto file = OutputFile::Create(output);
    if (!file) return Failed(kImportWhat, file.error());
    // The error gets the output path as context, so a failed write names the file it was writing.
    if (Status written = playdata::WriteArchiveCsv(*archive, **file); !written)
        return Failed(kImportWhat, written.error().WithContext(output));
    if (Status finished = (*file)->Finish(); !finished) return Failed(kImportWhat, finished.error());
    std::cout << output << '\n';
    return Done();
}

// The dump's size is queried before any file is made. A query failure or a zero size returns exit
// status 1 and leaves no test.bin behind.
CommandResult RunDump(const DeviceOptions& options) {
    return WithWatch(options, kDumpWhat, [](device::DeviceLink& link) {
        const auto size = jobs::QueryTestDump(link);
        if (!size) return Failed(kDumpWhat, size.error());
        if (*size == 0) return Failed(kDumpWhat, "the watch holds no test dump");
        auto file = OutputFile::Create(kDumpFileName);
        if (!file) return Failed(kDumpWhat, file.error());
        // RunJob drives the download and hands it the job control. The lambda captures the link
        // and the file by reference, which is sound because both outlive the job inside this
        // callback.
        const Status dumped =
            RunJob([&](const jobs::JobControl& control) { return jobs::DownloadTestDump(link, **file, control); });
        if (!dumped) {
            (*file)->Discard();  // a cut dump never replaces a whole one
            return Failed(kDumpWhat, dumped.error());
        }
        // Only a finished file counts as written; a failure here still exits 1 without printing
        // the name.
        if (Status finished = (*file)->Finish(); !finished) return Failed(kDumpWhat, finished.error());
        std::cout << kDumpFileName << '\n';
        return Done();
    });
}

// Filled in by CLI11 while parsing. It is held in a shared_ptr so the parse callback and the
// deferred action still reach it after AddPlayDataCommands has returned.
struct ImportOptions {
    std::string output;
    std::optional<std::string> archive;
};

}  // namespace

void AddPlayDataCommands(CLI::App& app, CliRun& run, const DeviceOptions& options) {
    auto* importCommand =
        app.add_subcommand("import", "Import every play and the swing records of the watch into a CSV file");
    auto importOptions = std::make_shared<ImportOptions>();
    importCommand
        ->add_option("OUT", importOptions->output, "CSV file to write (replaced without a question when it exists)")
        ->required();
    importCommand->add_option(
        "--from", importOptions->archive,
        "Convert a round's folder (under ~/.local/share/zomera/rounds) or an import archive instead of "
        "downloading from the watch");
    importCommand->footer(
        "Example: zomera-cli --demo import plays.csv\n"
        "         zomera-cli import round.csv --from ~/.local/share/zomera/rounds/2024-05-01-1000\n"
        "Prints the written file. \"the watch holds no play data\" on stderr: no file, exit status 0.\n"
        "Every import from a watch also keeps each round it received, once, in the round library\n"
        "$XDG_DATA_HOME/zomera/rounds (see zomera-cli rounds); a round that cannot be kept is one warning on\n"
        "stderr and does not fail the import.\n"
        "Exit status: 0 every play and the swing records written (or no play data), 1 no watch, a failed query or\n"
        "file, a damaged archive, or plays left out (named on stderr), 2 usage error.");
    // The callback only stores run.action; the work runs later, when the caller invokes it. run
    // and options are captured by reference, so both must outlive that call.
    importCommand->callback([&run, &options, importOptions] {
        run.action = [&options, importOptions] {
            // --from takes precedence: with it the watch is never contacted; without it the play
            // data is downloaded and written as CSV.
            if (importOptions->archive) return RunImportFromArchive(*importOptions->archive, importOptions->output);
            return ImportIntoFile(options, kImportWhat, jobs::ImportFormat::Csv, importOptions->output);
        };
    });

    auto* dump = app.add_subcommand("dump", "Write the watch's raw test dump area into ./test.bin");
    dump->footer(
        "Example: zomera-cli --demo dump\n"
        "Writes the whole blocks as received (a multiple of the block size) into test.bin in the current directory.\n"
        "Exit status: 0 written, 1 no watch, no test dump on the watch or a failed transfer or write, 2 usage error.");
    // dump has no options of its own: everything it needs comes from the shared DeviceOptions.
    dump->callback([&run, &options] { run.action = [&options] { return RunDump(options); }; });
}

}  // namespace zomera::cli

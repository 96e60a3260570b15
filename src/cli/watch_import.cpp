// The import from the watch on the terminal: counts, output file, the import job on a worker, and its report
// turned into a warning, a note or one failure.
#include "cli/watch_import.h"

#include <iostream>
#include <memory>
#include <string_view>
#include <vector>

#include "cli/diagnostics.h"
#include "cli/job_runner.h"
#include "cli/round_library_use.h"
#include "core/common/output_file.h"
#include "core/jobs/play_jobs.h"

namespace zomera::cli {
namespace {

constexpr const char* kNoPlayDataNote = "the watch holds no play data: no file written";
// Names the output in the job's reasons when plot and clubs keep no file.
constexpr const char* kDiscardedName = "the discarded output";

Result<std::unique_ptr<OutputSink>> OpenOutput(const std::optional<std::string>& path) {
    // clubs and plot want the received plays, not the CSV file.
    if (!path) return std::unique_ptr<OutputSink>(std::make_unique<DiscardingSink>());
    auto file = OutputFile::Create(*path);
    if (!file) return file.error();
    return std::unique_ptr<OutputSink>(std::move(*file));
}

// "missing from OUT: play 2 (…); swing records (…)", of the kind of the first part left out; without an output
// file (plot, clubs) "not received from the watch: …".
Error MissingParts(const std::optional<std::string>& output, const std::vector<jobs::DroppedPart>& dropped) {
    std::string parts;
    for (const auto& part : dropped) parts += (parts.empty() ? "" : "; ") + part.part + " (" + part.reason.detail + ")";
    const std::string where = output ? "missing from " + *output : std::string("not received from the watch");
    return Error{dropped.front().reason.kind, where + ": " + parts};
}

}  // namespace

Result<WatchImport> ImportFromWatch(const DeviceOptions& options, const WatchImportRequest& request) {
    // The library's first use copies the old import archives in, before the watch is asked anything.
    const rounds::RoundLibrary library = UseRoundLibrary();
    auto session = DeviceSession::Open(options);
    if (!session) return session.error();
    device::DeviceLink& link = (*session)->Link();
    // The counts decide whether there is anything to write before a file is made.
    const auto counts = jobs::QueryPlayDataCounts(link);
    if (!counts) return counts.error();
    if (counts->plays == 0 && counts->swingRecords == 0) return WatchImport{true, {}};
    auto output = OpenOutput(request.output);
    if (!output) return output.error();
    const std::string name = request.output ? *request.output : kDiscardedName;
    const jobs::PlayImportRequest job{*counts, request.format, name, library.Root()};
    auto report = RunJob([&](const jobs::JobControl& control) {
        return jobs::ImportPlays(link, job, **output, jobs::PlayImportHooks{control, {}, request.onRoundsKept});
    });
    if (!report) return report.error();
    // The file takes its place when closed: a failure to put it there fails the run.
    (*output)->Close();
    if (const auto* file = dynamic_cast<const OutputFile*>(output->get()); file && file->Failure())
        return *file->Failure();
    // The library is a copy for later conversions: not keeping a round is worth a line, never a failure.
    if (request.libraryFailure)
        *request.libraryFailure = report->libraryWarning;
    else if (!report->libraryWarning.empty())
        PrintWarning(report->libraryWarning);
    if (request.roundsAdded) *request.roundsAdded = std::move(report->roundsAdded);
    if (!report->dropped.empty()) return MissingParts(request.output, report->dropped);
    return WatchImport{false, std::move(report->received)};
}

CommandResult ImportIntoFile(const DeviceOptions& options, const std::string& what, jobs::ImportFormat format,
                             const std::string& output) {
    const auto imported = ImportFromWatch(options, {format, output});
    if (!imported) return Failed(what, imported.error());
    if (imported->noPlayData)
        PrintNote(kNoPlayDataNote);
    else
        std::cout << output << '\n';
    return Done();
}

}  // namespace zomera::cli

// The import from the watch on the terminal: counts, the core's import on a worker, and its report turned into
// a warning, a note or one failure.
#include "cli/watch_import.h"

#include <iostream>

#include "cli/diagnostics.h"
#include "cli/job_runner.h"
#include "cli/round_library_use.h"
#include "core/jobs/play_jobs.h"
#include "core/jobs/watch_import.h"

namespace zomera::cli {
namespace {

constexpr const char* kNoPlayDataNote = "the watch holds no play data: no file written";

}  // namespace

Error MissingParts(const std::optional<std::string>& output, const std::vector<jobs::DroppedPart>& dropped) {
    std::string parts;
    for (const auto& part : dropped) parts += (parts.empty() ? "" : "; ") + jobs::DroppedPartText(part);
    const std::string where = output ? "missing from " + *output : std::string("not received from the watch");
    return Error{dropped.front().reason.kind, where + ": " + parts};
}

Result<WatchImport> ReceivePlays(const DeviceOptions& options, jobs::ImportFormat format,
                                 const std::optional<std::string>& output) {
    // The library's first use copies the old import archives in, before the watch is asked anything.
    const rounds::RoundLibrary library = UseRoundLibrary();
    auto session = DeviceSession::Open(options);
    if (!session) return session.error();
    device::DeviceLink& link = (*session)->Link();
    // The counts decide whether there is anything to write before a file is made.
    const auto counts = jobs::QueryPlayDataCounts(link);
    if (!counts) return counts.error();
    if (counts->plays == 0 && counts->swingRecords == 0) return WatchImport{true, {}};
    const jobs::WatchImportRequest request{*counts, format, output, library.Root()};
    auto report = RunJob([&](const jobs::JobControl& control) {
        return jobs::ImportFromWatch(link, request, jobs::PlayImportHooks{control, {}, {}});
    });
    if (!report) return report.error();
    // The library is a copy for later conversions: not keeping a round is worth a line, never a failure.
    if (!report->libraryWarning.empty()) PrintWarning(report->libraryWarning);
    if (!report->dropped.empty()) return MissingParts(output, report->dropped);
    return WatchImport{false, std::move(report->received)};
}

CommandResult ImportIntoFile(const DeviceOptions& options, const std::string& what, jobs::ImportFormat format,
                             const std::string& output) {
    const auto imported = ReceivePlays(options, format, output);
    if (!imported) return Failed(what, imported.error());
    if (imported->noPlayData)
        PrintNote(kNoPlayDataNote);
    else
        std::cout << output << '\n';
    return Done();
}

}  // namespace zomera::cli

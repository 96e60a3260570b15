// The import from the watch into a file or into nothing: the output opened, the job run, the file put in place.
#include "core/jobs/watch_import.h"

#include <memory>
#include <string>

#include "core/common/output_file.h"

namespace zomera::jobs {
namespace {

// Names the output in the job's reasons when no file is kept.
constexpr const char* kDiscardedName = "the discarded output";

}  // namespace

Result<PlayImportReport> ImportFromWatch(device::DeviceLink& link, const WatchImportRequest& request,
                                         const PlayImportHooks& hooks) {
    const PlayImportRequest job{request.counts, request.format,
                                request.output ? request.output->string() : kDiscardedName, request.libraryRoot};
    if (!request.output) {
        DiscardingSink nowhere;
        return ImportPlays(link, job, nowhere, hooks);
    }
    auto file = OutputFile::Create(*request.output);
    if (!file) return file.error();
    auto report = ImportPlays(link, job, **file, hooks);
    if (!report) {
        (*file)->Discard();
        return report.error();
    }
    if (Status placed = (*file)->Finish(); !placed) return placed.error();
    return report;
}

}  // namespace zomera::jobs

// ImportFromWatch: the play data import as the window, the command line and the sync run it: the import job
// writing the file the person chose (or nothing, when only the received plays are wanted), the rounds that arrived
// kept in the round library, and what was left out handed back as data.
#pragma once

#include <filesystem>
#include <optional>

#include "core/common/result.h"
#include "core/device/device_link.h"
#include "core/jobs/play_import_job.h"
#include "core/jobs/play_jobs.h"

namespace zomera::jobs {

struct WatchImportRequest {
    PlayDataCounts counts;  // as the queries answered before the file was chosen
    ImportFormat format = ImportFormat::Csv;
    std::optional<std::filesystem::path> output;  // the file to write; none: the converted file is not kept
    std::filesystem::path libraryRoot;            // the round library's folder; empty: nothing kept
};

// Creates the output and runs ImportPlays into it. The file takes its place once the import has run, with the
// parts that arrived (those left out are in the report's `dropped`); it replaces an older file only whole, and a
// failure to put it there fails the import. When the import itself fails, an older file stays as it was.
Result<PlayImportReport> ImportFromWatch(device::DeviceLink& link, const WatchImportRequest& request,
                                         const PlayImportHooks& hooks);

}  // namespace zomera::jobs

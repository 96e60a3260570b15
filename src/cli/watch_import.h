// The play data import from the watch that import, export, clubs and plot share: the counts asked first, then
// the import job writing the file (or nothing, when only the received plays are wanted), keeping the rounds.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_result.h"
#include "cli/device_options.h"
#include "core/common/result.h"
#include "core/jobs/play_import_job.h"
#include "core/playdata/play_archive.h"

namespace zomera::cli {

struct WatchImportRequest {
    jobs::ImportFormat format = jobs::ImportFormat::Csv;
    std::optional<std::string> output;  // the file to write; empty: the converted file is not kept
    // When set, receives the ids of the rounds new to the library, in the watch's order, also when the import then
    // fails for parts left out: the rounds that did arrive are kept, and sync still writes them out.
    std::vector<std::string>* roundsAdded = nullptr;
    // When set, receives why rounds were not kept in the library instead of the warning line: for sync the library
    // is the point of the run.
    std::string* libraryFailure = nullptr;
    // Told as soon as the library has kept new rounds, before the device session ends (see PlayImportHooks).
    std::function<void(const std::vector<std::string>&)> onRoundsKept;
};

struct WatchImport {
    bool noPlayData = false;  // the watch holds no play and no swing records: no file was made
    playdata::PlayArchive received;
};

// Connects, asks the play and swing record counts, and when there is play data creates the output and imports
// into it. Rounds that cannot be kept in the library are a warning on stderr; a part left out of the file fails the
// import with every missing part named.
Result<WatchImport> ImportFromWatch(const DeviceOptions& options, const WatchImportRequest& request);

// The import into the file `output` as the command `what`: prints the file's path when it was written, or says
// that the watch holds no play data.
CommandResult ImportIntoFile(const DeviceOptions& options, const std::string& what, jobs::ImportFormat format,
                             const std::string& output);

}  // namespace zomera::cli

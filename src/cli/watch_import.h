// The play data import from the watch that import, export, clubs and plot share: the library opened, the counts
// asked first, then the core's import from the watch on a worker, and what it left out worded as one failure.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/command_result.h"
#include "cli/device_options.h"
#include "core/common/result.h"
#include "core/jobs/play_import_job.h"
#include "core/playdata/play_archive.h"

namespace zomera::cli {

struct WatchImport {
    bool noPlayData = false;  // the watch holds no play and no swing records: no file was made
    playdata::PlayArchive received;
};

// Connects, asks the play and swing record counts, and when there is play data imports into `output` (none: the
// converted file is not kept). Rounds that cannot be kept in the library are a warning on stderr; a part left out
// fails the import with every missing part named.
Result<WatchImport> ReceivePlays(const DeviceOptions& options, jobs::ImportFormat format,
                                 const std::optional<std::string>& output);

// "missing from OUT: play 2 (…); swing records (…)", of the kind of the first part left out; without an output
// file (plot, clubs, sync) "not received from the watch: …".
Error MissingParts(const std::optional<std::string>& output, const std::vector<jobs::DroppedPart>& dropped);

// The import into the file `output` as the command `what`: prints the file's path when it was written, or says
// that the watch holds no play data.
CommandResult ImportIntoFile(const DeviceOptions& options, const std::string& what, jobs::ImportFormat format,
                             const std::string& output);

}  // namespace zomera::cli

// The play data jobs: what the watch holds, one play, the swing records and the test dump.
#pragma once

#include <cstdint>

#include "core/common/output_file.h"
#include "core/common/result.h"
#include "core/device/device_link.h"
#include "core/jobs/block_transfers.h"
#include "core/jobs/job_control.h"

namespace zomera::jobs {

struct PlayDataCounts {
    std::uint32_t plays = 0;
    std::uint32_t swingRecords = 0;
};

// The number of recorded plays and of swing records, two queries.
Result<PlayDataCounts> QueryPlayDataCounts(device::DeviceLink& link);

// Play `index` (0-based) of `playCount`, whole blocks as received. Progress: the play's blocks, then 100.
Result<DownloadedData> DownloadPlay(device::DeviceLink& link, std::uint32_t index, std::uint32_t playCount,
                                    const JobControl& control);

// The swing records, whole blocks as received. Progress: the blocks, then 100.
Result<DownloadedData> DownloadSwingRecords(device::DeviceLink& link, const JobControl& control);

// The size of the test dump the watch holds (0: none).
Result<std::uint32_t> QueryTestDump(device::DeviceLink& link);

// The test dump, each whole block written to `file` as it arrives; nothing is converted or cut to the announced
// size. Progress: the blocks, then 100.
Status DownloadTestDump(device::DeviceLink& link, OutputSink& file, const JobControl& control);

}  // namespace zomera::jobs

// SaveLog: one GPS or G-sensor log downloaded and saved as its CSV file, for the log pages and `gps-log save` /
// `acc-log save` alike.
#pragma once

#include <cstdint>
#include <filesystem>

#include "core/common/result.h"
#include "core/device/device_link.h"
#include "core/jobs/job_control.h"
#include "core/jobs/log_jobs.h"

namespace zomera::jobs {

struct LogSave {
    bool downloaded = false;             // the log arrived whole: a failure is then the file's
    Result<std::filesystem::path> file;  // the CSV file written, or why there is none
};

// Downloads log `entry` (0-based list position) and writes it into `folder` as the CSV file named after the log's
// time, replacing a file of that name only by a whole new one. A log too short to name a file is BadReply; a file
// that cannot be written fails with the system's reason. Progress: the log's blocks, then 100 once it arrived.
LogSave SaveLog(device::DeviceLink& link, LogKind kind, std::uint32_t entry, const std::filesystem::path& folder,
                const JobControl& control);

}  // namespace zomera::jobs

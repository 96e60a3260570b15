// The GPS and G-sensor log jobs: the log directory, one log, and the erase of all logs.
#pragma once

#include <cstdint>
#include <vector>

#include "core/common/result.h"
#include "core/device/device_link.h"
#include "core/jobs/job_control.h"

namespace zomera::jobs {

// The GPS logs are the recorded plays (their directory is the list of plays); the G-sensor logs stand apart.
enum class LogKind { Gps, GSensor };

struct LogCommands {
    device::Command list;   // the directory: the entry count, then one time word per entry
    device::Command read;   // one log, by its list position
    device::Command erase;  // erase all logs, then progress polls
};

LogCommands CommandsOf(LogKind kind);

// The directory's time words in list order, up to the first end marker (0xFFFFFFFF).
Result<std::vector<std::uint32_t>> ReadLogList(device::DeviceLink& link, LogKind kind, const JobControl& control);

// The L bytes the watch announced for log `entry` (0-based list position).
Result<std::vector<std::uint8_t>> DownloadLog(device::DeviceLink& link, LogKind kind, std::uint32_t entry,
                                              const JobControl& control);

// How an erase ended: whether the watch took the erase request, and how its progress polls went.
struct EraseResult {
    bool started = false;
    Status status;
};

// Sends the erase request, then polls until the watch reports 100 %; progress carries each value read.
EraseResult EraseLogs(device::DeviceLink& link, LogKind kind, const JobControl& control);

}  // namespace zomera::jobs

// Command: every command code a request frame carries, named for what the watch does with it.
#pragma once

#include <cstdint>

namespace zomera::device {

// The code travels in the frame's one command byte; each comment names the transfer the watch expects with it.
enum class Command : std::uint8_t {
    FirmwareVersion = 1,       // single read: the firmware version
    FirmwareUpdate = 2,        // upload: a firmware image (word 0 = its byte count)
    CourseUpdate = 3,          // upload: the course database image (word 0 = its byte count)
    GpsLogList = 4,            // download: the GPS log list; the opening request alone counts the recorded plays
    GpsLog = 5,                // download: one GPS log (index = entry), which is one recorded play
    GSensorLogList = 6,        // download: the G-sensor log list
    GSensorLog = 7,            // download: one G-sensor log (index = entry)
    GpsLogErase = 8,           // progress poll: erase the GPS logs
    GSensorLogErase = 9,       // progress poll: erase the G-sensor logs
    SwingParameterWrite = 14,  // single write: the swing-detection parameter block
    SwingParameterRead = 15,   // single read: the swing-detection parameter block
    SwingRecordCount = 18,     // query: how many swing records the play data holds
    SwingRecords = 19,         // download: the swing records
    TestDumpQuery = 20,        // query: non-zero when a raw test dump is available
    TestDump = 21,             // download: the raw test dump
    Identity = 200,            // single read: the watch's identity record
};

// The byte the frame carries for `command`.
constexpr std::uint8_t CodeOf(Command command) {
    return static_cast<std::uint8_t>(command);
}

}  // namespace zomera::device

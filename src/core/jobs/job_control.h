// JobControl: what a job is told while it runs (where it is, whether to go on) and what it says back.
#pragma once

#include <cstdint>
#include <functional>
#include <stop_token>

namespace zomera::jobs {

// Which part of a job a progress report is about.
enum class JobStage {
    Upload,        // an image going into the watch
    Play,          // one recorded play; item counts them
    SwingRecords,  // the swing records
    TestDump,      // the test dump area
    LogList,       // a log directory
    Log,           // one log; item names it
    Erase,         // an erase the watch reports in percent
};

struct Progress {
    JobStage stage = JobStage::Upload;
    std::uint32_t item = 0;        // 1-based play or log number; 0 when the stage has no items
    std::uint32_t itemCount = 0;   // how many of them the job runs; 0 when unknown
    std::uint32_t block = 0;       // blocks done
    std::uint32_t blockCount = 0;  // blocks of the transfer; 0 for erase polls
    // The position the watch's users know for this point of the transfer: the share before the block just done
    // (so 0 after block 0), or the percentage the watch reported while erasing.
    int percent = 0;
};

// Both callbacks run on the job's thread between blocks, while the job holds the link's transfer lock: they must
// not wait for a person.
struct JobControl {
    // A stop request ends the job before its next block with a Cancelled error.
    std::stop_token stop;
    // Asked before each block; false ends the job there with a Removed error. Empty: the link's own state.
    std::function<bool()> watchPresent;
    std::function<void(const Progress&)> progress;
};

}  // namespace zomera::jobs

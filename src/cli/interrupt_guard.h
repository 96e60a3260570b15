// Interrupts (SIGINT, SIGTERM, SIGHUP): end the run at once, except while the tool writes into the watch.
#pragma once

#include <chrono>
#include <cstddef>

namespace zomera::cli {

// Installed once by main. An interrupt removes the temporary files of outputs not yet in place (so the old files
// stay as they were and no fragment is left) and ends the process with status 128 + the signal (130, 143, 129).
void InstallInterruptHandlers();

// Held while the tool writes into the watch: a half-written image can leave the watch unusable. The first interrupt
// prints once "writing to the watch: it finishes in about N s; unplugging now can damage it" and the write goes
// on; the run's status is then the write's own. Not nestable; one at a time (the main thread's).
class WatchWriteHold {
  public:
    // `bytes` to send, for the estimate of N.
    explicit WatchWriteHold(std::size_t bytes);
    ~WatchWriteHold();
    WatchWriteHold(const WatchWriteHold&) = delete;
    WatchWriteHold& operator=(const WatchWriteHold&) = delete;
};

}  // namespace zomera::cli

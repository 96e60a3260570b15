// RunInChild: runs a piece of a test in a forked child, for its exit status and its own peak memory.
#pragma once

#include <functional>
#include <optional>

namespace zomera::test {

struct ChildOutcome {
    int exitStatus = -1;     // the child's exit status; -1 when a signal ended it
    int signal = 0;          // the signal that ended it, 0 when it exited
    long peakMemoryKiB = 0;  // the child's peak resident memory (getrusage of that child alone)
};

struct ChildLimits {
    std::optional<unsigned long> fileSizeBytes;      // RLIMIT_FSIZE; SIGXFSZ is ignored so a write fails instead
    std::optional<unsigned long> addressSpaceBytes;  // RLIMIT_AS
};

// `body` returns the child's exit status; an exception in it is status 99.
ChildOutcome RunInChild(const std::function<int()>& body, const ChildLimits& limits = {});

}  // namespace zomera::test

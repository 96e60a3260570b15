// RunInChild: runs a piece of a test in a forked child, for its exit status and its own peak memory.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "core/common/result.h"

namespace zomera::test {

// ThreadSanitizer maps shadow memory for every byte a child touches, several times its size: peak memory says
// nothing about the code there, so memory ceilings are checked in the other builds only.
#if defined(__SANITIZE_THREAD__)
inline constexpr bool kPeakMemoryIsMeaningful = false;
#else
inline constexpr bool kPeakMemoryIsMeaningful = true;
#endif

struct ChildOutcome {
    int exitStatus = -1;     // the child's exit status; -1 when a signal ended it
    int signal = 0;          // the signal that ended it, 0 when it exited
    long peakMemoryKiB = 0;  // how far the child's peak resident memory rose above what it started with
};

struct ChildLimits {
    std::optional<unsigned long> fileSizeBytes;      // RLIMIT_FSIZE; SIGXFSZ is ignored so a write fails instead
    std::optional<unsigned long> addressSpaceBytes;  // RLIMIT_AS
};

// `body` returns the child's exit status; an exception in it is status 99.
ChildOutcome RunInChild(const std::function<int()>& body, const ChildLimits& limits = {});

// Runs a reader in a child for a row of a hostile-input table: exit status 0 when it failed with `kind` and a
// detail containing `says`, 1 when it failed otherwise, 2 when it succeeded; with the child's peak memory.
ChildOutcome RunRefusalInChild(const std::function<std::optional<Error>()>& read, ErrorKind kind,
                               std::string_view says);

// Adapts a reader returning Result<T> to RunRefusalInChild.
template <class T>
std::function<std::optional<Error>()> ErrorOf(std::function<Result<T>()> read) {
    return [read] {
        const auto result = read();
        return result.ok() ? std::nullopt : std::optional<Error>(result.error());
    };
}

}  // namespace zomera::test

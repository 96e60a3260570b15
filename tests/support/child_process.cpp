// RunInChild: fork, limits, the body, _exit; wait4 gives the status and the child's own resource use.
#include "support/child_process.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace zomera::test {

namespace {

long PeakResidentKiB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

ChildOutcome RunInChild(const std::function<int()>& body, const ChildLimits& limits) {
    std::fflush(nullptr);
    // The child starts with the parent's resident pages (a sanitizer's shadow memory among them); it tells its
    // own growth through the pipe, so the figure is what the body took whatever the test process holds.
    int growthPipe[2] = {-1, -1};
    if (::pipe(growthPipe) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(growthPipe[0]);
        const long startKiB = PeakResidentKiB();
        if (limits.fileSizeBytes) {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{*limits.fileSizeBytes, *limits.fileSizeBytes};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (limits.addressSpaceBytes) {
            const rlimit limit{*limits.addressSpaceBytes, *limits.addressSpaceBytes};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        int status = 99;
        try {
            status = body();
        } catch (...) {
        }
        const long growthKiB = PeakResidentKiB() - startKiB;
        if (::write(growthPipe[1], &growthKiB, sizeof growthKiB) != sizeof growthKiB) status = 99;
        std::fflush(nullptr);
        ::_exit(status);
    }
    ::close(growthPipe[1]);
    ChildOutcome outcome;
    int status = 0;
    rusage usage{};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child) {
        ::close(growthPipe[0]);
        return outcome;
    }
    if (WIFEXITED(status)) outcome.exitStatus = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
    // A child that died before telling its growth counts with its whole peak.
    long growthKiB = 0;
    outcome.peakMemoryKiB =
        ::read(growthPipe[0], &growthKiB, sizeof growthKiB) == sizeof growthKiB ? growthKiB : usage.ru_maxrss;
    ::close(growthPipe[0]);
    return outcome;
}

ChildOutcome RunRefusalInChild(const std::function<std::optional<Error>()>& read, ErrorKind kind,
                               std::string_view says) {
    return RunInChild([&] {
        const auto error = read();
        if (!error) return 2;
        return error->kind == kind && error->detail.find(says) != std::string::npos ? 0 : 1;
    });
}

}  // namespace zomera::test

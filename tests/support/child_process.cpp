// RunInChild: fork, limits, the body, _exit; wait4 gives the status and the child's own resource use.
#include "support/child_process.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace zomera::test {

ChildOutcome RunInChild(const std::function<int()>& body, const ChildLimits& limits) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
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
        std::fflush(nullptr);
        ::_exit(status);
    }
    ChildOutcome outcome;
    int status = 0;
    rusage usage{};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child) return outcome;
    if (WIFEXITED(status)) outcome.exitStatus = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
    outcome.peakMemoryKiB = usage.ru_maxrss;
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

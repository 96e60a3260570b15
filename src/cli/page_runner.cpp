// The terminal's side of a page operation's run.
#include "cli/page_runner.h"

#include "core/device/device_service.h"

namespace zomera::cli {

// A run counts as a success only if the operation finished and dropped nothing. Otherwise the
// failure, if any, and each dropped part get one line on stderr. For example, a finished run with
// two dropped parts prints two "not written" lines and gives kExitFailed.
int ExitStatusFor(const app::OperationOutcome& outcome) {
    if (outcome.finished && outcome.dropped.empty()) return kExitOk;
    if (!outcome.finished)
        PrintDiagnostic("failed: " + (outcome.failure.empty() ? "no reason given" : outcome.failure));
    for (const auto& part : outcome.dropped) PrintDiagnostic("not written: " + part);
    return kExitFailed;
}

int WithConnectedPage(const DeviceOptions& options, TerminalHost& host,
                      const std::function<int(app::PageContext)>& run) {
    auto session = DeviceSession::Open(options);
    if (!session) {
        PrintDiagnostic(session.error().detail);
        return kExitFailed;
    }
    // The page is given the session's link, the shared connection flag and the terminal host.
    const int status = run({(*session)->Link(), device::g_connected, host});
    // The host's worker is joined before returning, so it has ended before the session is
    // destroyed at the end of this scope.
    host.JoinWorker();
    return status;
}

}  // namespace zomera::cli

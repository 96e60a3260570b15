// The interrupt handlers: async-signal-safe only (atomics, write, unlink through RemovePendingFiles, _exit).
#include "cli/interrupt_guard.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "core/common/atomic_file.h"

namespace zomera::cli {
namespace {

constexpr int kHeldSignals[] = {SIGINT, SIGTERM, SIGHUP};
// About what one block takes on the watch (request, flash write, reply); an estimate for the message only.
constexpr double kSecondsPerKiB = 0.04;
constexpr std::size_t kMessageBytes = 160;

std::atomic<bool> g_holding{false};
std::atomic<bool> g_told{false};
// Written before g_holding is set, read by the handler only while it is set.
char g_message[kMessageBytes];
std::size_t g_messageLength = 0;

void OnInterrupt(int signal) {
    if (g_holding.load()) {
        if (!g_told.exchange(true)) {
            const ssize_t ignored = ::write(STDERR_FILENO, g_message, g_messageLength);
            (void)ignored;
        }
        return;
    }
    RemovePendingFiles();
    ::_exit(128 + signal);
}

}  // namespace

void InstallInterruptHandlers() {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    for (int signal : kHeldSignals) sigaddset(&action.sa_mask, signal);
    action.sa_flags = SA_RESTART;
    for (int signal : kHeldSignals) ::sigaction(signal, &action, nullptr);
}

WatchWriteHold::WatchWriteHold(std::size_t bytes) {
    const long seconds = static_cast<long>(static_cast<double>(bytes) / 1024.0 * kSecondsPerKiB) + 1;
    const int length = std::snprintf(g_message, sizeof g_message,
                                     "zomera-cli: writing to the watch: it finishes in about %ld s; unplugging now "
                                     "can damage it\n",
                                     seconds);
    g_messageLength = length > 0 ? std::min<std::size_t>(static_cast<std::size_t>(length), sizeof g_message - 1) : 0;
    g_told.store(false);
    g_holding.store(true);
}

WatchWriteHold::~WatchWriteHold() {
    g_holding.store(false);
}

}  // namespace zomera::cli

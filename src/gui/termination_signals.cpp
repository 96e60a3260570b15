// The signal handlers only write the signal's number into a socket; the window thread reads it there.
#include "gui/termination_signals.h"

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace zomera::gui {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
// The handler reads the socket from this atomic; -1 means no object lives, and the handler writes
// nothing.
std::atomic<int> g_signalSocket{-1};

// Only write() and errno are touched, both usable inside a signal handler. On a full non-blocking
// socket the write fails and that byte is dropped.
void OnSignal(int signal) {
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(signal);
    if (const int socket = g_signalSocket.load(); socket >= 0) (void)::write(socket, &byte, 1);
    errno = savedErrno;
}

void Install(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by these signals resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (const int signal : kSignals) sigaction(signal, &action, nullptr);
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    // If the pair cannot be made, sockets_ stays {-1, -1} and no handler is installed, so the
    // signals keep their default action; the destructor tests this.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, sockets_) != 0) return;
    g_signalSocket.store(sockets_[0]);
    notifier_ = new QSocketNotifier(sockets_[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { Drain(); });
    Install(OnSignal);
}

TerminationSignals::~TerminationSignals() {
    if (sockets_[0] < 0) return;
    // The default handlers are restored and the atomic is cleared before the descriptors close, so
    // no handler writes to a closed socket.
    Install(SIG_DFL);
    g_signalSocket.store(-1);
    ::close(sockets_[0]);
    ::close(sockets_[1]);
}

void TerminationSignals::Drain() {
    unsigned char byte = 0;
    while (::read(sockets_[1], &byte, 1) == 1) emit received(byte);
}

}  // namespace zomera::gui

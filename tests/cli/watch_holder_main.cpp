// zomera-watch-holder DIR COMMAND [ARGS...]: connects to the simulated watch of content folder DIR as the window
// would, runs COMMAND while it holds that watch, then lets go; exits with COMMAND's status (125 when it could not
// connect). The command-line tests use it as "another program using the watch", with no waiting on either side.
// zomera-watch-holder --window COMMAND [ARGS...]: holds what an open window holds instead, watch or no watch.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <string_view>

#include "core/device/device_link.h"
#include "core/device/device_lock.h"
#include "options/transport_factory.h"

namespace {

constexpr int kNotConnected = 125;

int RunCommand(char** argv) {
    const pid_t child = ::fork();
    if (child < 0) return kNotConnected;
    if (child == 0) {
        ::execvp(argv[0], argv);
        std::cerr << "zomera-watch-holder: cannot run " << argv[0] << "\n";
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return kNotConnected;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: zomera-watch-holder (DIR | --window) COMMAND [ARGS...]\n";
        return 2;
    }
    if (std::string_view(argv[1]) == "--window") {
        auto window = zomera::device::DeviceLock::TakeStandingClaim(zomera::device::DeviceLockFolder());
        if (!window) {
            std::cerr << "zomera-watch-holder: " << window.error().detail << "\n";
            return kNotConnected;
        }
        return RunCommand(argv + 2);
    }
    zomera::options::TransportChoice choice;
    choice.simulateFolder = argv[1];
    auto transport = zomera::options::MakeTransport(choice);
    if (!transport) {
        std::cerr << "zomera-watch-holder: " << transport.error().detail << "\n";
        return kNotConnected;
    }
    zomera::device::DeviceLink link(**transport);
    if (zomera::Status connected = link.Connect(); !connected) {
        std::cerr << "zomera-watch-holder: " << connected.error().detail << "\n";
        return kNotConnected;
    }
    return RunCommand(argv + 2);
}

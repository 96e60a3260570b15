// zomera-notification-recorder FILE [CAPABILITY…]: a stand-in desktop notification service for the sync tests. It
// owns org.freedesktop.Notifications on the session bus, answers GetCapabilities with the CAPABILITY arguments,
// appends each Notify call to FILE as "app=…", "summary=…" and "body=…" lines, answers it, and writes "ready" on
// stdout once the name is owned; it runs until signalled.
#include <systemd/sd-bus.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

// The well-known bus name and object path of the desktop notification interface, which the
// recorder claims for itself.
constexpr const char* kName = "org.freedesktop.Notifications";
constexpr const char* kObject = "/org/freedesktop/Notifications";

// Reaches both handlers as the vtable's userdata: the log file named by the first argument and the
// capabilities from the remaining arguments.
struct Service {
    std::ofstream file;
    std::vector<std::string> capabilities;
};

// Builds the reply by hand because the string array's length is known only at run time. A return
// of 1 marks the call handled, and a negative value goes back to sd-bus as the error.
int OnGetCapabilities(sd_bus_message* call, void* userData, sd_bus_error*) {
    const auto& service = *static_cast<Service*>(userData);
    sd_bus_message* reply = nullptr;
    int result = sd_bus_message_new_method_return(call, &reply);
    if (result < 0) return result;
    // Each later step runs only while result is non-negative, so the first failure is kept and the
    // remaining steps are skipped.
    result = sd_bus_message_open_container(reply, 'a', "s");
    for (const auto& capability : service.capabilities)
        if (result >= 0) result = sd_bus_message_append(reply, "s", capability.c_str());
    if (result >= 0) result = sd_bus_message_close_container(reply);
    if (result >= 0) result = sd_bus_send(nullptr, reply, nullptr);
    // The reply is unreferenced on every path once it exists, including after a failed append or
    // send.
    sd_bus_message_unref(reply);
    return result < 0 ? result : 1;
}

// Reads only the first five arguments; the actions, hints and timeout stay unread. Each call is
// answered with id 1.
int OnNotify(sd_bus_message* call, void* userData, sd_bus_error*) {
    const char* app = nullptr;
    std::uint32_t replaces = 0;
    const char* icon = nullptr;
    const char* summary = nullptr;
    const char* body = nullptr;
    if (const int read = sd_bus_message_read(call, "susss", &app, &replaces, &icon, &summary, &body); read < 0)
        return read;
    auto& file = static_cast<Service*>(userData)->file;
    // The flush after each call lets a test read the lines while the recorder keeps running until
    // it is signalled.
    file << "app=" << app << "\nsummary=" << summary << "\nbody=" << body << '\n' << std::flush;
    return sd_bus_reply_method_return(call, "u", 1u);
}

// Notify declares the full eight-argument signature so the bus accepts a standard call, even
// though OnNotify reads only five of them.
const sd_bus_vtable kVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("GetCapabilities", "", "as", OnGetCapabilities, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Notify", "susssasa{sv}i", "u", OnNotify, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END,
};

// sd-bus reports errors as negative errno values, so the value is negated before strerror; every
// failure exits with status 1.
int Fail(const char* what, int negativeErrno) {
    std::cerr << "zomera-notification-recorder: " << what << ": " << std::strerror(-negativeErrno) << '\n';
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: zomera-notification-recorder FILE [CAPABILITY...]\n";
        return 2;
    }
    Service service{std::ofstream(argv[1]), std::vector<std::string>(argv + 2, argv + argc)};
    sd_bus* bus = nullptr;
    if (const int opened = sd_bus_open_user(&bus); opened < 0) return Fail("no session bus", opened);
    if (const int added = sd_bus_add_object_vtable(bus, nullptr, kObject, kName, kVtable, &service); added < 0)
        return Fail("cannot serve the object", added);
    // "ready" is printed only once the name is owned, and endl flushes it, so a test waiting for
    // the line can send notifications at once.
    if (const int owned = sd_bus_request_name(bus, kName, 0); owned < 0) return Fail("cannot own the name", owned);
    std::cout << "ready" << std::endl;
    // Processes messages until none is left, then blocks with no timeout until the bus has more.
    while (true) {
        const int processed = sd_bus_process(bus, nullptr);
        if (processed < 0) return Fail("bus", processed);
        if (processed > 0) continue;
        if (const int waited = sd_bus_wait(bus, UINT64_MAX); waited < 0) return Fail("bus", waited);
    }
}

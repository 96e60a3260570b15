// The desktop notification over sd-bus: the one place zomera-cli talks D-Bus.
#include "cli/desktop_notification.h"

#include <systemd/sd-bus.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>

namespace zomera::cli {
namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kObject = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
constexpr const char* kAppName = "Zomera";
constexpr const char* kAppIcon = "zomera";
// The service's own default for how long the notification stays.
constexpr std::int32_t kServerDefaultExpiry = -1;
// A notification daemon answers in milliseconds; a bus that has not answered by then is stuck, and the sync
// must end anyway (it runs unattended when the watch is plugged in).
constexpr std::chrono::microseconds kCallTimeout = std::chrono::seconds(3);

struct BusDeleter {
    void operator()(sd_bus* bus) const { sd_bus_close_unref(bus); }
};
struct MessageDeleter {
    void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
struct SlotDeleter {
    void operator()(sd_bus_slot* slot) const { sd_bus_slot_unref(slot); }
};

Error BusError(const std::string& what, int negativeErrno) {
    return Error{ErrorKind::Io, what + ": " + std::strerror(-negativeErrno)};
}

// What the reply handler leaves for the waiting loop.
struct CallState {
    bool answered = false;
    std::string failure;  // the service's error, empty when it accepted the notification
};

int OnReply(sd_bus_message* reply, void* userData, sd_bus_error*) {
    auto& state = *static_cast<CallState*>(userData);
    state.answered = true;
    if (const sd_bus_error* error = sd_bus_message_get_error(reply))
        state.failure = error->message ? error->message : (error->name ? error->name : "error reply");
    return 1;
}

Result<std::unique_ptr<sd_bus_message, MessageDeleter>> NotifyCall(sd_bus* bus, const std::string& summary,
                                                                   const std::string& body) {
    sd_bus_message* raw = nullptr;
    int result = sd_bus_message_new_method_call(bus, &raw, kService, kObject, kInterface, "Notify");
    std::unique_ptr<sd_bus_message, MessageDeleter> call(raw);
    if (result < 0) return BusError("cannot build the notification", result);
    // app name, replaces id, icon, summary, body, actions (none), hints (none), expiry
    result = sd_bus_message_append(call.get(), "susssasa{sv}i", kAppName, 0u, kAppIcon, summary.c_str(), body.c_str(),
                                   0, 0, kServerDefaultExpiry);
    if (result < 0) return BusError("cannot build the notification", result);
    return call;
}

}  // namespace

Status PostDesktopNotification(const std::string& summary, const std::string& body) {
    sd_bus* rawBus = nullptr;
    int result = sd_bus_open_user(&rawBus);
    std::unique_ptr<sd_bus, BusDeleter> bus(rawBus);
    if (result < 0) return BusError("no session bus", result);
    auto call = NotifyCall(bus.get(), summary, body);
    if (!call) return call.error();
    CallState state;
    sd_bus_slot* rawSlot = nullptr;
    // Sent asynchronously so that one deadline covers the connection's authentication as well as the answer.
    result = sd_bus_call_async(bus.get(), &rawSlot, call->get(), OnReply, &state, kCallTimeout.count());
    std::unique_ptr<sd_bus_slot, SlotDeleter> slot(rawSlot);
    if (result < 0) return BusError("cannot send the notification", result);
    const auto deadline = std::chrono::steady_clock::now() + kCallTimeout;
    while (!state.answered) {
        result = sd_bus_process(bus.get(), nullptr);
        if (result < 0) return BusError("session bus", result);
        if (result > 0) continue;
        const auto left =
            std::chrono::duration_cast<std::chrono::microseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return Error{ErrorKind::Timeout, "the notification service did not answer"};
        result = sd_bus_wait(bus.get(), left.count());
        if (result < 0) return BusError("session bus", result);
    }
    if (!state.failure.empty()) return Error{ErrorKind::Io, "notification refused: " + state.failure};
    return {};
}

}  // namespace zomera::cli

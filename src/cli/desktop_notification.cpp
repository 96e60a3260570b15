// The desktop notification over sd-bus: the one place zomera-cli talks D-Bus, through libsystemd loaded when a
// notification is posted.
#include "cli/desktop_notification.h"

#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>

#include "cli/sd_bus_library.h"
#include "core/common/xml_text.h"

namespace zomera::cli {
namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kObject = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
constexpr const char* kAppName = "Zomera";
constexpr const char* kAppIcon = "zomera";
constexpr const char* kBodyMarkup = "body-markup";
// The service's own default for how long the notification stays.
constexpr std::int32_t kServerDefaultExpiry = -1;
// A notification daemon answers in milliseconds; a bus that has not answered by then is stuck, and the sync
// must end anyway (it runs unattended when the watch is plugged in). One limit for both calls.
constexpr std::chrono::microseconds kCallTimeout = std::chrono::seconds(3);

Error BusError(const std::string& what, int negativeErrno) {
    return Error{ErrorKind::Io, what + ": " + std::strerror(-negativeErrno)};
}

// Each object goes with the library's own release function.
using BusPtr = std::unique_ptr<sd_bus, decltype(SdBusLibrary::closeUnref)>;
using MessagePtr = std::unique_ptr<sd_bus_message, decltype(SdBusLibrary::messageUnref)>;
using SlotPtr = std::unique_ptr<sd_bus_slot, decltype(SdBusLibrary::slotUnref)>;
using Deadline = std::chrono::steady_clock::time_point;

// What the reply handler leaves for the waiting loop.
struct CallState {
    const SdBusLibrary& sd;
    MessagePtr reply;     // set once answered
    std::string failure;  // the service's error, empty when it answered with a result
};

int OnReply(sd_bus_message* reply, void* userData, sd_bus_error*) {
    auto& state = *static_cast<CallState*>(userData);
    state.reply.reset(state.sd.messageRef(reply));
    if (const sd_bus_error* error = state.sd.messageGetError(reply))
        state.failure = error->message ? error->message : (error->name ? error->name : "error reply");
    return 1;
}

Result<MessagePtr> NewCall(const SdBusLibrary& sd, sd_bus* bus, const char* method) {
    sd_bus_message* raw = nullptr;
    const int result = sd.messageNewMethodCall(bus, &raw, kService, kObject, kInterface, method);
    MessagePtr call(raw, sd.messageUnref);
    if (result < 0) return BusError(std::string("cannot build the call ") + method, result);
    return call;
}

// Sends `call` and waits for its answer until `deadline`. Sent asynchronously so that one deadline covers the
// connection's authentication as well as the answer.
Result<MessagePtr> CallBefore(const SdBusLibrary& sd, sd_bus* bus, sd_bus_message* call, Deadline deadline) {
    CallState state{sd, MessagePtr(nullptr, sd.messageUnref), {}};
    sd_bus_slot* rawSlot = nullptr;
    const auto limit =
        std::chrono::duration_cast<std::chrono::microseconds>(deadline - std::chrono::steady_clock::now());
    if (limit.count() <= 0) return Error{ErrorKind::Timeout, "the notification service did not answer"};
    int result = sd.callAsync(bus, &rawSlot, call, OnReply, &state, static_cast<std::uint64_t>(limit.count()));
    const SlotPtr slot(rawSlot, sd.slotUnref);
    if (result < 0) return BusError("cannot send the notification", result);
    while (!state.reply) {
        result = sd.process(bus, nullptr);
        if (result < 0) return BusError("session bus", result);
        if (result > 0) continue;
        const auto left =
            std::chrono::duration_cast<std::chrono::microseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return Error{ErrorKind::Timeout, "the notification service did not answer"};
        result = sd.wait(bus, static_cast<std::uint64_t>(left.count()));
        if (result < 0) return BusError("session bus", result);
    }
    if (!state.failure.empty()) return Error{ErrorKind::Io, "notification refused: " + state.failure};
    return std::move(state.reply);
}

// Whether the service reads markup in the body; a service that does not say is taken at its plain text.
bool ReadsBodyMarkup(const SdBusLibrary& sd, sd_bus* bus, Deadline deadline) {
    auto call = NewCall(sd, bus, "GetCapabilities");
    if (!call) return false;
    auto reply = CallBefore(sd, bus, call->get(), deadline);
    if (!reply || sd.messageEnterContainer(reply->get(), 'a', "s") < 0) return false;
    const char* capability = nullptr;
    while (sd.messageRead(reply->get(), "s", &capability) > 0)
        if (std::strcmp(capability, kBodyMarkup) == 0) return true;
    return false;
}

}  // namespace

Status PostDesktopNotification(const std::string& summary, const std::string& body) {
    const Deadline deadline = std::chrono::steady_clock::now() + kCallTimeout;
    const auto library = LoadSdBusLibrary();
    if (!library) return library.error();
    const SdBusLibrary& sd = **library;
    sd_bus* rawBus = nullptr;
    const int opened = sd.openUser(&rawBus);
    const BusPtr bus(rawBus, sd.closeUnref);
    if (opened < 0) return BusError("no session bus", opened);
    // A body read as markup would take a "<" or "&" in a course name for a tag or an entity.
    const std::string shownBody = ReadsBodyMarkup(sd, bus.get(), deadline) ? XmlText(body) : body;
    auto call = NewCall(sd, bus.get(), "Notify");
    if (!call) return call.error();
    // app name, replaces id, icon, summary, body, actions (none), hints (none), expiry
    const int appended = sd.messageAppend(call->get(), "susssasa{sv}i", kAppName, 0u, kAppIcon, summary.c_str(),
                                          shownBody.c_str(), 0, 0, kServerDefaultExpiry);
    if (appended < 0) return BusError("cannot build the notification", appended);
    auto reply = CallBefore(sd, bus.get(), call->get(), deadline);
    if (!reply) return reply.error();
    return {};
}

}  // namespace zomera::cli

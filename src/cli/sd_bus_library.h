// SdBusLibrary: the sd-bus functions of the desktop notification, taken from libsystemd.so.0 when first needed,
// so that the many commands that post nothing never load it (and the libraries it brings) at start-up.
#pragma once

#include <systemd/sd-bus.h>

#include "core/common/result.h"

namespace zomera::cli {

struct SdBusLibrary {
    decltype(&sd_bus_open_user) openUser = nullptr;
    decltype(&sd_bus_close_unref) closeUnref = nullptr;
    decltype(&sd_bus_process) process = nullptr;
    decltype(&sd_bus_wait) wait = nullptr;
    decltype(&sd_bus_call_async) callAsync = nullptr;
    decltype(&sd_bus_slot_unref) slotUnref = nullptr;
    decltype(&sd_bus_message_new_method_call) messageNewMethodCall = nullptr;
    decltype(&sd_bus_message_append) messageAppend = nullptr;
    decltype(&sd_bus_message_ref) messageRef = nullptr;
    decltype(&sd_bus_message_unref) messageUnref = nullptr;
    decltype(&sd_bus_message_get_error) messageGetError = nullptr;
    decltype(&sd_bus_message_enter_container) messageEnterContainer = nullptr;
    decltype(&sd_bus_message_read) messageRead = nullptr;
};

// Loads libsystemd.so.0 on the first call and keeps it for the life of the process; later calls return the same
// functions. The reason when the library or one of its functions is missing. Thread-safe.
Result<const SdBusLibrary*> LoadSdBusLibrary();

}  // namespace zomera::cli

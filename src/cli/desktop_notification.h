// PostDesktopNotification: one notification through the freedesktop notification service on the session bus.
#pragma once

#include <string>

#include "core/common/result.h"

namespace zomera::cli {

// Sends org.freedesktop.Notifications.Notify as app "Zomera" and waits for the answer, at most a few seconds in
// all (connecting included), so a bus that does not answer never holds the command. Fails, with the reason, when
// there is no session bus, no notification service or no answer in time. Blocks the calling thread.
// `body` is plain text; for a service that reads markup in bodies it goes as XML text ("&" as "&amp;" …).
Status PostDesktopNotification(const std::string& summary, const std::string& body);

}  // namespace zomera::cli

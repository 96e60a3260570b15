// Posting device-change tasks to the window thread.
#include "gui/window_dispatcher.h"

namespace zomera::gui {

device::Dispatch WindowDispatcher::MakeDispatch() {
    return
        [this](std::function<void()> task) { QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection); };
}

}  // namespace zomera::gui

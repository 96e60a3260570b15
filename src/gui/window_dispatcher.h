// WindowDispatcher: runs the device service's removal handling on the window thread.
#pragma once

#include <QObject>

#include "core/device/device_service.h"

namespace zomera::gui {

// Create it on the window thread. Tasks go through the event queue; those still queued when the dispatcher is
// destroyed are dropped, so it must outlive the DeviceService that uses its Dispatch and be destroyed after it.
class WindowDispatcher : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;
    device::Dispatch MakeDispatch();
};

}  // namespace zomera::gui

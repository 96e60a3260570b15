// RunOnWidgetThread: how page views apply what an operation asks when the caller may be a page worker.
#pragma once

#include <functional>

#include <QMetaObject>
#include <QObject>
#include <QThread>

namespace zomera::gui {

// Runs `change` at once on `widget`'s own thread; from any other thread it is queued there, in call order, and
// dropped if `widget` is destroyed first. The caller never waits.
inline void RunOnWidgetThread(QObject& widget, std::function<void()> change) {
    if (QThread::currentThread() == widget.thread())
        change();
    else
        QMetaObject::invokeMethod(&widget, std::move(change), Qt::QueuedConnection);
}

}  // namespace zomera::gui

// WhenModal: how a window test answers a modal dialog that the code under test opens and waits on.
#pragma once

#include <functional>

#include <QApplication>
#include <QObject>
#include <QTimer>

namespace zomera::test {

// Acts on the next modal dialog of type Dialog. A dialog runs its own nested event loop, so the test reaches it
// from a timer inside that loop rather than waiting for it from outside. The timer belongs to `owner`, which
// drops it when no such dialog opens.
template <class Dialog>
void WhenModal(QObject& owner, std::function<void(Dialog*)> act) {
    auto* timer = new QTimer(&owner);
    QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(act)] {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(dialog);
        }
    });
    timer->start(1);
}

}  // namespace zomera::test

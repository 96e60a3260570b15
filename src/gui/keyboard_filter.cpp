// Consuming Enter and Escape before the dialog's own key handling sees them.
#include "gui/keyboard_filter.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace zomera::gui {

// Parented to the window, so it is destroyed with it; installed on the application, it sees key
// events for every object before they arrive.
KeyboardFilter::KeyboardFilter(QWidget& window, QWidget* exempt) : QObject(&window), window_(window), exempt_(exempt) {
    QCoreApplication::instance()->installEventFilter(this);
}

KeyboardFilter::~KeyboardFilter() {
    QCoreApplication::instance()->removeEventFilter(this);
}

bool KeyboardFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    if (!watched->isWidgetType()) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape) return false;
    auto* target = static_cast<QWidget*>(watched);
    // isAncestorOf does not cross window boundaries, so dialogs the window opens keep their keys.
    // Returning true drops the press and the release alike.
    if (target != &window_ && !window_.isAncestorOf(target)) return false;
    if (exempt_ && (target == exempt_ || exempt_->isAncestorOf(target))) return false;
    return true;
}

}  // namespace zomera::gui

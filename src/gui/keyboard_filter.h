// KeyboardFilter: Enter and Escape neither close the main window nor press a button on it or its pages.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace zomera::gui {

// Installed on the application; consumes Enter, Return and Escape key events addressed to `window` or a widget
// inside it, except inside `exempt` (a page that keeps the standard keys). Dialogs the window opens are windows
// of their own and keep their keys.
class KeyboardFilter : public QObject {
    Q_OBJECT
  public:
    KeyboardFilter(QWidget& window, QWidget* exempt);
    ~KeyboardFilter() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget& window_;
    QPointer<QWidget> exempt_;
};

}  // namespace zomera::gui

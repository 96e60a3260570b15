// TabStrip: the main window's tab control: a row of tab items over a framed area in which the pages are children.
#pragma once

#include <functional>

#include <QTabBar>
#include <QWidget>

namespace zomera::gui {

// Tab items 21 pixels high and as wide as their texts; while busy the user cannot change the selection (clicks,
// keys and the wheel are refused), while code still can.
class BusyTabBar : public QTabBar {
    Q_OBJECT
  public:
    static constexpr int kItemHeight = 21;
    using QTabBar::QTabBar;

    // Asked at each click, key and wheel turn: true refuses it. None set: never busy. Window thread.
    void SetBusyTest(std::function<bool()> isBusy) { isBusy_ = std::move(isBusy); }

  protected:
    bool event(QEvent* event) override;
    QSize tabSizeHint(int index) const override;

  private:
    std::function<bool()> isBusy_;
};

class TabStrip : public QWidget {
    Q_OBJECT
  public:
    explicit TabStrip(QWidget* parent = nullptr);

    BusyTabBar& Bar() { return *bar_; }
    // The area the pages fill: the strip shrunk by 4 left, 25 top, 4 right and 4 bottom.
    QRect PageArea() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    BusyTabBar* bar_;
};

}  // namespace zomera::gui

// PageFixture: a window with progress bar and page host around one page, over a connected simulated watch.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>

#include <QFileDialog>
#include <QTest>
#include <QWidget>

#include "core/sim/demo_content.h"
#include "gui/controls/text_progress_bar.h"
#include "gui/qt_page_host.h"
#include "gui/when_modal.h"
#include "pages/page_context.h"
#include "support/sim_setup.h"

namespace zomera::test {

class PageFixture : public ::testing::Test {
  protected:
    // Time for a page's one-second timer to have ticked at least once.
    static constexpr int kTickLimitMs = 2500;

    PageFixture() { EXPECT_TRUE(sim_.link.Connect().ok()); }

    pages::PageContext Context() { return {sim_.link, connected_, host_}; }

    // Answers the next file dialog with `path`, after `check` has looked at the dialog.
    void AnswerFileDialog(const QString& path, std::function<void(QFileDialog*)> check = {}) {
        WhenModal<QFileDialog>(window_, [path, check](QFileDialog* dialog) {
            if (check) check(dialog);
            dialog->selectFile(path);
            QMetaObject::invokeMethod(dialog, "accept");
        });
    }

    // Waits until a run has shown its completion text and the host has left the busy state.
    bool WaitForDone() {
        return WaitFor([&] { return progress_.Text() == QStringLiteral("完了しました。") && !host_.IsBusy(); });
    }

    bool WaitFor(const std::function<bool()>& condition, int limitMs = 10000) {
        return QTest::qWaitFor(condition, limitMs);
    }

    // Pages are made as children of window_, so they go last, after the host has joined the worker and after
    // the link.
    QWidget window_;
    controls::TextProgressBar progress_{&window_};
    std::atomic<bool> connected_{false};
    SimLink sim_{sim::DemoContent()};
    std::atomic<bool> busyShown_{false};  // the exit button's state as the host last set it: true greyed
    std::atomic<int> busyEntered_{0};
    gui::QtPageHost host_{window_, progress_, [this](bool busy) {
                              busyShown_ = busy;
                              if (busy) ++busyEntered_;
                          }};
};

}  // namespace zomera::test

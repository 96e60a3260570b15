// Removal tasks reach the window thread, and a task still queued when the dispatcher goes is dropped.
#include "gui/window_dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <QTest>
#include <QThread>

namespace zomera::gui {
namespace {

TEST(WindowDispatcher, RunsTasksOnTheWindowThread) {
    WindowDispatcher dispatcher;
    const auto dispatch = dispatcher.MakeDispatch();
    std::atomic<QThread*> ranOn{nullptr};
    std::thread([&] { dispatch([&] { ranOn = QThread::currentThread(); }); }).join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ranOn.load() != nullptr; }));
    EXPECT_EQ(ranOn.load(), QThread::currentThread());
}

TEST(WindowDispatcher, DropsTasksQueuedWhenItGoes) {
    bool ran = false;
    {
        WindowDispatcher dispatcher;
        dispatcher.MakeDispatch()([&] { ran = true; });
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace zomera::gui

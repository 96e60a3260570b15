/*
 * Tests PermissionNoticeTransport, which wraps another transport and hands a text line to a
 * callback when an open is refused for lack of permission. The first test runs ConnectionMonitor
 * against two interfaces that both refuse opening. Across at least three connect attempts, it
 * expects exactly one notice, naming only the first interface. The second test expects a
 * successful open and an open of an unknown path to pass through the wrapper unchanged, with no
 * notice.
 */
#include "core/device/permission_notice_transport.h"

#include <gtest/gtest.h>

#include "core/device/connection_monitor.h"
#include "support/scripted_transport.h"
#include "support/wait_until.h"

namespace zomera::device {
namespace {

using namespace std::chrono_literals;

TEST(PermissionNoticeTransport, AWatchTheUserMayNotOpenIsNamedOnceWhileTheMonitorKeepsTrying) {
    auto first = test::SupportedInterface("/dev/hidraw3", 1);
    auto second = test::SupportedInterface("/dev/hidraw4", 2);
    // Both interfaces refuse opening, so every connect attempt fails and the monitor has to keep
    // retrying.
    first.openable = second.openable = false;
    std::vector<std::string> notices;  // written by the monitor thread, read after it has been joined
    PermissionNoticeTransport transport(
        std::make_unique<test::ScriptedTransport>(std::vector<test::ScriptedInterface>{first, second}),
        [&](const std::string& line) { notices.push_back(line); });
    device::DeviceLink link(transport, 100ms);
    std::atomic<bool> connected{false};
    {
        device::ConnectionMonitor monitor(link, connected, 10ms);
        monitor.Start();
        // Three attempts prove the retry loop ran more than once. Leaving the block destroys the
        // monitor before notices is read.
        ASSERT_TRUE(test::WaitUntil([&] { return monitor.ConnectAttempts() >= 3; }));
    }
    EXPECT_FALSE(connected.load());
    // Only hidraw3 is named, and only once, although hidraw4 is refused too and every attempt
    // meets both refusals again.
    EXPECT_EQ(notices, std::vector<std::string>{"cannot open /dev/hidraw3: permission denied"});
}

TEST(PermissionNoticeTransport, OpensThatSucceedOrFailForAnotherReasonPassThroughUnremarked) {
    int notices = 0;
    PermissionNoticeTransport transport(std::make_unique<test::ScriptedTransport>(std::vector<test::ScriptedInterface>{
                                            test::SupportedInterface("/dev/hidraw1", 1)}),
                                        [&](const std::string&) { ++notices; });
    auto opened = transport.Open("/dev/hidraw1");
    ASSERT_TRUE(opened.ok());
    auto lengths = (*opened)->Lengths();
    ASSERT_TRUE(lengths.ok());
    EXPECT_EQ(lengths->input, 525u);
    auto missing = transport.Open("/dev/hidraw9");
    ASSERT_FALSE(missing.ok());
    // An unknown path comes back as Removed rather than as a permission failure, so it draws no
    // notice.
    EXPECT_EQ(missing.error().kind, ErrorKind::Removed);
    EXPECT_EQ(notices, 0);
}

}  // namespace
}  // namespace zomera::device

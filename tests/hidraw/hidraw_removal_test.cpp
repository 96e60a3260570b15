// Unplugging and plugging the emulated watch under the device service: the real removal watch (libudev), the
// connection monitor and the link through the hidraw transport.
#include <future>

#include <gtest/gtest.h>

#include "core/device/device_service.h"
#include "core/device/hidapi_transport.h"
#include "core/jobs/play_jobs.h"
#include "core/sim/demo_content.h"
#include "hidraw/plugged_watch.h"
#include "support/wait_until.h"

namespace zomera::device {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::WaitUntil;

// Within a second, as the monitor polls; the rest is what a loaded sanitizer build may add.
constexpr auto kSecondAndMargin = 2500ms;

long Milliseconds(Clock::duration duration) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(duration).count());
}

struct ServedWatch {
    ServedWatch() : plugged(sim::DemoContent()), service(std::make_unique<HidapiTransport>()) {
        service.Start();
        const Status connected = service.Monitor().WaitConnected(10s);
        EXPECT_TRUE(connected.ok()) << connected.error().detail;
    }
    test::PluggedWatch plugged;
    DeviceService service;
};

TEST(HidrawRemoval, UnplugDuringATransferEndsItAndReleasesTheLink) {
    for (const bool announced : {true, false}) {
        SCOPED_TRACE(announced ? "udev announces the removal" : "no udev events");
        ServedWatch served;
        DeviceLink& link = served.service.Link();
        auto download = std::async(std::launch::async, [&] {
            jobs::JobControl control;
            control.watchPresent = [&] { return served.service.Connected().load(); };
            return jobs::DownloadPlay(link, 0, 2, control);
        });
        const auto before = served.plugged.Requests();
        ASSERT_TRUE(WaitUntil([&] { return served.plugged.Requests() > before + 5; }));
        // The watch holds the next request, so the transfer is certainly under way when the cable goes, however
        // slowly this thread gets here.
        served.plugged.Node().StopTakingWrites();
        ASSERT_TRUE(WaitUntil([&] { return served.plugged.Node().HeldWrites() == 1; }));
        const auto unplugged = Clock::now();
        served.plugged.Unplug(announced);
        ASSERT_EQ(download.wait_for(kSecondAndMargin), std::future_status::ready);
        const auto ended = Clock::now();
        const auto play = download.get();
        ASSERT_FALSE(play.ok());
        EXPECT_EQ(play.error().kind, ErrorKind::Removed) << play.error().detail;
        ASSERT_TRUE(
            WaitUntil([&] { return !served.service.Connected().load() && !link.IsConnected(); }, kSecondAndMargin));
        std::cout << "transfer ended " << Milliseconds(ended - unplugged) << " ms after the unplug\n";
    }
}

TEST(HidrawRemoval, UnplugWhileIdleIsNoticedWithinASecond) {
    struct Row {
        const char* name;
        bool announced;
        bool nodeStays;  // a static /dev, or a container given the node: the path outlives the device
    };
    const Row rows[] = {
        {"udev announces the removal", true, false},
        {"no udev events", false, false},
        {"no udev events, and the node stays in /dev", false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ServedWatch served;
        const auto unplugged = Clock::now();
        served.plugged.Unplug(row.announced, row.nodeStays);
        ASSERT_TRUE(
            WaitUntil([&] { return !served.service.Connected().load() && !served.service.Link().IsConnected(); },
                      kSecondAndMargin));
        std::cout << "idle unplug noticed after " << Milliseconds(Clock::now() - unplugged) << " ms\n";
    }
}

TEST(HidrawRemoval, ReplugConnectsWithinASecond) {
    ServedWatch served;
    served.plugged.Unplug();
    ASSERT_TRUE(WaitUntil([&] { return !served.service.Connected().load(); }));
    const auto plugged = Clock::now();
    served.plugged.Plug();
    ASSERT_TRUE(WaitUntil([&] { return served.service.Connected().load(); }, kSecondAndMargin));
    std::cout << "reconnected " << Milliseconds(Clock::now() - plugged) << " ms after the re-plug\n";
    std::vector<std::uint8_t> block(served.service.Link().PayloadSize());
    auto transfer = served.service.Link().LockTransfer();
    served.service.Link().SetCurrentCommand(device::Command::FirmwareVersion);
    EXPECT_TRUE(served.service.Link().ReadBlock(block, 0).ok());
}

}  // namespace
}  // namespace zomera::device

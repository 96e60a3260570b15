// Unplugging and plugging the emulated watch under the device service: the real removal watch (libudev), the
// connection monitor and the link through the hidraw transport.
#include <future>

#include <gtest/gtest.h>

#include "core/device/device_service.h"
#include "core/device/hidapi_transport.h"
#include "core/firmware/firmware_version.h"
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

TEST(HidrawRemoval, ReplugConnectsWithinASecond) {
    ServedWatch served;
    served.plugged.Unplug();
    ASSERT_TRUE(WaitUntil([] { return g_connected.load() == 0; }));
    const auto plugged = Clock::now();
    served.plugged.Plug();
    ASSERT_TRUE(WaitUntil([] { return g_connected.load() == 1; }, kSecondAndMargin));
    std::cout << "reconnected " << Milliseconds(Clock::now() - plugged) << " ms after the re-plug\n";
    std::vector<std::uint8_t> block(served.service.Link().PayloadSize());
    auto transfer = served.service.Link().LockTransfer();
    served.service.Link().SetCurrentCommand(firmware::kFirmwareVersionCommand);
    EXPECT_TRUE(served.service.Link().ReadBlock(block, 0).ok());
}

}  // namespace
}  // namespace zomera::device

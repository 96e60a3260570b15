// An upload cut short by a removal, round after round: while "Device removed!" waits for the person, no lock of
// the link is held, so the watch plugged back in connects before the box is dismissed.
#include <atomic>
#include <cstdlib>

#include <gtest/gtest.h>

#include "core/device/device_service.h"
#include "core/firmware/firmware_image.h"
#include "core/sim/sim_transport.h"
#include "pages/firmware_page_presenter.h"
#include "pages/page_texts.h"
#include "support/sim_setup.h"
#include "support/temp_dir.h"
#include "support/test_page_host.h"
#include "support/wait_until.h"

namespace zomera::pages {
namespace {

using namespace std::chrono_literals;
using test::WaitUntil;

class NullFirmwareView : public FirmwarePageView {
  public:
    void SetImages(pages::ButtonImage, pages::ButtonImage) override {}
    void SetImage(pages::ButtonImage) override {}
    void SetButtonEnabled(bool) override {}
    void SetVersionText(const std::string&) override {}
};

// While the removal box is up, the watch is unplugged and plugged back in; waits (bounded) for a pass of the
// monitor after the removal to connect it again.
class ReplugDuringTheBoxHost : public test::TestPageHost {
  public:
    ReplugDuringTheBoxHost(sim::SimTransport& sim, device::DeviceService& service) : sim_(sim), service_(service) {}

    MessageAnswer ShowMessage(const std::string& text, const std::string& caption, MessageKind kind) override {
        if (text == kDeviceRemovedText) {
            // Connected and idle, the monitor makes a pass only when a removal asks for one.
            const int passes = service_.Monitor().ConnectAttempts();
            sim_.Unplug();
            sim_.Plug();
            reconnectedDuringTheBox = WaitUntil(
                [&] { return service_.Monitor().ConnectAttempts() > passes && service_.Connected().load(); }, 5s);
        }
        return TestPageHost::ShowMessage(text, caption, kind);
    }

    std::atomic<bool> reconnectedDuringTheBox{false};

  private:
    sim::SimTransport& sim_;
    device::DeviceService& service_;
};

TEST(UploadRemovalStress, AReplugConnectsWhileTheRemovalBoxIsUp) {
    sim::SimOptions slow;
    slow.latency = 5ms;  // the upload is still running when the page learns of the removal
    auto transport = std::make_unique<sim::SimTransport>(test::SimLink::DefaultContent(), slow);
    sim::SimTransport& sim = *transport;
    device::DeviceService service(std::move(transport), {400ms, 5ms, {}});
    service.Start();
    ReplugDuringTheBoxHost host(sim, service);
    NullFirmwareView view;
    // The flag the page reads: the service's, copied here before each timer tick, so the test can drop it first.
    std::atomic<bool> pageConnected{false};
    // The version query's result is not looked at here: its posted step is dropped.
    FirmwarePagePresenter page({service.Link(), pageConnected, host}, view, [](std::function<void()>) {});
    page.SetUp();
    test::TempDir dir;
    // About two seconds of upload at 5 ms a block: the drop below comes long before its end on any machine.
    std::vector<std::uint8_t> body(200000, 0x5A);
    test::WriteFileBytes(dir / "firmware.bin", firmware::MakeModelNameFirmwareImage(body, "QZV_TD_WATCH_A"));

    const char* configured = std::getenv("ZOMERA_STRESS_ROUNDS");
    const int rounds = configured != nullptr ? std::max(1, std::atoi(configured)) : 100;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The window thread's one-second timer, run here as often as the test needs it.
        ASSERT_TRUE(WaitUntil([&] {
            pageConnected = service.Connected().load();
            page.OnTimer();
            return page.ConnectedCopy();
        }));
        host.reconnectedDuringTheBox = false;
        host.openFileAnswer = (dir / "firmware.bin").string();
        const auto before = sim.RequestCount();
        page.OnClick();
        ASSERT_TRUE(WaitUntil([&] { return sim.RequestCount() > before + 3; }));
        // The removal as the page's timer sees it first: the flag drops and the worker stops before its next block.
        // The link is still connected; the timer is not run again until the box is up.
        const auto shown = host.Messages().size();
        pageConnected = false;
        page.OnTimer();
        ASSERT_FALSE(page.ConnectedCopy());
        ASSERT_TRUE(WaitUntil([&] { return host.Messages().size() > shown || !host.IsBusy(); }));
        host.JoinWorker();
        ASSERT_GT(host.Messages().size(), shown);
        ASSERT_EQ(host.Messages().back().text, kDeviceRemovedText);
        ASSERT_TRUE(host.reconnectedDuringTheBox.load()) << "the watch stayed unconnected while the box was up";
    }
}

}  // namespace
}  // namespace zomera::pages

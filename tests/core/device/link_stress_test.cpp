// Removals racing running transfers, a page-like worker and window-thread queries; run under TSan in CI.
#include <atomic>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "core/device/block_transfer.h"
#include "core/device/device_service.h"
#include "core/sim/sim_transport.h"
#include "support/sim_setup.h"
#include "support/wait_until.h"

namespace zomera::device {
namespace {

using namespace std::chrono_literals;
using test::WaitUntil;

TEST(LinkStress, RemovalsRaceTransfersWithoutHarm) {
    auto content = test::SimLink::DefaultContent();
    std::vector<std::uint8_t> play(5000);
    for (std::size_t i = 0; i < play.size(); ++i) play[i] = static_cast<std::uint8_t>(i * 13 + 1);
    content.plays.push_back({1, play, {}});
    auto transport = std::make_unique<sim::SimTransport>(content, sim::SimOptions{});
    auto* sim = transport.get();
    DeviceService service(std::move(transport), {200ms, 5ms, {}});
    service.Start();
    DeviceLink& link = service.Link();

    std::atomic<bool> done{false};
    std::atomic<int> completeDownloads{0};
    std::atomic<int> corruptDownloads{0};
    std::thread worker([&] {
        while (!done.load()) {
            if (!service.Connected().load()) {
                std::this_thread::yield();
                continue;
            }
            auto transfer = link.LockTransfer();
            const auto size = link.OpeningRequest(device::Command::GpsLog, 0, std::nullopt);
            if (!size) continue;
            const std::uint32_t blocks = BlockCount(*size, 512);
            std::vector<std::uint8_t> received(std::size_t{blocks} * 512);
            BlockLoop loop;
            loop.attemptsPerBlock = 2;
            loop.beforeBlock = [&](std::uint32_t) {
                return service.Connected().load() ? Status{} : Status{Error{ErrorKind::Removed, "removed"}};
            };
            if (DownloadBlocks(link, received, blocks, loop).ok()) {
                ++completeDownloads;
                if (!std::equal(play.begin(), play.end(), received.begin())) ++corruptDownloads;
            }
        }
    });
    // The window thread's queries come from one-second timers in the tool; here every millisecond.
    std::thread window([&] {
        std::vector<std::uint8_t> version(512);
        while (!done.load()) {
            (void)link.DevicePath();
            (void)link.Identity();
            if (service.Connected().load())
                if (auto transfer = link.TryLockTransfer(); transfer.owns_lock()) {
                    link.SetCurrentCommand(device::Command::FirmwareVersion);
                    (void)link.ReadBlock(version, 0);
                }
            std::this_thread::sleep_for(1ms);
        }
    });
    // Stops and joins both threads on every way out of the test, a failed assertion included.
    struct Joiner {
        std::atomic<bool>& done;
        std::thread& first;
        std::thread& second;
        ~Joiner() {
            done.store(true);
            first.join();
            second.join();
        }
    } joiner{done, worker, window};

    for (int round = 0; round < 40; ++round) {
        ASSERT_TRUE(WaitUntil([&] { return service.Connected().load(); }, 10s)) << "round " << round;
        const auto before = sim->RequestCount();
        ASSERT_TRUE(WaitUntil([&] { return sim->RequestCount() > before + 3; }, 10s));
        sim->Unplug(round % 2 == 0);  // every other removal is seen only by a failing transfer
        sim->Plug();
    }
    ASSERT_TRUE(WaitUntil([&] { return completeDownloads.load() > 0; }, 10s));
    EXPECT_EQ(corruptDownloads.load(), 0);
}

// Rounds of the stress tests below: ZOMERA_STRESS_ROUNDS, or `fallback` (CI's sanitizer run asks for 1000).
int StressRounds(int fallback) {
    const char* rounds = std::getenv("ZOMERA_STRESS_ROUNDS");
    return rounds != nullptr ? std::max(1, std::atoi(rounds)) : fallback;
}

// A removal notice for a watch that stays plugged (a spurious one, or one that crosses a quick re-plug) may
// meet the monitor reconnecting: whichever wins, the link ends up connected to a device that answers, never
// "connected" with no device.
TEST(LinkStress, BurstsOfRemovalNoticesForAWatchThatStaysPluggedLeaveAWorkingLink) {
    auto transport = std::make_unique<sim::SimTransport>(test::SimLink::DefaultContent(), sim::SimOptions{});
    DeviceService service(std::move(transport), {200ms, 5ms, {}});
    service.Start();
    DeviceLink& link = service.Link();
    ASSERT_TRUE(WaitUntil([&] { return service.Connected().load(); }));
    const std::string path = link.DevicePath();

    auto versionReads = [&] {
        std::vector<std::uint8_t> version(512);
        auto transfer = link.LockTransfer();
        link.SetCurrentCommand(device::Command::FirmwareVersion);
        return link.ReadBlock(version, 0).ok();
    };
    const int rounds = StressRounds(200);
    for (int round = 0; round < rounds; ++round) {
        for (int notice = 0; notice < 20; ++notice) service.Monitor().OnDeviceRemoved(path);
        ASSERT_TRUE(WaitUntil([&] { return service.Connected().load() && link.IsConnected() && versionReads(); }, 5s))
            << "round " << round << ": connected " << link.IsConnected() << ", connected flag "
            << service.Connected().load();
    }
}

}  // namespace
}  // namespace zomera::device

// The connection monitor: the first pass, polling, removal, identity failures, stopping and waiting for a connection.
#include "core/device/connection_monitor.h"

#include <future>
#include <optional>

#include <gtest/gtest.h>

#include "core/device/device_service.h"
#include "support/scripted_transport.h"
#include "support/sim_setup.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

namespace zomera::device {
namespace {

using namespace std::chrono_literals;
using test::WaitUntil;

// The monitor is given sim.link and connected, so it is declared last: members are built in
// declaration order and destroyed in reverse, which stops the monitor before the objects it uses
// go away.
struct MonitoredSim {
    explicit MonitoredSim(std::chrono::milliseconds poll, sim::SimOptions options = {})
        : sim(test::SimLink::DefaultContent(), std::move(options)), monitor(sim.link, connected, poll) {}
    test::SimLink sim;
    std::atomic<bool> connected{false};
    ConnectionMonitor monitor;
};

TEST(ConnectionMonitor, FirstPassConnectsAtOnceWithoutWaitingForThePoll) {
    // A one-hour poll means a connection within the wait can come only from the first pass.
    MonitoredSim watch(std::chrono::hours(1));
    watch.monitor.Start();
    // The flag is set before the pass is counted (a waiter woken by the count must see the flag), so both are awaited.
    ASSERT_TRUE(WaitUntil([&] { return watch.connected.load() && watch.monitor.ConnectAttempts() > 0; }));
    // Exactly one attempt shows that no poll ran.
    EXPECT_EQ(watch.monitor.ConnectAttempts(), 1);
}

TEST(ConnectionMonitor, PollsUntilAWatchIsAttached) {
    MonitoredSim watch(20ms);
    // Unplugged before starting, so the first passes find no watch.
    watch.sim.transport.Unplug();
    watch.monitor.Start();
    ASSERT_TRUE(WaitUntil([&] { return watch.monitor.ConnectAttempts() >= 3; }));
    // Three failed attempts leave the flag clear; plugging in must then connect on a later pass.
    EXPECT_FALSE(watch.connected.load());
    watch.sim.transport.Plug();
    ASSERT_TRUE(WaitUntil([&] { return watch.connected.load(); }));
}

// The window while a command line holds the watch: not connected, trying each poll, connected once it is free.
TEST(ConnectionMonitor, KeepsTryingAWatchAnotherProgramHoldsAndConnectsOnceFreed) {
    test::TempDir watchFolder;
    sim::SimOptions options;
    // Both sims use the folder as their lock key, so they contend for the same watch.
    options.lockKey = watchFolder.path().string();
    // Held in an optional so that it can be released partway through with reset.
    std::optional<test::SimLink> holder;
    holder.emplace(test::SimLink::DefaultContent(), options);
    // The holder connects first and keeps the watch through the monitor's passes.
    ASSERT_TRUE(holder->link.Connect().ok());
    MonitoredSim watch(20ms, options);
    watch.monitor.Start();
    ASSERT_TRUE(WaitUntil([&] { return watch.monitor.ConnectAttempts() >= 3; }));
    EXPECT_FALSE(watch.connected.load());
    // A zero-limit wait reports why no connection exists, here Busy, rather than a bare timeout.
    const Status waited = watch.monitor.WaitConnected(0ms);
    ASSERT_FALSE(waited.ok());
    EXPECT_EQ(waited.error().kind, ErrorKind::Busy);
    // Releasing the holder frees the lock, and a following pass must connect.
    holder.reset();
    ASSERT_TRUE(WaitUntil([&] { return watch.connected.load(); }));
}

TEST(ConnectionMonitor, RemovalDisconnectsAtOnceAndReattachingConnectsAgain) {
    MonitoredSim watch(20ms);
    watch.monitor.Start();
    ASSERT_TRUE(WaitUntil([&] { return watch.connected.load(); }));
    const std::string path = watch.sim.link.DevicePath();

    watch.monitor.OnDeviceRemoved("/dev/hidraw9");  // another device: nothing changes
    EXPECT_TRUE(watch.connected.load());
    EXPECT_TRUE(watch.sim.link.IsConnected());

    // Unplugged before the notice, so the polls after it fail and the test can see the monitor
    // stay disconnected.
    watch.sim.transport.Unplug();
    std::string otherCase = path;
    // The removal notice arrives in upper case, so the monitor must match device paths regardless
    // of case.
    for (char& c : otherCase) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // If upper-casing left the path unchanged, this step would prove nothing.
    ASSERT_NE(otherCase, path);
    watch.monitor.OnDeviceRemoved(otherCase);
    EXPECT_FALSE(watch.connected.load());
    EXPECT_FALSE(watch.sim.link.IsConnected());

    const int attempts = watch.monitor.ConnectAttempts();
    // Two more failed passes after the removal, with the monitor still disconnected, before
    // plugging back in.
    ASSERT_TRUE(WaitUntil([&] { return watch.monitor.ConnectAttempts() >= attempts + 2; }));
    EXPECT_FALSE(watch.connected.load());
    watch.sim.transport.Plug();
    ASSERT_TRUE(WaitUntil([&] { return watch.connected.load(); }));
}

TEST(ConnectionMonitor, AWatchFailingItsIdentityCheckIsTriedOnEveryPass) {
    auto impostor = test::SupportedInterface("/dev/hidraw1", 1);
    impostor.editReply = [](std::vector<std::uint8_t>& reply) { reply[9 + 12] = 'X'; };  // checksum now wrong too
    // The transport offers only this one device, whose identity reply has been altered.
    test::ScriptedTransport transport({impostor});
    DeviceLink link(transport, 100ms);
    std::atomic<bool> connected{false};
    ConnectionMonitor monitor(link, connected, 20ms);
    monitor.Start();
    ASSERT_TRUE(WaitUntil([&] { return monitor.ConnectAttempts() >= 3; }));
    EXPECT_FALSE(connected.load());
    // Each pass enumerates again instead of remembering the device that failed.
    EXPECT_GE(transport.Enumerations(), 3);
}

TEST(ConnectionMonitor, StopEndsAnIdentityQueryWaitingOnASilentWatch) {
    sim::SimOptions options;
    options.faults = {{sim::FaultKind::Timeout, 1, 1000}};
    // With the link's one-hour timeout, the silent query would be held that long unless cancelled.
    test::SimLink sim(test::SimLink::DefaultContent(), options, std::chrono::hours(1));
    std::atomic<bool> connected{false};
    auto monitor = std::make_unique<ConnectionMonitor>(sim.link, connected, 20ms);
    monitor->Start();
    // Waits until the identity request is out, so the monitor is destroyed while the query is
    // still pending.
    ASSERT_TRUE(WaitUntil([&] { return sim.transport.RequestCount() == 1; }));
    monitor.reset();  // would hang for an hour if the query were not cancelled
    EXPECT_FALSE(connected.load());
}

TEST(DeviceService, RemovalNotificationAndFailedTransferBothDisconnect) {
    auto transport = std::make_unique<sim::SimTransport>(test::SimLink::DefaultContent(), sim::SimOptions{});
    auto* sim = transport.get();
    DeviceService service(std::move(transport), {test::kTestTransferLimit, 20ms, {}});
    service.Start();
    ASSERT_TRUE(WaitUntil([&] { return service.Connected().load(); }));
    EXPECT_TRUE(service.Link().IsConnected());

    sim->Unplug();  // the removal watch reports it
    ASSERT_TRUE(WaitUntil([&] { return !service.Connected().load(); }));
    sim->Plug();
    ASSERT_TRUE(WaitUntil([&] { return service.Connected().load(); }));

    // Where no removal event arrives, the next transfer finds the watch gone and reports the removal itself.
    sim->Unplug(false);
    // With no removal event, the flag stays set until a transfer fails.
    EXPECT_TRUE(service.Connected().load());
    std::vector<std::uint8_t> block(512);
    service.Link().SetCurrentCommand(device::Command::FirmwareVersion);
    // The read must find the watch gone and report Removed, which in turn clears the connected
    // flag.
    EXPECT_EQ(service.Link().ReadBlock(block, 0).error().kind, ErrorKind::Removed);
    ASSERT_TRUE(WaitUntil([&] { return !service.Connected().load(); }));
}

TEST(DeviceService, WaitConnectedReportsWhyNoWatchConnected) {
    sim::SimOptions options;
    options.faults = {{sim::FaultKind::Timeout, 1, 1000}};
    auto transport = std::make_unique<sim::SimTransport>(test::SimLink::DefaultContent(), options);
    DeviceService service(std::move(transport), {50ms, 20ms, {}});
    service.Start();
    // The timeout faults keep identity queries from completing; the wait must fail with Timeout,
    // and its detail is printed if the kind differs.
    const Status waited = service.Monitor().WaitConnected(200ms);
    ASSERT_FALSE(waited.ok());
    EXPECT_EQ(waited.error().kind, ErrorKind::Timeout) << waited.error().detail;
}

TEST(ConnectionMonitor, WaitConnectedEndsByItsLimitWhenNoPassComes) {
    MonitoredSim watch(20ms);  // not started: no pass will come
    // Runs the wait on another thread so that a wait with no limit cannot block the test thread.
    auto waited = std::async(std::launch::async, [&] { return watch.monitor.WaitConnected(50ms); });
    // Five seconds is far beyond the 50 ms limit, so only a wait that ignores its limit misses it.
    const bool ended = waited.wait_for(5s) == std::future_status::ready;
    watch.monitor.Start();  // lets a wait without a limit end, so a failure does not hang the test
    EXPECT_TRUE(ended) << "the wait for the first pass has no limit";
    // The wait's result must be a failure of kind Timeout, since no pass ever ran within its
    // limit.
    const Status result = waited.get();
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, ErrorKind::Timeout);
}

}  // namespace
}  // namespace zomera::device

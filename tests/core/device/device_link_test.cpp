/*
 * Drives DeviceLink against a simulated or scripted watch transport and checks both the frames it
 * sends and the results it reports. SimLink pairs a link with a simulated transport that can
 * record each request and inject a fault at a chosen request number. ScriptedTransport offers a
 * list of interfaces, to test which one Connect picks. Connect's identity query is request 1;
 * OpeningRequest or SetCurrentCommand then sets the command, and ReadBlock or WriteBlock move
 * 512-byte payloads. In the frames checked here, the command code is at byte 3, the block index at
 * byte 4, the payload starts at byte 9, and a CRC-16 XMODEM over bytes 2 to 520 sits high byte
 * first at bytes 521 and 522.
 */
#include "core/device/device_link.h"

#include <unistd.h>

#include <future>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "core/common/byte_reader.h"
#include "core/common/crc16_xmodem.h"
#include "support/scripted_transport.h"
#include "support/sim_setup.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

namespace zomera::device {
namespace {

using namespace std::chrono_literals;
using test::ScriptedTransport;
using test::SimLink;
using test::SupportedInterface;

TEST(DeviceLink, ConnectsToTheSimulatedWatchAndVerifiesItsIdentity) {
    SimLink sim(SimLink::DefaultContent(), test::KeepRequests());
    ASSERT_TRUE(sim.link.Connect().ok());
    EXPECT_TRUE(sim.link.IsConnected());
    EXPECT_EQ(sim.link.Identity().ModelNameText(), "QZV_TD_WATCH_A");
    // The report length is larger than the 512-byte payload; the ConnectionCases row with a
    // 524-byte report shows that a shorter report is refused.
    EXPECT_EQ(sim.link.ReportLength(), 525u);
    EXPECT_EQ(sim.link.PayloadSize(), 512u);
    const auto requests = sim.transport.Requests();
    ASSERT_EQ(requests.size(), 1u);
    // Connect sends exactly one request, the identity query, whose command code sits at byte 3 of
    // the frame.
    EXPECT_EQ(requests[0][3], device::CodeOf(device::Command::Identity));
}

TEST(DeviceLink, ReadBlockSendsZeroPayloadAndWriteBlockTheCallersBytes) {
    SimLink sim(SimLink::DefaultContent(), test::KeepRequests());
    ASSERT_TRUE(sim.link.Connect().ok());
    std::vector<std::uint8_t> block(512, 0xAB);
    // Requests from here on: 1 is the identity query, 2 this opening request, 3 the write and 4
    // the read, as they are indexed below.
    ASSERT_TRUE(sim.link.OpeningRequest(device::Command::CourseUpdate, 0, 1000).ok());
    ASSERT_TRUE(sim.link.WriteBlock(block, 0).ok());
    std::vector<std::uint8_t> version(512, 0xEE);
    // SetCurrentCommand picks the command for ReadBlock without sending an opening request, so the
    // read is the fourth and last request.
    sim.link.SetCurrentCommand(device::Command::FirmwareVersion);
    ASSERT_TRUE(sim.link.ReadBlock(version, 0).ok());
    EXPECT_EQ(version[5], 1);  // major
    EXPECT_EQ(version[4], 5);  // minor
    EXPECT_EQ(version[6], 7);  // build

    const auto requests = sim.transport.Requests();
    ASSERT_EQ(requests.size(), 4u);
    const auto& written = requests[2];
    // Byte 3 holds the write's command code and byte 4 its block index 0, and payload bytes 9 to
    // 520 are the caller's 512 bytes unchanged.
    EXPECT_EQ(written[3], 3);
    EXPECT_EQ(written[4], 0);
    EXPECT_TRUE(std::all_of(written.begin() + 9, written.begin() + 521, [](auto b) { return b == 0xAB; }));
    const auto& read = requests[3];
    EXPECT_EQ(read[0], 0);
    EXPECT_EQ(read[3], 1);
    // The read goes out with an all-zero payload whatever the caller's buffer held (0xEE here),
    // and byte 0 of the frame is 0.
    EXPECT_TRUE(std::all_of(read.begin() + 9, read.begin() + 521, [](auto b) { return b == 0; }));
}

TEST(DeviceLink, OpeningRequestCarriesThePreviousPayloadBeyondWordZero) {
    SimLink sim(SimLink::DefaultContent(), test::KeepRequests());
    ASSERT_TRUE(sim.link.Connect().ok());
    std::vector<std::uint8_t> block(512);
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i + 1);
    ASSERT_TRUE(sim.link.OpeningRequest(device::Command::FirmwareUpdate, 0, 512).ok());
    ASSERT_TRUE(sim.link.WriteBlock(block, 0).ok());
    // This opening request follows a write of block 0, and its frame is checked against that
    // block's bytes.
    ASSERT_TRUE(sim.link.OpeningRequest(device::Command::SwingRecordCount, 0, std::nullopt).ok());
    const auto opening = sim.transport.Requests().back();
    // After the write of block 0, the index byte of the next opening request reads 1.
    EXPECT_EQ(opening[4], 1);
    EXPECT_EQ(U32LeAt(opening, 9), U32LeAt(block, 0));
    // Payload bytes 4 to 511 of the written block reappear from frame offset 13, which is payload
    // offset 4.
    EXPECT_TRUE(std::equal(block.begin() + 4, block.end(), opening.begin() + 13));
    // Recomputing the CRC over bytes 2 to 520 shows that the carried-over payload is covered by
    // the checksum, which is stored high byte first.
    const std::uint16_t crc = Crc16Xmodem(std::span(opening).subspan(2, 519));
    EXPECT_EQ(opening[521] << 8 | opening[522], crc);
}

TEST(DeviceLink, SimulatedFaultsThroughTheLink) {
    struct Row {
        const char* name;
        sim::FaultKind kind;
        bool opening;  // the fault hits an opening request rather than a block
        bool succeeds;
        ErrorKind failure;
    };
    // Each row injects one fault. The link must either succeed or fail with the listed kind. Two
    // rows succeed: the opening request accepts a reply carrying another index, and a reply of
    // frame type 2 is taken.
    const Row rows[] = {
        {"no reply", sim::FaultKind::Timeout, false, false, ErrorKind::Timeout},
        {"late reply", sim::FaultKind::Late, false, false, ErrorKind::Timeout},
        {"checksum wrong", sim::FaultKind::BadCrc, false, false, ErrorKind::BadReply},
        {"command wrong", sim::FaultKind::BadCommand, false, false, ErrorKind::BadReply},
        {"block index wrong", sim::FaultKind::BadIndex, false, false, ErrorKind::BadReply},
        {"opening reply with another index", sim::FaultKind::BadIndex, true, true, ErrorKind::BadReply},
        {"one byte short", sim::FaultKind::Short, false, false, ErrorKind::BadReply},
        {"frame type 2", sim::FaultKind::Type2, false, true, ErrorKind::BadReply},
        {"removed before answering", sim::FaultKind::Unplug, false, false, ErrorKind::Removed},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto content = SimLink::DefaultContent();
        // This adds a 2000-byte record of 0x5A, so a successful opening request reports size 2000
        // and block 0 starts with 0x5A.
        content.plays.push_back({0x12345678, std::vector<std::uint8_t>(2000, 0x5A), {}});
        // Request 1 is the identity query, 2 the opening request, 3 the first block.
        SimLink sim(content, test::KeepRequests({{row.kind, row.opening ? 2u : 3u, 1}}));
        ASSERT_TRUE(sim.link.Connect().ok());
        const auto size = sim.link.OpeningRequest(device::Command::GpsLog, 0, std::nullopt);
        std::vector<std::uint8_t> block(512, 0x11);
        // A failed opening request skips the read, and its error becomes the row's result.
        Status result = size.ok() ? sim.link.ReadBlock(block, 0) : size.error();
        EXPECT_EQ(result.ok(), row.succeeds);
        if (!row.succeeds) {
            EXPECT_EQ(result.error().kind, row.failure) << result.error().detail;
            // On failure the block keeps its 0x11 fill, so no part of a rejected reply reaches the
            // caller's buffer.
            EXPECT_TRUE(std::all_of(block.begin(), block.end(), [](auto b) { return b == 0x11; }));
        } else {
            EXPECT_EQ(*size, 2000u);
            EXPECT_EQ(block[0], 0x5A);
        }
    }
}

TEST(DeviceLink, ALateReplyIsNeverTakenForTheNextOne) {
    auto content = SimLink::DefaultContent();
    std::vector<std::uint8_t> data(1024);
    // Block 0 is filled with 1s and block 1 with 2s (i / 512 + 1, so i = 600 gives 2), so the
    // first byte tells which block's reply was taken.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i / 512 + 1);
    content.plays.push_back({1, data, {}});
    sim::SimOptions options;
    // Request 3, the first block read, is answered late.
    options.faults = {{sim::FaultKind::Late, 3, 1}};
    // Far beyond the time limit, so that a read started late on a loaded machine still gives up first.
    options.lateDelay = 1000ms;
    // The link gives up after 400 ms, while the late reply comes after 1000 ms.
    SimLink sim(content, options, 400ms);
    ASSERT_TRUE(sim.link.Connect().ok());
    ASSERT_TRUE(sim.link.OpeningRequest(device::Command::GpsLog, 0, std::nullopt).ok());
    std::vector<std::uint8_t> block(512);
    const Status late = sim.link.ReadBlock(block, 0);
    ASSERT_FALSE(late.ok());
    EXPECT_EQ(late.error().kind, ErrorKind::Timeout);
    // Block 0's reply now waits unread when block 1 is asked for.
    ASSERT_TRUE(test::WaitUntil([&] { return sim.transport.ArrivedReplies() == 1; }));
    // The stale block-0 reply is already waiting when block 1 is asked for, yet the result holds
    // 2: the link passes over the stale reply and takes block 1's.
    ASSERT_TRUE(sim.link.ReadBlock(block, 1).ok());
    EXPECT_EQ(block[0], 2);
    // Block 0 can still be read afterwards with the right data.
    ASSERT_TRUE(sim.link.ReadBlock(block, 0).ok());
    EXPECT_EQ(block[0], 1);
}

TEST(DeviceLink, OperationsFailAtOnceWhileDisconnected) {
    SimLink sim(SimLink::DefaultContent(), test::KeepRequests());
    std::vector<std::uint8_t> block(512, 0x33);
    sim.link.SetCurrentCommand(device::Command::FirmwareVersion);
    // Without Connect, both calls fail with Removed, send nothing and leave the buffer's 0x33 fill
    // untouched.
    EXPECT_EQ(sim.link.ReadBlock(block, 0).error().kind, ErrorKind::Removed);
    EXPECT_EQ(sim.link.WriteBlock(block, 0).error().kind, ErrorKind::Removed);
    EXPECT_FALSE(sim.link.OpeningRequest(device::Command::GpsLogList, 0, std::nullopt).ok());
    EXPECT_TRUE(sim.transport.Requests().empty());
    EXPECT_EQ(block[0], 0x33);
}

TEST(DeviceLink, DisconnectKeepsThePathAndClearsTheRest) {
    SimLink sim;
    ASSERT_TRUE(sim.link.Connect().ok());
    const std::string path = sim.link.DevicePath();
    sim.link.Disconnect();
    EXPECT_FALSE(sim.link.IsConnected());
    // After Disconnect, Identity reads all zero and the report length is 0, while DevicePath keeps
    // the last path.
    EXPECT_TRUE(sim.link.Identity().IsZero());
    EXPECT_EQ(sim.link.ReportLength(), 0u);
    EXPECT_EQ(sim.link.DevicePath(), path);
    sim.link.Disconnect();  // safe twice
    // A second Disconnect does no harm, and the link connects again.
    EXPECT_TRUE(sim.link.Connect().ok());
}

TEST(DeviceLink, DisconnectEndsAPendingExchangeAtOnce) {
    sim::SimOptions options;
    // Request 2, the opening request, never gets a reply, and with a one-hour limit only
    // Disconnect can end the wait.
    options.faults = {{sim::FaultKind::Timeout, 2, 1}};
    SimLink sim(SimLink::DefaultContent(), options, std::chrono::hours(1));
    ASSERT_TRUE(sim.link.Connect().ok());
    auto pending = std::async(std::launch::async, [&] {
        return sim.link.OpeningRequest(device::Command::SwingRecordCount, 0, std::nullopt);
    });
    // Waiting until request 2 has been sent makes sure Disconnect hits an exchange that is already
    // waiting.
    ASSERT_TRUE(test::WaitUntil([&] { return sim.transport.RequestCount() == 2; }));
    sim.link.Disconnect();
    ASSERT_EQ(pending.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    // The waiting call returns Removed rather than Timeout.
    EXPECT_EQ(pending.get().error().kind, ErrorKind::Removed);
}

TEST(DeviceLink, AStopRequestEndsAReadAtOnceAndTheLinkConnectsAgain) {
    sim::SimOptions options;
    // Request 2 here is the firmware-version read, and it is left unanswered under a one-hour
    // limit.
    options.faults = {{sim::FaultKind::Timeout, 2, 1}};
    SimLink sim(SimLink::DefaultContent(), options, std::chrono::hours(1));
    ASSERT_TRUE(sim.link.Connect().ok());
    const auto connection = sim.link.ConnectionNumber();
    std::stop_source stop;
    std::vector<std::uint8_t> block(512);
    sim.link.SetCurrentCommand(device::Command::FirmwareVersion);
    auto pending = std::async(std::launch::async, [&] { return sim.link.ReadBlock(block, 0, stop.get_token()); });
    ASSERT_TRUE(test::WaitUntil([&] { return sim.transport.RequestCount() == 2; }));
    // Besides ending the read, a stop leaves the link disconnected, as the IsConnected check below
    // asserts.
    stop.request_stop();
    ASSERT_EQ(pending.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_FALSE(pending.get().ok());
    EXPECT_FALSE(sim.link.IsConnected());
    ASSERT_TRUE(sim.link.Connect().ok());  // as the monitor's next pass does
    // Each Connect gets a higher connection number than the one before, which tells a fresh
    // connection from the old one.
    EXPECT_GT(sim.link.ConnectionNumber(), connection);
    sim.link.SetCurrentCommand(device::Command::FirmwareVersion);
    EXPECT_TRUE(sim.link.ReadBlock(block, 0).ok());
}

TEST(DeviceLink, RemovalFoundByATransferIsReported) {
    SimLink sim;
    std::vector<std::string> reported;
    // The observer is called once, with the device path, when a transfer finds the watch
    // unplugged.
    sim.link.SetRemovalObserver([&](const std::string& path) { reported.push_back(path); });
    ASSERT_TRUE(sim.link.Connect().ok());
    sim.transport.Unplug();
    std::vector<std::uint8_t> block(512);
    sim.link.SetCurrentCommand(device::Command::FirmwareVersion);
    EXPECT_EQ(sim.link.ReadBlock(block, 0).error().kind, ErrorKind::Removed);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], sim.link.DevicePath());
}

TEST(DeviceLink, ConnectionCases) {
    struct Row {
        const char* name;
        std::vector<test::ScriptedInterface> interfaces;
        bool connects;
        std::string path;  // the device path after Connect: the open device, or the last interface examined
        bool asksIdentity;
    };
    // Each variant spoils one property of an otherwise supported interface: equal report lengths,
    // a listed version, readable attributes, readable lengths, or being openable.
    auto unequal = SupportedInterface("/dev/hidraw1", 2);
    unequal.lengths->output = 65;
    auto unlisted = SupportedInterface("/dev/hidraw1", 1);
    unlisted.info.attributes->version = 0x0003;
    auto unreadable = SupportedInterface("/dev/hidraw1", 2);
    unreadable.info.attributes.reset();
    auto noCaps = SupportedInterface("/dev/hidraw1", 2);
    noCaps.lengths.reset();
    auto closed = SupportedInterface("/dev/hidraw1", 2);
    closed.openable = false;
    auto otherModel = SupportedInterface("/dev/hidraw1", 1);
    otherModel.editReply = [](std::vector<std::uint8_t>& reply) {
        reply[9 + 12 + 13] = 'X';  // last letter of "QZV_TD_WATCH_F"
        // The CRC is recomputed after the edit so that the reply passes its checksum and only the
        // identity check can reject it.
        const std::uint16_t crc = Crc16Xmodem(std::span(reply).subspan(2, 519));
        reply[521] = static_cast<std::uint8_t>(crc >> 8);
        reply[522] = static_cast<std::uint8_t>(crc);
    };
    auto otherVersion = SupportedInterface("/dev/hidraw1", 1);
    otherVersion.editReply = [](std::vector<std::uint8_t>& reply) {
        // This changes one byte of the identity record, at payload offset 8.
        reply[9 + 8] = 9;
        const std::uint16_t crc = Crc16Xmodem(std::span(reply).subspan(2, 519));
        reply[521] = static_cast<std::uint8_t>(crc >> 8);
        reply[522] = static_cast<std::uint8_t>(crc);
    };
    auto trailing = SupportedInterface("/dev/hidraw1", 3);
    trailing.editReply = [](std::vector<std::uint8_t>& reply) {
        reply[9 + 76] = 0x77;  // past the identity record
        const std::uint16_t crc = Crc16Xmodem(std::span(reply).subspan(2, 519));
        reply[521] = static_cast<std::uint8_t>(crc >> 8);
        reply[522] = static_cast<std::uint8_t>(crc);
    };
    test::ScriptedInterface mouse;
    // This interface has attributes of another device, and Connect passes over it.
    mouse.info = {"/dev/hidraw0", HidAttributes{0x046D, 0xC077, 0x7200}, 1, 2};

    // Connect examines interfaces in order and takes the first usable one. A failed identity check
    // ends the search instead of moving on to the next watch.
    const Row rows[] = {
        {"row 0 without identity query", {SupportedInterface("/dev/hidraw1", 0)}, true, "/dev/hidraw1", false},
        {"row 4 verified", {mouse, SupportedInterface("/dev/hidraw1", 4)}, true, "/dev/hidraw1", true},
        {"first of two watches",
         {SupportedInterface("/dev/hidraw1", 2), SupportedInterface("/dev/hidraw2", 3)},
         true,
         "/dev/hidraw1",
         true},
        {"unequal lengths skipped", {unequal, SupportedInterface("/dev/hidraw2", 3)}, true, "/dev/hidraw2", true},
        {"unreadable attributes skipped",
         {unreadable, SupportedInterface("/dev/hidraw2", 3)},
         true,
         "/dev/hidraw2",
         true},
        {"unreadable lengths skipped", {noCaps, SupportedInterface("/dev/hidraw2", 3)}, true, "/dev/hidraw2", true},
        {"unopenable skipped", {closed, SupportedInterface("/dev/hidraw2", 3)}, true, "/dev/hidraw2", true},
        {"unlisted version not opened", {unlisted}, false, "/dev/hidraw1", false},
        {"identity names another model", {otherModel}, false, "/dev/hidraw1", true},
        {"identity with another version", {otherVersion}, false, "/dev/hidraw1", true},
        {"bytes after the identity ignored", {trailing}, true, "/dev/hidraw1", true},
        {"payload too small for the identity",
         {SupportedInterface("/dev/hidraw1", 2, 77)},
         false,
         "/dev/hidraw1",
         false},
        {"payload small but no identity needed",
         {SupportedInterface("/dev/hidraw1", 0, 77)},
         true,
         "/dev/hidraw1",
         false},
        {"report cannot carry a frame", {SupportedInterface("/dev/hidraw1", 0, 524)}, false, "/dev/hidraw1", false},
        {"identity failure does not try the next watch",
         {otherModel, SupportedInterface("/dev/hidraw2", 3)},
         false,
         "/dev/hidraw1",
         true},
        {"nothing present", {}, false, "", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ScriptedTransport transport(row.interfaces);
        DeviceLink link(transport, 200ms);
        const Status connected = link.Connect();
        EXPECT_EQ(connected.ok(), row.connects) << (connected.ok() ? "" : connected.error().detail);
        EXPECT_EQ(link.IsConnected(), row.connects);
        const auto commands = transport.Commands();
        // Identity command codes among the commands sent tell whether the identity query was made.
        EXPECT_EQ(std::count(commands.begin(), commands.end(), int{device::CodeOf(device::Command::Identity)}) > 0,
                  row.asksIdentity);
        EXPECT_EQ(link.DevicePath(), row.path);
        if (!row.connects) {
            // A failed connection leaves Identity all zero.
            EXPECT_TRUE(link.Identity().IsZero());
        }
    }
}

TEST(DeviceLink, SecondConnectWhileConnectedSendsAndEnumeratesNothing) {
    ScriptedTransport transport({SupportedInterface("/dev/hidraw1", 2)});
    DeviceLink link(transport, 200ms);
    ASSERT_TRUE(link.Connect().ok());
    const auto commands = transport.Commands().size();
    ASSERT_TRUE(link.Connect().ok());
    // The second Connect returns ok with no new enumeration and no request sent.
    EXPECT_EQ(transport.Enumerations(), 1);
    EXPECT_EQ(transport.Commands().size(), commands);
}

// Two links on one watch, as two programs have them: the device lock goes with the device, however it is let go.
TEST(DeviceLink, AWatchAnotherLinkHoldsIsBusyUntilThatLinkLetsGo) {
    struct Row {
        const char* name;
        // letGo releases the holding link in one of two ways, and both must free the lock.
        void (*letGo)(std::optional<SimLink>& holder);
    };
    const Row rows[] = {
        {"disconnect", [](std::optional<SimLink>& holder) { holder->link.Disconnect(); }},
        {"destruction", [](std::optional<SimLink>& holder) { holder.reset(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        test::TempDir watchFolder;
        sim::SimOptions options;
        // Both links share one lock folder, so they compete for the watch as two programs would.
        options.lockKey = watchFolder.path().string();
        std::optional<SimLink> holder;
        holder.emplace(SimLink::DefaultContent(), options);
        SimLink other(SimLink::DefaultContent(), options);
        ASSERT_TRUE(holder->link.Connect().ok());
        const Status refused = other.link.Connect();
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().kind, ErrorKind::Busy);
        // The refusal names the holder by program name and process id, which here are this test
        // process's own.
        EXPECT_EQ(refused.error().detail, "the watch is in use by " + std::string(program_invocation_short_name) +
                                              " (process " + std::to_string(::getpid()) + ")");
        EXPECT_FALSE(other.link.IsConnected());
        row.letGo(holder);
        EXPECT_TRUE(other.link.Connect().ok());
    }
}

TEST(DeviceLink, AFailedIdentityCheckLetsGoOfTheWatch) {
    test::TempDir watchFolder;
    sim::SimOptions options;
    options.lockKey = watchFolder.path().string();
    sim::SimOptions garbled = options;
    // The identity reply (request 1) fails its CRC, so Connect fails after the lock has been
    // taken.
    garbled.faults = {sim::SimFault{sim::FaultKind::BadCrc, 1}};
    SimLink failing(SimLink::DefaultContent(), garbled);
    ASSERT_FALSE(failing.link.Connect().ok());
    SimLink other(SimLink::DefaultContent(), options);
    // That this link connects shows the failed Connect let go of the lock.
    EXPECT_TRUE(other.link.Connect().ok());
}

}  // namespace
}  // namespace zomera::device

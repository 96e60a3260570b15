// The hidraw transport over emulated nodes: enumeration, report lengths, identity, version, the node's kernel
// answers, removal of an open node, permission, numbered reports, signals, failed writes, a watch that stops taking
// writes and requests given up on.
#include "core/device/hidapi_transport.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <linux/hidraw.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "core/device/command_frame.h"
#include "core/device/device_link.h"
#include "core/jobs/version_job.h"
#include "core/sim/demo_content.h"
#include "hidraw/plugged_watch.h"
#include "support/wait_until.h"

namespace zomera::device {
namespace {

using namespace std::chrono_literals;
using test::kWatchNode;
using test::PluggedWatch;
using Clock = std::chrono::steady_clock;

constexpr auto kLimit = 2000ms;
// What a loaded sanitizer build may add to a time limit before an exchange counts as not ending in time.
constexpr auto kMargin = 1500ms;

sim::WatchContent DemoWatch() {
    return sim::DemoContent();
}

TEST(HidapiTransport, EnumeratesEveryNodeAndConnectsOnlyToAWatchThatCanCarryFrames) {
    struct Row {
        const char* name;
        int modelIndex;
        std::uint16_t release;     // the watch's bcdDevice
        bool smallInterfaceFirst;  // the watch's interface 0 has 8-byte reports, interface 1 the frames
        const char* connectsTo;    // empty: no watch connects
    };
    const Row rows[] = {
        {"the watch beside a mouse", 2, 0x0001, false, "/dev/hidraw40"},
        {"two interfaces, the first too small for a frame", 2, 0x0001, true, "/dev/hidraw40"},
        {"a watch of an unlisted version", 1, 0x0003, false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        test::HidrawTestbed testbed;
        auto content = DemoWatch();
        content.modelIndex = row.modelIndex;
        auto watch = std::make_shared<test::SharedWatch>(content, sim::SimOptions{});
        auto usb = test::WatchUsb(row.modelIndex);
        usb.release = row.release;
        std::vector<test::HidInterfaceInfo> interfaces = {{0, 40, test::VendorDescriptor(524), 0, watch}};
        if (row.smallInterfaceFirst)
            interfaces = {{0, 41, test::VendorDescriptor(8), 0, nullptr},
                          {1, 40, test::VendorDescriptor(524), 0, watch}};
        testbed.AddDevice(usb, interfaces);
        testbed.AddDevice({"2-1", 0x046D, 0xC077, 0x7200, "Logitech", "USB Optical Mouse", ""},
                          {{0, 42, test::MouseDescriptor(), 0, nullptr}});

        HidapiTransport transport;
        std::map<std::string, HidInterfaceInfo> listed;
        for (const auto& info : transport.Enumerate()) listed[info.path] = info;
        ASSERT_EQ(listed.size(), row.smallInterfaceFirst ? 3u : 2u);
        ASSERT_TRUE(listed.at("/dev/hidraw40").attributes);
        EXPECT_EQ(listed.at("/dev/hidraw40").attributes->vendorId, usb.vendorId);
        EXPECT_EQ(listed.at("/dev/hidraw40").attributes->productId, usb.productId);
        EXPECT_EQ(listed.at("/dev/hidraw40").attributes->version, row.release);
        EXPECT_EQ(listed.at("/dev/hidraw40").usagePage, 0xFF00);
        EXPECT_EQ(listed.at("/dev/hidraw42").usagePage, 0x0001);  // generic desktop
        EXPECT_EQ(listed.at("/dev/hidraw42").usage, 0x0002);      // mouse

        DeviceLink link(transport, kLimit);
        const Status connected = link.Connect();
        EXPECT_EQ(connected.ok(), *row.connectsTo != '\0') << (connected ? "" : connected.error().detail);
        if (connected) {
            EXPECT_EQ(link.DevicePath(), row.connectsTo);
        }
        EXPECT_EQ(testbed.Node("/dev/hidraw42").WritesTaken(), 0u) << "the mouse was written to";
        if (row.smallInterfaceFirst) {
            EXPECT_EQ(testbed.Node("/dev/hidraw41").WritesTaken(), 0u);
        }
    }
}

TEST(HidapiTransport, LengthsFromTheDescriptorIdentityAndVersion) {
    PluggedWatch plugged(DemoWatch());
    HidapiTransport transport;
    auto device = transport.Open(kWatchNode);
    ASSERT_TRUE(device.ok()) << device.error().detail;
    const auto lengths = (*device)->Lengths();
    ASSERT_TRUE(lengths.ok());
    EXPECT_EQ(lengths->input, 525u);  // 524 data bytes and the report id byte that Windows counts
    EXPECT_EQ(lengths->output, 525u);
    EXPECT_EQ(lengths->feature, 0u);
    device->reset();

    DeviceLink link(transport, kLimit);
    const Status connected = link.Connect();
    ASSERT_TRUE(connected.ok()) << connected.error().detail;
    EXPECT_EQ(link.PayloadSize(), 512u);
    EXPECT_EQ(link.Identity().ModelNameText(), "QZV_TD_WATCH_A");
    const auto version = jobs::ReadFirmwareVersion(link);
    ASSERT_TRUE(version.ok()) << version.error().detail;
    EXPECT_EQ(firmware::FirmwareVersionNumber(*version), "1.05.007");
    EXPECT_EQ(plugged.Requests(), 2u);
}

// The demo watch's node opened straight through the transport, driven as the link drives it.
struct OpenedNode {
    OpenedNode() : plugged(DemoWatch()), opened(transport.Open(kWatchNode)) {
        EXPECT_TRUE(opened.ok()) << opened.error().detail;
    }

    HidDevice& Device() { return **opened; }

    // A request of the link's shape for `command`: block 0, all-zero payload, sealed.
    std::vector<std::uint8_t> Request(Command command) const {
        std::vector<std::uint8_t> bytes(frame.ReportLength());
        frame.Seal(bytes, command);
        return bytes;
    }

    // Reads the next reply and checks that it answers `command`.
    Status ReadAnswerTo(Command command) {
        std::vector<std::uint8_t> reply(frame.ReportLength());
        const auto received = Device().Read(reply, kLimit);
        if (!received) return received.error();
        return frame.Validate(reply, *received, command);
    }

    PluggedWatch plugged;
    HidapiTransport transport;
    Result<std::unique_ptr<HidDevice>> opened;
    const CommandFrame frame{525};
};

TEST(EmulatedHidrawNode, AnswersTheHidrawIoctlsAsTheKernelDoes) {
    PluggedWatch plugged(DemoWatch());
    const int fd = open(kWatchNode, O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    int size = 0;
    ASSERT_EQ(ioctl(fd, HIDIOCGRDESCSIZE, &size), 0);
    const auto expected = test::VendorDescriptor(524);
    EXPECT_EQ(size, static_cast<int>(expected.size()));
    hidraw_report_descriptor descriptor{};
    descriptor.size = static_cast<__u32>(size);
    ASSERT_EQ(ioctl(fd, HIDIOCGRDESC, &descriptor), 0);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), descriptor.value));
    descriptor.size = HID_MAX_DESCRIPTOR_SIZE;  // more than the kernel hands out
    EXPECT_EQ(ioctl(fd, HIDIOCGRDESC, &descriptor), -1);
    EXPECT_EQ(errno, EINVAL);
    hidraw_devinfo info{};
    ASSERT_EQ(ioctl(fd, HIDIOCGRAWINFO, &info), 0);
    EXPECT_EQ(info.bustype, 3u);
    EXPECT_EQ(static_cast<std::uint16_t>(info.vendor), 0x10C4);
    EXPECT_EQ(static_cast<std::uint16_t>(info.product), 0x8ADB);
    char name[8] = {};
    EXPECT_EQ(ioctl(fd, HIDIOCGRAWNAME(sizeof name), name), 8);  // cut to the buffer
    EXPECT_EQ(std::string(name, 7), "Korrin ");
    close(fd);
}

TEST(EmulatedHidrawNode, ARemovedNodesDescriptorPollsErrorAndHangUpAndItsReadsFail) {
    PluggedWatch plugged(DemoWatch());
    const int fd = open(kWatchNode, O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    pollfd state{fd, POLLIN, 0};
    EXPECT_EQ(poll(&state, 1, 0), 0);  // present, nothing queued
    plugged.Unplug(false, true);       // no udev events; the node stays in /dev
    ASSERT_EQ(poll(&state, 1, 0), 1);
    EXPECT_EQ(state.revents & (POLLERR | POLLHUP), POLLERR | POLLHUP);
    char byte;
    EXPECT_EQ(read(fd, &byte, 1), -1);
    EXPECT_EQ(errno, EIO);
    close(fd);
}

TEST(HidapiTransport, AnOpenDeviceSeesItsRemovalWithoutAnExchange) {
    OpenedNode node;
    ASSERT_TRUE(node.opened.ok());
    EXPECT_FALSE(node.Device().IsRemoved());
    node.plugged.Unplug(false, true);  // no udev events; the node stays in /dev
    EXPECT_TRUE(node.Device().IsRemoved());
    std::vector<std::uint8_t> report(node.frame.ReportLength());
    const auto read = node.Device().Read(report, std::chrono::hours(1));  // only the removal can end it
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().kind, ErrorKind::Removed);
    EXPECT_EQ(node.plugged.Requests(), 0u);
}

// Runs `work` on a thread without the rights that let root open any file, as a user without the udev rule.
template <class Work>
auto WithoutFileRights(Work work) {
    return std::async(std::launch::async,
                      [&] {
                          if (geteuid() == 0) {
                              // capset(2) changes the calling thread only; the thread ends with the test step.
                              __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
                              __user_cap_data_struct data[2] = {};
                              syscall(SYS_capget, &header, data);
                              for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
                                  data[capability / 32].effective &= ~(1u << (capability % 32));
                                  data[capability / 32].permitted &= ~(1u << (capability % 32));
                              }
                              EXPECT_EQ(syscall(SYS_capset, &header, data), 0);
                          }
                          return work();
                      })
        .get();
}

TEST(HidapiTransport, ANodeTheUserMayNotOpenNamesTheUdevRule) {
    PluggedWatch plugged(DemoWatch());
    const auto node = plugged.testbed.InTestbed(kWatchNode);
    if (geteuid() == 0) {
        ASSERT_EQ(chown(node.c_str(), 65534, 65534), 0);  // root's own file would still open
    }
    ASSERT_EQ(chmod(node.c_str(), 0600), 0);
    HidapiTransport transport;
    DeviceLink link(transport, kLimit);
    const Status connected = WithoutFileRights([&] { return link.Connect(); });
    ASSERT_FALSE(connected.ok());
    EXPECT_EQ(connected.error().kind, ErrorKind::Permission);
    EXPECT_NE(connected.error().detail.find("udev rule"), std::string::npos) << connected.error().detail;
    EXPECT_NE(connected.error().detail.find(kWatchNode), std::string::npos) << connected.error().detail;
    EXPECT_EQ(plugged.Node().WritesTaken(), 0u);
}

TEST(HidapiTransport, NumberedReportsAreSkippedWithTheReason) {
    test::HidrawTestbed testbed;
    auto watch = std::make_shared<test::SharedWatch>(DemoWatch(), sim::SimOptions{});
    testbed.AddDevice(test::WatchUsb(2), {{0, 40, test::VendorDescriptor(524, 1), 1, watch}});
    HidapiTransport transport;
    DeviceLink link(transport, kLimit);
    const Status connected = link.Connect();
    ASSERT_FALSE(connected.ok());
    EXPECT_NE(connected.error().detail.find("numbered reports"), std::string::npos) << connected.error().detail;
    EXPECT_EQ(testbed.Node(kWatchNode).WritesTaken(), 0u) << "an identity query went to an interface that cannot "
                                                             "carry it";
}

std::atomic<int> g_signalsCaught{0};

TEST(HidapiTransport, ASignalDuringAReadIsNotARemoval) {
    struct sigaction action {};
    action.sa_handler = [](int) { ++g_signalsCaught; };
    sigemptyset(&action.sa_mask);  // no SA_RESTART: the wait is interrupted as a handled signal does
    struct sigaction previous {};
    ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);

    sim::SimOptions slow;
    slow.latency = 1000ms;  // every reply comes while the reader waits, well within kLimit
    PluggedWatch plugged(DemoWatch(), slow);
    HidapiTransport transport;
    DeviceLink link(transport, kLimit);
    ASSERT_TRUE(link.Connect().ok());

    std::atomic<bool> done{false};
    std::promise<pthread_t> reader;
    auto result = std::async(std::launch::async, [&] {
        reader.set_value(pthread_self());
        std::vector<std::uint8_t> block(link.PayloadSize());
        link.SetCurrentCommand(device::Command::FirmwareVersion);
        const Status read = link.ReadBlock(block, 0);
        done = true;
        return read;
    });
    const pthread_t thread = reader.get_future().get();
    const int before = g_signalsCaught.load();
    while (!done.load()) {
        pthread_kill(thread, SIGUSR1);
        std::this_thread::sleep_for(5ms);  // pacing of the signals, not a wait for a result
    }
    const Status read = result.get();
    sigaction(SIGUSR1, &previous, nullptr);
    EXPECT_GT(g_signalsCaught.load(), before);
    EXPECT_TRUE(read.ok()) << read.error().detail;
}

TEST(HidapiTransport, AWatchThatStopsTakingWritesEndsTheExchangeWithinTheLimit) {
    PluggedWatch plugged(DemoWatch());
    HidapiTransport transport;
    DeviceLink link(transport, kLimit);
    ASSERT_TRUE(link.Connect().ok());
    std::vector<std::uint8_t> block(link.PayloadSize());
    link.SetCurrentCommand(device::Command::FirmwareVersion);

    plugged.Node().StopTakingWrites();
    const auto start = Clock::now();
    const Status stalled = link.ReadBlock(block, 0);
    const auto took = Clock::now() - start;
    ASSERT_FALSE(stalled.ok());
    EXPECT_EQ(stalled.error().kind, ErrorKind::Timeout) << stalled.error().detail;
    EXPECT_LT(took, kLimit + kMargin);
    std::cout << "a stalled write ended after " << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
              << " ms (limit " << kLimit.count() << " ms)\n";

    plugged.Node().TakeWrites();  // the watch takes the held report and answers it late
    const Status next = link.ReadBlock(block, 0);
    EXPECT_TRUE(next.ok()) << next.error().detail;
    EXPECT_TRUE(link.IsConnected());
}

TEST(HidapiTransport, AFailedWriteIsARemovalOnlyWhenTheDeviceHasGone) {
    struct Row {
        const char* name;
        int error;
        bool removal;
    };
    const Row rows[] = {
        {"the watch stalled its endpoint", EPIPE, false},
        {"an I/O error", EIO, false},
        {"no such device", ENODEV, true},
        {"the device shut down", ESHUTDOWN, true},
        {"no such device or address", ENXIO, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PluggedWatch plugged(DemoWatch());
        HidapiTransport transport;
        DeviceLink link(transport, kLimit);
        int removals = 0;
        link.SetRemovalObserver([&](const std::string&) { ++removals; });
        ASSERT_TRUE(link.Connect().ok());
        std::vector<std::uint8_t> block(link.PayloadSize());
        link.SetCurrentCommand(Command::FirmwareVersion);
        plugged.Node().FailNextWrite(row.error);
        const Status failed = link.ReadBlock(block, 0);
        ASSERT_FALSE(failed.ok());
        EXPECT_EQ(removals, row.removal ? 1 : 0) << failed.error().detail;
        if (row.removal) {
            EXPECT_EQ(failed.error().kind, ErrorKind::Removed) << failed.error().detail;
            continue;
        }
        // The request never reached the watch: the wait for its reply decides, and the next exchange works.
        EXPECT_EQ(failed.error().kind, ErrorKind::Timeout) << failed.error().detail;
        const Status next = link.ReadBlock(block, 0);
        EXPECT_TRUE(next.ok()) << next.error().detail;
    }
}

TEST(HidapiTransport, AReplyToAnAbandonedRequestIsNeverTakenForTheNext) {
    OpenedNode node;
    ASSERT_TRUE(node.opened.ok());
    HidDevice& device = node.Device();
    // The kernel holds the identity request (the watch takes no report) until its caller gives up on it.
    node.plugged.Node().StopTakingWrites();
    auto abandoned =
        std::async(std::launch::async, [&] { return device.Write(node.Request(Command::Identity), kLimit); });
    ASSERT_TRUE(test::WaitUntil([&] { return node.plugged.Node().HeldWrites() == 1; }));
    ASSERT_EQ(abandoned.get().error().kind, ErrorKind::Timeout);

    // The next exchange as the link runs it: queued input discarded, then the request written. The watch takes
    // the abandoned request, and answers it, after that discard, while the new request waits for it.
    device.DiscardQueuedInput();
    auto written =
        std::async(std::launch::async, [&] { return device.Write(node.Request(Command::FirmwareVersion), kLimit); });
    node.plugged.Node().TakeWrites();
    const Status sent = written.get();
    ASSERT_TRUE(sent.ok()) << sent.error().detail;
    const Status answer = node.ReadAnswerTo(Command::FirmwareVersion);
    EXPECT_TRUE(answer.ok()) << "the reply to the abandoned request was taken: " << answer.error().detail;
}

TEST(HidapiTransport, ARequestGivenUpBeforeTheWriterTookItIsNeverSent) {
    OpenedNode node;
    ASSERT_TRUE(node.opened.ok());
    // No time at all: the caller gives up before the writer's thread could take the request.
    const Status given = node.Device().Write(node.Request(Command::Identity), 0ms);
    ASSERT_FALSE(given.ok());
    EXPECT_EQ(given.error().kind, ErrorKind::Timeout);
    const Status sent = node.Device().Write(node.Request(Command::FirmwareVersion), kLimit);
    ASSERT_TRUE(sent.ok()) << sent.error().detail;
    // The writer sends in order, so a request kept would have gone first.
    EXPECT_EQ(node.plugged.Node().WritesTaken(), 1u);
    const Status answer = node.ReadAnswerTo(Command::FirmwareVersion);
    EXPECT_TRUE(answer.ok()) << answer.error().detail;
}

TEST(HidapiTransport, ARemovalEndsAStalledWriteAtOnce) {
    PluggedWatch plugged(DemoWatch());
    HidapiTransport transport;
    DeviceLink link(transport, std::chrono::hours(1));  // only the removal can end the write
    ASSERT_TRUE(link.Connect().ok());
    plugged.Node().StopTakingWrites();
    auto pending = std::async(std::launch::async, [&] {
        std::vector<std::uint8_t> block(link.PayloadSize());
        link.SetCurrentCommand(device::Command::FirmwareVersion);
        return link.ReadBlock(block, 0);
    });
    ASSERT_TRUE(test::WaitUntil([&] { return plugged.Node().HeldWrites() == 1; }));
    const auto start = Clock::now();
    link.Disconnect();  // what the removal handler does
    const auto disconnectTook = Clock::now() - start;
    ASSERT_EQ(pending.wait_for(kMargin), std::future_status::ready);
    EXPECT_LT(disconnectTook, kMargin);
    EXPECT_EQ(pending.get().error().kind, ErrorKind::Removed);
    plugged.Unplug();
}

}  // namespace
}  // namespace zomera::device

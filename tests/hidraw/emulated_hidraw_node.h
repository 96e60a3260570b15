// EmulatedHidrawNode: one /dev/hidrawN answering reads, writes and ioctls as the kernel's hidraw driver does for a
// USB HID interface, with the simulated watch (or nobody) on the far side.
#pragma once

#include <umockdev.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "hidraw/shared_watch.h"

namespace zomera::test {

struct NodeIdentity {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::string name;  // what HIDIOCGRAWNAME answers: the HID_NAME of the device
    std::vector<std::uint8_t> descriptor;
    std::uint8_t reportId = 0;  // 0: the interface's reports carry no report id
};

// umockdev carries read(2), write(2) and ioctl(2) on the node to this handler (on its own thread) but not
// poll(2). The node in the testbed is therefore a link to the far end of a pseudo-terminal whose near end this
// node holds: that end holds one byte per queued input report, so a poll of the node is readable exactly when a
// read finds a report, as on the kernel's node; nothing else is ever written to it, so it is always writable, as
// hidraw is. When the device goes the node closes its end, which hangs every descriptor of the node up: they
// poll POLLERR | POLLHUP from then on, as the kernel's node of a removed device does (a pseudo-terminal adds
// POLLIN). The transport opens the node non-blocking, so a read of an empty queue answers EAGAIN. Writes to a
// watch that stopped taking them wait like a USB transfer the device does not accept: until the watch takes them
// again, the node vanishes (ENODEV) or the kernel's limit passes (ETIMEDOUT).
class EmulatedHidrawNode {
  public:
    static constexpr std::chrono::milliseconds kKernelWriteLimit{5000};  // USB_CTRL_SET_TIMEOUT of usbhid
    static constexpr std::size_t kQueuedReports = 64;                    // the kernel's hidraw buffer

    // `watch` answers the requests written to the node; none: nobody answers (a mouse, a keyboard).
    EmulatedHidrawNode(std::string devnode, NodeIdentity identity, std::shared_ptr<SharedWatch> watch);
    ~EmulatedHidrawNode();
    EmulatedHidrawNode(const EmulatedHidrawNode&) = delete;
    EmulatedHidrawNode& operator=(const EmulatedHidrawNode&) = delete;

    const std::string& Devnode() const { return devnode_; }
    UMockdevIoctlBase* Handler() const { return handler_; }

    // The node exists again at `node` (in the testbed, replacing what is there); descriptors opened before stay
    // dead.
    void Appear(const std::filesystem::path& node);
    // The device is gone: every call on a descriptor opened before fails as on an unplugged device, its poll
    // reports POLLERR | POLLHUP and a held write ends with ENODEV.
    void Vanish();

    // Writes wait (the watch does not take its output reports) until TakeWrites, Vanish or the kernel's limit.
    void StopTakingWrites();
    void TakeWrites();
    // The next write fails with `error` (EPIPE: the watch stalled its endpoint) and reaches nobody.
    void FailNextWrite(int error);
    int HeldWrites() const;
    std::uint64_t WritesTaken() const;

    // Called on umockdev's thread.
    void OnConnected(UMockdevIoctlClient* client);
    void OnVanished(UMockdevIoctlClient* client);
    bool OnIoctl(UMockdevIoctlClient* client);
    bool OnRead(UMockdevIoctlClient* client);
    bool OnWrite(UMockdevIoctlClient* client);

  private:
    struct Pending {
        std::chrono::steady_clock::time_point arrives;
        std::vector<std::uint8_t> report;
    };
    struct HeldWrite {
        UMockdevIoctlClient* client;  // a reference is held until it is completed
        std::chrono::steady_clock::time_point since;
        std::vector<std::uint8_t> bytes;
    };

    bool IsDeadLocked(UMockdevIoctlClient* client) const;
    long TakeLocked(const std::vector<std::uint8_t>& bytes);
    void QueueInputLocked(std::vector<std::uint8_t> report);
    void AwaitSignalledLocked() const;
    void RunClock(std::stop_token stop);

    const std::string devnode_;
    const NodeIdentity identity_;
    const std::shared_ptr<SharedWatch> watch_;
    UMockdevIoctlBase* handler_ = nullptr;

    mutable std::mutex mutex_;
    std::condition_variable_any changed_;
    int signalEnd_ = -1;            // the pseudo-terminal's master: one byte written per report in ready_
    int nodeEnd_ = -1;              // the node's side, held too, to drain a byte per report read
    std::uint64_t generation_ = 0;  // counts appearances; a descriptor belongs to the one it was opened in
    bool present_ = false;
    bool takingWrites_ = true;
    int nextWriteError_ = 0;
    std::uint64_t writesTaken_ = 0;
    std::map<UMockdevIoctlClient*, std::uint64_t> clients_;
    std::deque<std::vector<std::uint8_t>> ready_;
    std::vector<Pending> pending_;
    std::vector<HeldWrite> held_;
    std::jthread clock_;  // moves late replies into the queue and ends writes held past the kernel's limit
};

}  // namespace zomera::test

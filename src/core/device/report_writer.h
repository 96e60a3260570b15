// ReportWriter: the one thread that writes output reports to hidraw nodes, so a caller can stop waiting for a
// write at its time limit or at a cancel while the kernel still holds the write.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "core/common/result.h"

namespace zomera::device {

// The descriptor of an open hidraw node, closed when its last user lets go: a write the writer still carries
// keeps it open after its device has been closed, so the number is never reused under it.
class HidrawNode {
  public:
    explicit HidrawNode(int fd) : fd_(fd) {}
    ~HidrawNode();
    HidrawNode(const HidrawNode&) = delete;
    HidrawNode& operator=(const HidrawNode&) = delete;

    int Fd() const { return fd_; }

  private:
    const int fd_;
};

// hidraw's write(2) blocks until the USB transfer ends (usbhid gives up after 5 s) whatever the open flags, and
// poll(2) always reports a hidraw node writable, so neither can bound a write by the link's limit. The writer
// thread does the blocking write; a caller waits for it with its limit. A write the caller gave up on finishes
// on the writer (the kernel ends it within its own limit, at once on removal) and the next write waits for it;
// one the thread has not yet started when its caller gives up is never sent.
// Thread use: AwaitIdle and Write from the link's exchanging thread (one at a time), Wake from any thread; the
// destructor stops and joins the thread, after the kernel has ended a write it still carries.
class ReportWriter {
  public:
    using Clock = std::chrono::steady_clock;

    ReportWriter();
    ~ReportWriter();
    ReportWriter(const ReportWriter&) = delete;
    ReportWriter& operator=(const ReportWriter&) = delete;

    // Waits until no earlier write is in flight: one given up on may still be in the kernel, and the watch takes
    // reports one after the other. Timeout at `deadline`, Cancelled once `cancelled` is set.
    Status AwaitIdle(Clock::time_point deadline, const std::atomic<bool>& cancelled);
    // Writes `report` to the node, after any earlier write. Timeout when it is not written by `deadline`,
    // Cancelled once `cancelled` is set (a Wake makes the wait look), Removed when the device has gone, Io when
    // the watch refused it (a stalled endpoint) or another failure that the reply's wait will decide.
    Status Write(std::shared_ptr<HidrawNode> node, std::span<const std::uint8_t> report, Clock::time_point deadline,
                 const std::atomic<bool>& cancelled);
    // Makes waiting writers look at their cancel flags again.
    void Wake();

  private:
    struct Job {
        std::shared_ptr<HidrawNode> node;
        std::vector<std::uint8_t> bytes;
        bool started = false;
        bool done = false;
        Status result;
    };

    Status AwaitIdleLocked(std::unique_lock<std::mutex>& lock, Clock::time_point deadline,
                           const std::atomic<bool>& cancelled);
    void Run(std::stop_token stop);

    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::shared_ptr<Job> job_;  // the write in flight or waiting for the thread; guarded by mutex_
    std::jthread thread_;
};

}  // namespace zomera::device

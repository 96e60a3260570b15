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
// on the writer (the kernel ends it within its own limit, at once on removal) and the next write waits for it.
// Thread use: Write from the link's exchanging thread (one at a time), Wake from any thread; the destructor
// stops and joins the thread, after the kernel has ended a write it still carries.
class ReportWriter {
  public:
    ReportWriter();
    ~ReportWriter();
    ReportWriter(const ReportWriter&) = delete;
    ReportWriter& operator=(const ReportWriter&) = delete;

    // Writes `report` to the node. Timeout when the writer does not get it written within `limit`, Cancelled
    // once `cancelled` is set (a Wake makes the wait look), Removed when the node has gone.
    Status Write(std::shared_ptr<HidrawNode> node, std::span<const std::uint8_t> report,
                 std::chrono::milliseconds limit, const std::atomic<bool>& cancelled);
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

    void Run(std::stop_token stop);

    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::shared_ptr<Job> job_;  // the write in flight or waiting for the thread; guarded by mutex_
    std::jthread thread_;
};

}  // namespace zomera::device

// Reads and writes on a hidraw node. Without numbered reports the kernel takes a write as the report id byte 0
// followed by the report and hands out a read as the report bytes alone; the link's buffers keep Windows' shape
// (byte 0 = report id 0), so a read lands at byte 1.
#include "core/device/hidraw_device.h"

#include <fcntl.h>
#include <linux/hidraw.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "core/device/hidapi_transport.h"
#include "core/device/report_descriptor.h"

namespace zomera::device {
namespace {

using Clock = std::chrono::steady_clock;

// Bounds the loop that drops stale input reports; the kernel queues at most 64 per reader.
constexpr int kMaxStaleReports = 64;

Error Removed() {
    return Error{ErrorKind::Removed, "the watch was removed"};
}

Error SystemError(const char* what) {
    return Error{ErrorKind::Io, std::string(what) + ": " + std::strerror(errno)};
}

// Milliseconds left until `deadline`, rounded up so a wait never ends just short of it.
int MillisecondsUntil(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 1 << 30));
}

class HidrawDevice : public HidDevice {
  public:
    HidrawDevice(std::shared_ptr<HidrawNode> node, int wakeFd, ReportLengths lengths, ReportWriter& writer)
        : node_(std::move(node)), wakeFd_(wakeFd), lengths_(lengths), writer_(writer) {}
    ~HidrawDevice() override { close(wakeFd_); }

    Result<ReportLengths> Lengths() override { return lengths_; }

    Status Write(std::span<const std::uint8_t> report, std::chrono::milliseconds limit) override {
        if (cancelled_.load()) return Error{ErrorKind::Cancelled, "transfer cancelled"};
        const auto deadline = Clock::now() + limit;
        // A write given up on earlier may still be in the kernel; the watch's reply to it can come while this one
        // waits, after the link's discard. Dropped here, so it is never read as the answer to this request.
        if (Status idle = writer_.AwaitIdle(deadline, cancelled_); !idle) return idle;
        DiscardQueuedInput();
        return writer_.Write(node_, report, deadline, cancelled_);
    }

    Result<std::size_t> Read(std::span<std::uint8_t> report, std::chrono::milliseconds limit) override {
        if (report.size() < 2) return Error{ErrorKind::Io, "no room for a report"};
        const auto deadline = Clock::now() + limit;
        for (;;) {
            if (cancelled_.load()) return Error{ErrorKind::Cancelled, "transfer cancelled"};
            pollfd waits[2] = {{node_->Fd(), POLLIN, 0}, {wakeFd_, POLLIN, 0}};
            const int ready = poll(waits, 2, MillisecondsUntil(deadline));
            if (ready < 0) {
                if (errno == EINTR) continue;  // a handled signal: wait again within the same limit
                return SystemError("poll failed");
            }
            if (waits[1].revents != 0) return Error{ErrorKind::Cancelled, "transfer cancelled"};
            if ((waits[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return Removed();
            if ((waits[0].revents & POLLIN) != 0) {
                const ssize_t got = read(node_->Fd(), report.data() + 1, report.size() - 1);
                if (got > 0) {
                    report[0] = 0;
                    return static_cast<std::size_t>(got) + 1;
                }
                if (got < 0 && (errno == EIO || errno == ENODEV)) return Removed();
                if (got == 0 || (errno != EAGAIN && errno != EINTR)) return SystemError("read failed");
                continue;  // the report went elsewhere, or a signal came: wait again
            }
            if (ready == 0 && Clock::now() >= deadline)
                return Error{ErrorKind::Timeout, "no reply within " + std::to_string(limit.count()) + " ms"};
        }
    }

    void DiscardQueuedInput() override {
        std::vector<std::uint8_t> stale(std::max<std::size_t>(lengths_.input, 2));
        for (int i = 0; i < kMaxStaleReports; ++i) {
            pollfd queued{node_->Fd(), POLLIN, 0};
            if (poll(&queued, 1, 0) != 1 || (queued.revents & POLLIN) == 0) break;
            if (read(node_->Fd(), stale.data(), stale.size()) <= 0) break;
        }
    }

    bool IsRemoved() const override {
        // The kernel marks the descriptor of a removed hidraw device with POLLERR | POLLHUP, also where its node
        // stays in /dev (a static /dev, a container given the node).
        pollfd state{node_->Fd(), 0, 0};
        return poll(&state, 1, 0) == 1 && (state.revents & (POLLERR | POLLHUP)) != 0;
    }

    void Cancel() override {
        cancelled_.store(true);
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto woken = write(wakeFd_, &one, sizeof one);
        writer_.Wake();
    }

  private:
    const std::shared_ptr<HidrawNode> node_;
    const int wakeFd_;  // an eventfd, readable once cancelled: ends a poll at once
    const ReportLengths lengths_;
    ReportWriter& writer_;
    std::atomic<bool> cancelled_{false};
};

Result<std::vector<std::uint8_t>> NodeDescriptor(int fd) {
    int size = 0;
    if (ioctl(fd, HIDIOCGRDESCSIZE, &size) < 0) return SystemError("not a hidraw node");
    if (size < 1 || size > HID_MAX_DESCRIPTOR_SIZE)
        return Error{ErrorKind::BadReply, "report descriptor of " + std::to_string(size) + " bytes"};
    auto descriptor = std::make_unique<hidraw_report_descriptor>();
    descriptor->size = static_cast<__u32>(size);
    if (ioctl(fd, HIDIOCGRDESC, descriptor.get()) < 0) return SystemError("cannot read the report descriptor");
    return std::vector<std::uint8_t>(descriptor->value, descriptor->value + size);
}

}  // namespace

Result<std::unique_ptr<HidDevice>> OpenHidrawDevice(const std::string& path, std::optional<CollectionUsage> usage,
                                                    ReportWriter& writer) {
    // O_NOCTTY: whatever the node turns out to be, opening it never gives the process a controlling terminal.
    const int fd = open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == EACCES || errno == EPERM) return Error{ErrorKind::Permission, kPermissionHint};
        if (errno == ENOENT || errno == ENODEV || errno == ENXIO) return Removed();
        return SystemError("cannot open the node");
    }
    auto node = std::make_shared<HidrawNode>(fd);
    auto descriptor = NodeDescriptor(fd);
    if (!descriptor) return descriptor.error();
    auto collections = ParseReportDescriptor(*descriptor);
    if (!collections) return collections.error().WithContext("report descriptor");
    if (collections->empty()) return Error{ErrorKind::BadReply, "report descriptor has no collection"};
    const CollectionReports* chosen = &collections->front();
    if (usage)
        for (const auto& collection : *collections)
            if (collection.usagePage == usage->first && collection.usage == usage->second) {
                chosen = &collection;
                break;
            }
    if (chosen->numberedReports)
        return Error{ErrorKind::BadReply,
                     "the interface uses numbered reports (report ids); the watch's frames travel only in reports "
                     "without one"};
    const int wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd < 0) return SystemError("cannot make an eventfd");
    return std::unique_ptr<HidDevice>(std::make_unique<HidrawDevice>(std::move(node), wakeFd, chosen->lengths, writer));
}

}  // namespace zomera::device

// The report writer's thread and the wait of a caller with its time limit.
#include "core/device/report_writer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace zomera::device {
namespace {

// One write(2) of a whole report; hidraw takes a report whole or not at all.
Status WriteReport(int fd, std::span<const std::uint8_t> bytes) {
    for (;;) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written == static_cast<ssize_t>(bytes.size())) return {};
        if (written >= 0)
            return Error{ErrorKind::Io, "the watch took " + std::to_string(written) + " of " +
                                            std::to_string(bytes.size()) + " bytes"};
        switch (errno) {
            case EINTR:
                continue;
            // Only these say the device has gone. EIO and EPIPE (the watch stalled its endpoint) come from a watch
            // still plugged in as well; the wait for the reply, which sees a removed device, decides those.
            case ENODEV:
            case ESHUTDOWN:
            case ENXIO:
                return Error{ErrorKind::Removed, "the watch was removed"};
            case EPIPE:
                return Error{ErrorKind::Io, "the watch refused the report (its endpoint stalled)"};
            case ETIMEDOUT:
                return Error{ErrorKind::Timeout, "the watch did not take the report within the kernel's limit"};
            default:
                return Error{ErrorKind::Io, std::string("write failed: ") + std::strerror(errno)};
        }
    }
}

}  // namespace

HidrawNode::~HidrawNode() {
    close(fd_);
}

ReportWriter::ReportWriter() : thread_([this](std::stop_token stop) { Run(stop); }) {}

ReportWriter::~ReportWriter() {
    thread_.request_stop();
    thread_.join();
}

void ReportWriter::Wake() {
    std::lock_guard lock(mutex_);
    changed_.notify_all();
}

Status ReportWriter::AwaitIdleLocked(std::unique_lock<std::mutex>& lock, Clock::time_point deadline,
                                     const std::atomic<bool>& cancelled) {
    if (!changed_.wait_until(lock, deadline, [&] { return !job_ || cancelled.load(); }))
        return Error{ErrorKind::Timeout, "the watch was still taking an earlier request when the time limit ran out"};
    if (cancelled.load()) return Error{ErrorKind::Cancelled, "transfer cancelled"};
    return {};
}

Status ReportWriter::AwaitIdle(Clock::time_point deadline, const std::atomic<bool>& cancelled) {
    std::unique_lock lock(mutex_);
    return AwaitIdleLocked(lock, deadline, cancelled);
}

Status ReportWriter::Write(std::shared_ptr<HidrawNode> node, std::span<const std::uint8_t> report,
                           Clock::time_point deadline, const std::atomic<bool>& cancelled) {
    std::unique_lock lock(mutex_);
    if (Status idle = AwaitIdleLocked(lock, deadline, cancelled); !idle) return idle;
    auto job = std::make_shared<Job>();
    job->node = std::move(node);
    job->bytes.assign(report.begin(), report.end());
    job_ = job;
    changed_.notify_all();
    // No wait once the time is up: the lock stays held, so the thread cannot take the request meanwhile.
    while (!job->done && !cancelled.load() && Clock::now() < deadline) changed_.wait_until(lock, deadline);
    if (job->done) return job->result;
    // A request its caller gave up on before the thread took it is withdrawn: sent later, its reply could be taken
    // for the answer to the next request.
    if (!job->started) {
        job_.reset();
        changed_.notify_all();
    }
    if (cancelled.load()) return Error{ErrorKind::Cancelled, "transfer cancelled"};
    return Error{ErrorKind::Timeout, "the watch did not take the request in time"};
}

void ReportWriter::Run(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, stop, [this] { return job_ && !job_->started; });
        if (!job_ || job_->started) return;  // stop requested and nothing to write
        const std::shared_ptr<Job> job = job_;
        job->started = true;
        lock.unlock();
        Status result = WriteReport(job->node->Fd(), job->bytes);
        lock.lock();
        job->result = std::move(result);
        job->done = true;
        job_.reset();
        changed_.notify_all();
    }
}

}  // namespace zomera::device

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
            case ENODEV:
            case EIO:
            case ESHUTDOWN:
            case EPIPE:
            case ENXIO:
                return Error{ErrorKind::Removed, "the watch was removed"};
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

Status ReportWriter::Write(std::shared_ptr<HidrawNode> node, std::span<const std::uint8_t> report,
                           std::chrono::milliseconds limit, const std::atomic<bool>& cancelled) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const Error timeout{ErrorKind::Timeout,
                        "the watch did not take the request within " + std::to_string(limit.count()) + " ms"};
    std::unique_lock lock(mutex_);
    // A write given up on earlier may still be in the kernel; the watch takes reports one after the other.
    if (!changed_.wait_until(lock, deadline, [&] { return !job_ || cancelled.load(); })) return timeout;
    if (cancelled.load()) return Error{ErrorKind::Cancelled, "transfer cancelled"};
    auto job = std::make_shared<Job>();
    job->node = std::move(node);
    job->bytes.assign(report.begin(), report.end());
    job_ = job;
    changed_.notify_all();
    if (!changed_.wait_until(lock, deadline, [&] { return job->done || cancelled.load(); })) return timeout;
    if (job->done) return job->result;
    return Error{ErrorKind::Cancelled, "transfer cancelled"};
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

// The connection monitor's loop and its removal handler.
#include "core/device/connection_monitor.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <string>

namespace zomera::device {
namespace {

bool SamePathIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

ConnectionMonitor::ConnectionMonitor(DeviceLink& link, std::atomic<bool>& connected,
                                     std::chrono::milliseconds pollInterval)
    : link_(link), connected_(connected), pollInterval_(pollInterval) {}

ConnectionMonitor::~ConnectionMonitor() {
    Stop();
}

void ConnectionMonitor::Start() {
    if (thread_.joinable()) return;
    thread_ = std::jthread([this](std::stop_token stop) { Run(stop); });
    RequestPass();
}

void ConnectionMonitor::Stop() {
    if (!thread_.joinable()) return;
    thread_.request_stop();  // also cancels a Connect in flight through its stop token
    thread_.join();
}

void ConnectionMonitor::RequestPass() {
    {
        std::lock_guard lock(mutex_);
        passRequested_ = true;
    }
    passRequestedChanged_.notify_one();
}

bool ConnectionMonitor::WaitForPassRequest(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    const bool requested = passRequestedChanged_.wait_for(lock, stop, pollInterval_, [this] { return passRequested_; });
    passRequested_ = false;
    return requested;
}

void ConnectionMonitor::Run(std::stop_token stop) {
    bool searching = true;
    while (!stop.stop_requested()) {
        // While searching, a requested pass and the poll interval passing are alike. While connected, the interval
        // passing only checks that the system does not report the open device removed, for systems that send no
        // removal events (containers, sandboxes).
        const bool woken = WaitForPassRequest(stop);
        if (stop.stop_requested()) break;
        if (!searching && !woken && link_.IsConnected()) {
            link_.CheckPresence();
            continue;
        }
        Status connected = ConnectOnce(stop);
        searching = !connected.ok();
        connected_.store(!searching);
        {
            std::lock_guard lock(mutex_);
            ++attempts_;
            lastFailure_ = searching ? std::optional<Error>(connected.error()) : std::nullopt;
        }
        passDone_.notify_all();
    }
}

Status ConnectionMonitor::ConnectOnce(std::stop_token stop) {
    // Nothing may leave this thread: an exception here would end the process. A failure to allocate what a
    // watch's answers ask for is a failed connection like any other.
    try {
        return link_.Connect(stop);
    } catch (const std::exception& failure) {
        return Error{ErrorKind::BadReply, std::string("cannot connect: ") + failure.what()};
    }
}

bool ConnectionMonitor::WaitFirstPass(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return passDone_.wait_for(lock, limit, [this] { return attempts_.load() > 0; });
}

Status ConnectionMonitor::WaitConnected(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::unique_lock lock(mutex_);
    if (!passDone_.wait_until(lock, deadline, [this] { return attempts_.load() > 0; }))
        return Error{ErrorKind::Timeout, "the connection monitor made no attempt within " +
                                             std::to_string(limit.count()) + " ms (not started?)"};
    passDone_.wait_until(lock, deadline, [this] { return connected_.load(); });
    if (connected_.load()) return {};
    return lastFailure_.value_or(Error{ErrorKind::Removed, "no supported watch present"});
}

void ConnectionMonitor::OnDeviceRemoved(const std::string& path) {
    if (!SamePathIgnoringCase(path, link_.DevicePath())) return;
    // Disconnect even while the flag still reads 0: the monitor may have just connected and not yet set it, and a
    // link left open on a removed watch would look connected until the next exchange failed.
    link_.Disconnect();
    connected_.store(false);
    RequestPass();
}

}  // namespace zomera::device

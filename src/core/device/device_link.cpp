// The device link: finding, opening and verifying the watch, and carrying one request and one reply at a time.
#include "core/device/device_link.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/common/byte_reader.h"

namespace zomera::device {

DeviceLink::DeviceLink(HidTransport& transport, std::chrono::milliseconds transferLimit)
    : transport_(transport), transferLimit_(transferLimit) {}

DeviceLink::~DeviceLink() {
    Disconnect();
}

void DeviceLink::SetDevicePath(const std::string& path) {
    std::lock_guard lock(stateMutex_);
    devicePath_ = path;
}

std::string DeviceLink::DevicePath() const {
    std::lock_guard lock(stateMutex_);
    return devicePath_;
}

std::uint64_t DeviceLink::ConnectionNumber() const {
    std::lock_guard lock(stateMutex_);
    return deviceGeneration_;
}

DeviceIdentity DeviceLink::Identity() const {
    std::lock_guard lock(stateMutex_);
    return identity_;
}

std::size_t DeviceLink::ReportLength() const {
    std::lock_guard lock(stateMutex_);
    return reportLength_;
}

std::size_t DeviceLink::PayloadSize() const {
    return PayloadSizeFor(ReportLength());
}

void DeviceLink::SetRemovalObserver(RemovalCallback observer) {
    std::lock_guard lock(stateMutex_);
    removalObserver_ = std::move(observer);
}

Result<std::optional<DeviceLock>> DeviceLink::LockInterface(const std::string& path) {
    const auto key = transport_.LockKey(path);
    if (!key) return std::optional<DeviceLock>{};
    auto lock = DeviceLock::Acquire(*key);
    if (lock) return std::optional<DeviceLock>{std::move(*lock)};
    // "the watch is in use by zomera (process 1234)" is the whole story; a lock folder refused needs the path.
    if (lock.error().kind == ErrorKind::Busy) return lock.error();
    return lock.error().WithContext("cannot lock " + path);
}

Result<DeviceLink::Opened> DeviceLink::FindAndOpen() {
    std::optional<Error> lastFailure;
    for (const HidInterfaceInfo& info : transport_.Enumerate()) {
        SetDevicePath(info.path);
        if (!info.attributes) continue;
        const auto row =
            FindSupportedDevice(info.attributes->vendorId, info.attributes->productId, info.attributes->version);
        if (!row) continue;
        auto lock = LockInterface(info.path);
        if (!lock) {
            lastFailure = lock.error();
            continue;
        }
        auto device = transport_.Open(info.path);
        if (!device) {
            lastFailure = device.error().WithContext("cannot open " + info.path);
            continue;
        }
        const auto lengths = (*device)->Lengths();
        if (!lengths) {
            lastFailure = lengths.error().WithContext("cannot read the report lengths of " + info.path);
            continue;
        }
        if (lengths->input != lengths->output) {
            lastFailure = Error{ErrorKind::BadReply, info.path + ": input and output reports differ in length"};
            continue;
        }
        if (lengths->input > kMaxReportLength || !CanCarryFrame(lengths->input)) {
            lastFailure = Error{ErrorKind::BadReply, info.path + ": reports of " + std::to_string(lengths->input) +
                                                         " bytes cannot carry a command frame"};
            continue;
        }
        return Opened{std::move(*lock), std::move(*device), *row, lengths->input};
    }
    if (lastFailure) return *lastFailure;
    return Error{ErrorKind::Removed, "no supported watch present"};
}

Status DeviceLink::Connect(std::stop_token stop) {
    if (connected_.load()) return {};
    // A worker still finishing a transfer on the previous connection holds this; try again on the next pass.
    auto transfer = TryLockTransfer();
    if (!transfer.owns_lock()) return Error{ErrorKind::Cancelled, "a transfer is still ending"};
    if (stop.stop_requested()) return Error{ErrorKind::Cancelled, "stopping"};

    std::uint64_t epoch;
    {
        std::lock_guard lock(stateMutex_);
        epoch = disconnectEpoch_;
    }
    auto opened = FindAndOpen();
    if (!opened) return opened.error();

    std::lock_guard exchange(exchangeMutex_);
    {
        std::lock_guard lock(stateMutex_);
        if (disconnectEpoch_ != epoch) return Error{ErrorKind::Cancelled, "disconnected while connecting"};
        device_ = std::move(opened->device);
        lock_ = std::move(opened->lock);
        ++deviceGeneration_;
        identity_ = opened->identity;
        reportLength_ = opened->reportLength;
        frame_.emplace(reportLength_);
        // Byte 0 (the report id) is 0 and never changes; the reserved byte and the tail stay zero as well.
        request_.assign(reportLength_, 0);
        response_.assign(reportLength_, 0);
        connected_.store(true);
    }
    std::stop_callback cancelOnStop(stop, [this] {
        std::lock_guard lock(stateMutex_);
        if (device_) device_->Cancel();
    });
    Status verified = VerifyIdentity();
    if (!verified) {
        connected_.store(false);
        ReleaseDevice();
        return verified.error().WithContext("identity check failed");
    }
    return {};
}

Status DeviceLink::VerifyIdentity() {
    DeviceIdentity expected;
    {
        std::lock_guard lock(stateMutex_);
        expected = identity_;
    }
    if (expected.modelIndex == 0) return {};
    const std::size_t payloadSize = frame_->PayloadSize();
    if (payloadSize < kIdentityBytes)
        return Error{ErrorKind::BadReply,
                     "payload of " + std::to_string(payloadSize) + " bytes cannot hold the identity record"};
    std::vector<std::uint8_t> reply(payloadSize, 0);
    currentCommand_ = Command::Identity;
    bool deviceGone = false;
    Status read = ReadBlockLocked(reply, 0, deviceGone);
    if (!read) return read;
    const auto bytes = expected.ToBytes();
    if (!std::equal(bytes.begin(), bytes.end(), reply.begin()))
        return Error{ErrorKind::BadReply, "the watch names another model"};
    return {};
}

void DeviceLink::Disconnect() {
    connected_.store(false);
    std::uint64_t cancelled;
    {
        std::lock_guard lock(stateMutex_);
        ++disconnectEpoch_;
        cancelled = deviceGeneration_;
        if (device_) device_->Cancel();
    }
    std::lock_guard exchange(exchangeMutex_);
    // A Connect that began after the cancel may have taken the exchange lock first and installed a new device;
    // that one is verified and stays. The generation is read under the exchange lock, as it is written. A Connect
    // that installed the cancelled device may have set the flag again after the first store: the link is not
    // connected once its device is gone.
    if (deviceGeneration_ == cancelled) {
        connected_.store(false);
        ReleaseDevice();
    }
}

void DeviceLink::CheckPresence() {
    if (!connected_.load()) return;
    bool removed;
    {
        // The device is replaced only under this lock too, so it stays open while it is asked.
        std::lock_guard lock(stateMutex_);
        removed = device_ && device_->IsRemoved();
    }
    if (removed && connected_.load()) ReportRemoval(true);
}

void DeviceLink::ReleaseDevice() {
    // Declared first, so the lock goes only after the device has closed: the next holder never finds it open.
    std::optional<DeviceLock> unlocking;
    std::unique_ptr<HidDevice> closing;
    {
        std::lock_guard lock(stateMutex_);
        closing = std::move(device_);
        unlocking = std::exchange(lock_, std::nullopt);
        identity_ = {};
        reportLength_ = 0;
    }
    frame_.reset();
    request_ = {};
    response_ = {};
}

void DeviceLink::SetCurrentCommand(Command command) {
    std::lock_guard exchange(exchangeMutex_);
    if (connected_.load()) currentCommand_ = command;
}

Status DeviceLink::ExchangeLocked(bool& deviceGone) {
    static const Error kNotConnected{ErrorKind::Removed, "watch not connected"};
    if (!connected_.load() || !device_) return kNotConnected;
    frame_->Seal(request_, currentCommand_);
    device_->DiscardQueuedInput();
    Status written = device_->Write(request_, transferLimit_);
    if (!written) {
        // A write cut short by Disconnect ends on the removal path, as a read cut short does.
        if (!connected_.load()) return Error{ErrorKind::Removed, "watch removed during the exchange"};
        deviceGone = written.error().kind == ErrorKind::Removed;
        // A write refused outright (not a time-out, removal or cancel) still lets the read decide the result.
        if (written.error().kind != ErrorKind::Io) return written.error().WithContext("sending the request");
    }
    if (!connected_.load()) return kNotConnected;
    auto received = device_->Read(response_, transferLimit_);
    if (!connected_.load()) return Error{ErrorKind::Removed, "watch removed during the exchange"};
    if (!received) {
        deviceGone = received.error().kind == ErrorKind::Removed;
        return received.error().WithContext("waiting for the reply");
    }
    return frame_->Validate(response_, *received, currentCommand_);
}

void DeviceLink::ReportRemoval(bool deviceGone) {
    if (!deviceGone) return;
    RemovalCallback observer;
    std::string path;
    {
        std::lock_guard lock(stateMutex_);
        observer = removalObserver_;
        path = devicePath_;
    }
    if (observer) observer(path);
}

Status DeviceLink::ReadBlockLocked(std::span<std::uint8_t> destination, std::uint32_t index, bool& deviceGone) {
    if (!connected_.load() || !frame_) return Error{ErrorKind::Removed, "watch not connected"};
    const std::size_t payloadSize = frame_->PayloadSize();
    if (destination.size() < payloadSize) return Error{ErrorKind::Io, "destination smaller than one block"};
    std::fill_n(request_.begin() + CommandFrame::kPayload, payloadSize, 0);
    request_[CommandFrame::kOpeningFlag] = 0;
    StoreU32Le(request_, CommandFrame::kBlockIndex, index);
    Status exchanged = ExchangeLocked(deviceGone);
    if (!exchanged) return exchanged;
    if (U32LeAt(response_, CommandFrame::kBlockIndex) != index)
        return Error{ErrorKind::BadReply, "reply echoes another block index"};
    std::copy_n(response_.begin() + CommandFrame::kPayload, payloadSize, destination.begin());
    return {};
}

Status DeviceLink::ReadBlock(std::span<std::uint8_t> destination, std::uint32_t index, std::stop_token stop) {
    // Before the exchange lock, so that lock is given up before the end of a callback running on another thread
    // (Disconnect takes it) is awaited.
    std::stop_callback disconnectOnStop(stop, [this] { Disconnect(); });
    bool deviceGone = false;
    Status result;
    {
        std::lock_guard exchange(exchangeMutex_);
        result = ReadBlockLocked(destination, index, deviceGone);
    }
    ReportRemoval(deviceGone);
    return result;
}

Status DeviceLink::WriteBlock(std::span<const std::uint8_t> data, std::uint32_t index) {
    bool deviceGone = false;
    Status result;
    {
        std::lock_guard exchange(exchangeMutex_);
        if (!connected_.load() || !frame_) return Error{ErrorKind::Removed, "watch not connected"};
        const std::size_t payloadSize = frame_->PayloadSize();
        const std::size_t carried = std::min(data.size(), payloadSize);
        std::copy_n(data.begin(), carried, request_.begin() + CommandFrame::kPayload);
        std::fill_n(request_.begin() + CommandFrame::kPayload + carried, payloadSize - carried, 0);
        request_[CommandFrame::kOpeningFlag] = 0;
        StoreU32Le(request_, CommandFrame::kBlockIndex, index);
        result = ExchangeLocked(deviceGone);
        if (result && U32LeAt(response_, CommandFrame::kBlockIndex) != index)
            result = Error{ErrorKind::BadReply, "reply echoes another block index"};
    }
    ReportRemoval(deviceGone);
    return result;
}

Result<std::uint32_t> DeviceLink::OpeningRequest(Command command, std::uint32_t index,
                                                 std::optional<std::uint32_t> word0) {
    bool deviceGone = false;
    Result<std::uint32_t> result = Error{ErrorKind::Removed, "watch not connected"};
    {
        std::lock_guard exchange(exchangeMutex_);
        if (!connected_.load() || !frame_) return result;
        currentCommand_ = command;
        request_[CommandFrame::kOpeningFlag] = 1;
        StoreU32Le(request_, CommandFrame::kBlockIndex, index);
        if (word0) StoreU32Le(request_, CommandFrame::kPayload, *word0);
        Status exchanged = ExchangeLocked(deviceGone);
        if (exchanged)
            result = *U32LeAt(response_, CommandFrame::kPayload);
        else
            result = exchanged.error();
    }
    ReportRemoval(deviceGone);
    return result;
}

}  // namespace zomera::device

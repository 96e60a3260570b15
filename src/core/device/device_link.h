// DeviceLink: the one link to the watch: discovery, identity check and the frame operations over HidTransport.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

#include "core/common/result.h"
#include "core/device/command_frame.h"
#include "core/device/commands.h"
#include "core/device/device_identity.h"
#include "core/device/device_lock.h"
#include "core/device/hid_transport.h"

namespace zomera::device {

// Thread use: Connect runs on the connection monitor's thread, Disconnect on the window (or removal) thread,
// exchanges on page workers and the window thread. One exchange lock keeps two exchanges from overlapping;
// Disconnect clears the connected flag and cancels the pending transfer before it takes that lock, so it never
// waits out a time limit and never releases a buffer that an exchange is using.
class DeviceLink {
  public:
    static constexpr std::chrono::milliseconds kTransferLimit{3000};  // per direction, as the watch expects

    explicit DeviceLink(HidTransport& transport, std::chrono::milliseconds transferLimit = kTransferLimit);
    ~DeviceLink();
    DeviceLink(const DeviceLink&) = delete;
    DeviceLink& operator=(const DeviceLink&) = delete;

    // Opens the first present interface that matches the supported device table and has equal input and output
    // report lengths able to carry a frame, then checks its identity. Ok at once when already connected.
    // Before opening an interface it takes the device lock the transport names for it, without waiting, and holds
    // it until the device is released; an interface another process holds fails with Busy, naming the holder.
    // A stop request on `stop` cancels the identity query in flight.
    Status Connect(std::stop_token stop = {});
    // Closes the device and frees the buffers; keeps the device path. Safe when already disconnected.
    void Disconnect();
    bool IsConnected() const { return connected_.load(); }

    // Makes `command` the one that ReadBlock and WriteBlock send. Does nothing while disconnected.
    void SetCurrentCommand(Command command);
    // Sends an all-zero payload with `index`; on a reply echoing `index`, copies its P payload bytes to
    // `destination` (which must hold P bytes). Leaves `destination` untouched on failure.
    // A stop request on `stop` disconnects the link (a cancelled device carries no further exchange; the
    // connection monitor connects again), so the read in flight ends at once.
    Status ReadBlock(std::span<std::uint8_t> destination, std::uint32_t index, std::stop_token stop = {});
    // Sends P bytes of `data` (bytes past its end travel as zeros) with `index`; the reply must echo `index`.
    Status WriteBlock(std::span<const std::uint8_t> data, std::uint32_t index);
    // The opening request of a transfer: opening flag 1, `index`, payload word 0 = `word0` when given; payload
    // bytes beyond word 0 keep what the previous request carried. Returns the reply's payload word 0; the echoed
    // index is not compared.
    Result<std::uint32_t> OpeningRequest(Command command, std::uint32_t index, std::optional<std::uint32_t> word0);

    DeviceIdentity Identity() const;
    std::size_t ReportLength() const;
    std::size_t PayloadSize() const;
    // The interface path Connect examined last; after a successful Connect, the open device's path.
    std::string DevicePath() const;
    // Counts the devices Connect has opened: a new value means a new connection, even one whose caller never saw
    // the connected flag drop in between.
    std::uint64_t ConnectionNumber() const;

    // Called, with no lock held, on the exchanging thread when a transfer finds the device gone, and on the
    // monitor's thread when CheckPresence does; set it before the link is used. It stands in for a removal
    // notification where the system sends none.
    void SetRemovalObserver(RemovalCallback observer);
    // While connected, asks the open device whether the system reports it removed (no exchange with the watch,
    // no wait) and reports it to the removal observer when it does.
    void CheckPresence();

    // Held by whoever runs a whole transfer (opening request and its blocks), so no other caller's exchange falls
    // between them. Disconnect never takes it; Connect only tries it.
    std::unique_lock<std::mutex> LockTransfer() { return std::unique_lock(transferMutex_); }
    std::unique_lock<std::mutex> TryLockTransfer() { return std::unique_lock(transferMutex_, std::try_to_lock); }

  private:
    struct Opened {
        // First, so that it goes last: a watch given up is closed before another process may take it.
        std::optional<DeviceLock> lock;  // none when the transport names no lock
        std::unique_ptr<HidDevice> device;
        DeviceIdentity identity;
        std::size_t reportLength = 0;
    };

    Result<std::optional<DeviceLock>> LockInterface(const std::string& path);
    Result<Opened> FindAndOpen();
    Status VerifyIdentity();
    void ReleaseDevice();
    // Sends the sealed request and validates the reply; the exchange lock is held. Sets `deviceGone` when the
    // transport reports the device removed.
    Status ExchangeLocked(bool& deviceGone);
    Status RunExchange();
    Status ReadBlockLocked(std::span<std::uint8_t> destination, std::uint32_t index, bool& deviceGone);
    void ReportRemoval(bool deviceGone);
    void SetDevicePath(const std::string& path);

    HidTransport& transport_;
    const std::chrono::milliseconds transferLimit_;
    std::atomic<bool> connected_{false};

    // Guards identity_, reportLength_, devicePath_, removalObserver_, the device_ pointer's replacement (together
    // with exchangeMutex_) and disconnectEpoch_. Held only for short moments, never across I/O.
    mutable std::mutex stateMutex_;
    DeviceIdentity identity_;
    std::size_t reportLength_ = 0;
    std::string devicePath_;
    RemovalCallback removalObserver_;
    std::uint64_t disconnectEpoch_ = 0;  // counts Disconnect calls, so a Connect racing one gives up
    // Counts the devices Connect installed (written under both locks), so a Disconnect releases only the device
    // it cancelled and never one that a Connect starting after it installed.
    std::uint64_t deviceGeneration_ = 0;

    // Guards the buffers, the current command and the I/O on device_.
    std::mutex exchangeMutex_;
    std::unique_ptr<HidDevice> device_;
    std::optional<DeviceLock> lock_;  // replaced with device_ (under stateMutex_ too); freed after it closes
    std::optional<CommandFrame> frame_;
    std::vector<std::uint8_t> request_;
    std::vector<std::uint8_t> response_;
    Command currentCommand_{};  // code 0, no command, until one is set

    std::mutex transferMutex_;
};

}  // namespace zomera::device

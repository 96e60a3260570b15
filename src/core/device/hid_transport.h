// HidTransport: what the device link needs of the platform's HID services (the hidapi watch or the simulator).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/common/result.h"

namespace zomera::device {

struct HidAttributes {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::uint16_t version = 0;  // the USB device release number
};

// One present HID interface as enumeration found it.
struct HidInterfaceInfo {
    std::string path;
    std::optional<HidAttributes> attributes;  // nullopt when the system could not read them
    std::uint16_t usagePage = 0;              // the top-level collection the interface was listed for
    std::uint16_t usage = 0;
};

// The longest report a HID interface can have, counted as below: a report count is at most 16 bits of bytes.
constexpr std::size_t kMaxReportLength = 65536;

// Report byte lengths counted like the Windows HID capabilities: data bytes + 1 report-ID byte, 0 for none.
struct ReportLengths {
    std::size_t input = 0;
    std::size_t output = 0;
    std::size_t feature = 0;
};

// An open interface. Read, Write and DiscardQueuedInput are called by one thread at a time (the link holds its
// exchange lock); IsRemoved and Cancel may be called from any thread at any time.
class HidDevice {
  public:
    virtual ~HidDevice() = default;

    virtual Result<ReportLengths> Lengths() = 0;
    // Writes one report of the output length; byte 0 is the report id.
    virtual Status Write(std::span<const std::uint8_t> report, std::chrono::milliseconds limit) = 0;
    // Reads one input report into `report` (byte 0 = report id, 0 for unnumbered reports); returns the byte count
    // as Windows counts it (report id included). Timeout when nothing arrives within `limit`, Removed when the
    // device has gone, Cancelled after Cancel.
    virtual Result<std::size_t> Read(std::span<std::uint8_t> report, std::chrono::milliseconds limit) = 0;
    // Drops input reports already queued, so a late reply is never taken for the answer to the next request.
    virtual void DiscardQueuedInput() = 0;
    // Whether the system reports the device removed, without an exchange with the watch and without waiting;
    // cheap enough to ask once a second. A device that cannot tell answers false.
    virtual bool IsRemoved() const { return false; }
    // Ends a pending Read or Write at once and makes every later one fail; the device is about to be closed.
    virtual void Cancel() = 0;
};

// Keeps a removal watch alive; destroying it stops the notifications.
class RemovalWatch {
  public:
    virtual ~RemovalWatch() = default;
};

using RemovalCallback = std::function<void(const std::string& path)>;

class HidTransport {
  public:
    virtual ~HidTransport() = default;

    // Every present HID interface, each path once, in the system's order.
    virtual std::vector<HidInterfaceInfo> Enumerate() = 0;
    // Opens a path for reading and writing; Permission when the node is not ours to open.
    virtual Result<std::unique_ptr<HidDevice>> Open(const std::string& path) = 0;
    // The interface's HID report descriptor, to show what the tool sees of an unrecognised watch.
    virtual Result<std::vector<std::uint8_t>> ReportDescriptor(const std::string& path) = 0;
    // Calls `onRemoved` with the path of each HID interface that goes away, on a thread of the transport's own.
    // A transport that cannot watch returns a watch that never calls.
    virtual std::unique_ptr<RemovalWatch> WatchRemovals(RemovalCallback onRemoved) = 0;
    // The name under which the link takes the per-user device lock (DeviceLock) before it opens `path`: one watch,
    // one name, in every process. None for a watch no other process can reach (the demo watch, test transports).
    virtual std::optional<std::string> LockKey([[maybe_unused]] const std::string& path) { return std::nullopt; }
};

}  // namespace zomera::device

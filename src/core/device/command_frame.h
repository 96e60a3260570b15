// CommandFrame: where the fields of one request or response frame lie in an L-byte HID report, and its checks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/common/result.h"
#include "core/device/commands.h"

namespace zomera::device {

constexpr std::uint8_t kStartMark = 0x23;  // '#'
constexpr std::uint8_t kEndMark = 0x2A;    // '*'
constexpr std::uint8_t kRequestFrameType = 1;
// Report id, marks, type, command, opening flag, index, checksum and reserved byte around the payload.
constexpr std::size_t kFrameOverheadBytes = 13;

// The payload size P for a report length L: L rounded down to a multiple of 64.
constexpr std::size_t PayloadSizeFor(std::size_t reportLength) {
    return reportLength - reportLength % 64;
}

// A report can carry a frame only when the 13 bytes around the payload fit after it.
constexpr bool CanCarryFrame(std::size_t reportLength) {
    return reportLength % 64 >= kFrameOverheadBytes && PayloadSizeFor(reportLength) > 0;
}

// Field positions for one report length; the same layout serves requests and responses.
class CommandFrame {
  public:
    static constexpr std::size_t kReportId = 0;
    static constexpr std::size_t kStart = 1;
    static constexpr std::size_t kFrameType = 2;
    static constexpr std::size_t kCommand = 3;
    static constexpr std::size_t kOpeningFlag = 4;
    static constexpr std::size_t kBlockIndex = 5;  // unsigned 32-bit little-endian
    static constexpr std::size_t kPayload = 9;

    explicit CommandFrame(std::size_t reportLength)
        : reportLength_(reportLength), payloadSize_(PayloadSizeFor(reportLength)) {}

    std::size_t ReportLength() const { return reportLength_; }
    std::size_t PayloadSize() const { return payloadSize_; }
    std::size_t ChecksumHigh() const { return 9 + payloadSize_; }
    std::size_t ChecksumLow() const { return 10 + payloadSize_; }
    std::size_t Reserved() const { return 11 + payloadSize_; }
    std::size_t End() const { return 12 + payloadSize_; }

    // Completes a request header: marks, frame type 1, the command, then the checksum over bytes 2 … 8+P as they
    // stand. Report id, opening flag, block index and payload stay as the caller left them.
    void Seal(std::span<std::uint8_t> request, Command command) const;

    // Checks a response of `received` bytes in the order the watch's replies are judged: byte count, marks,
    // checksum, command code, frame type (1 and 2 alike). Report id and reserved byte are not examined.
    Status Validate(std::span<const std::uint8_t> response, std::size_t received, Command command) const;

    // The checksum over frame type, command, opening flag, index and payload (bytes 2 … 8+P).
    std::uint16_t Checksum(std::span<const std::uint8_t> report) const;

  private:
    std::size_t reportLength_;
    std::size_t payloadSize_;
};

}  // namespace zomera::device

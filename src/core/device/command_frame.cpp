// Sealing requests and validating responses of the watch's command frame.
#include "core/device/command_frame.h"

#include <string>

#include "core/common/crc16_xmodem.h"

namespace zomera::device {

// The 7+P bytes from the frame type are the type, command, opening flag, four index bytes and
// payload, stopping just before the checksum's high byte at 9+P.
std::uint16_t CommandFrame::Checksum(std::span<const std::uint8_t> report) const {
    return Crc16Xmodem(report.subspan(kFrameType, 7 + payloadSize_));
}

// Type and command are written before the checksum because the checksum covers them; the end mark
// lies outside that range.
void CommandFrame::Seal(std::span<std::uint8_t> request, Command command) const {
    request[kStart] = kStartMark;
    request[kFrameType] = kRequestFrameType;
    request[kCommand] = CodeOf(command);
    request[End()] = kEndMark;
    const std::uint16_t crc = Checksum(request);
    // A checksum of 0x1234 stores 0x12 at 9+P and 0x34 at 10+P.
    request[ChecksumHigh()] = static_cast<std::uint8_t>(crc >> 8);  // the frame's checksum is stored high byte first
    request[ChecksumLow()] = static_cast<std::uint8_t>(crc);
}

Status CommandFrame::Validate(std::span<const std::uint8_t> response, std::size_t received, Command command) const {
    // The size check keeps the reads below inside the span when L % 64 ≥ 13, since End() is 12+P.
    if (received != reportLength_ || response.size() < reportLength_)
        return Error{ErrorKind::BadReply,
                     "reply of " + std::to_string(received) + " bytes, expected " + std::to_string(reportLength_)};
    if (response[kStart] != kStartMark || response[End()] != kEndMark)
        return Error{ErrorKind::BadReply, "reply frame marks missing"};
    // The checksum is read back high byte first, the way Seal stores it.
    const std::uint16_t stored = static_cast<std::uint16_t>(response[ChecksumHigh()] << 8 | response[ChecksumLow()]);
    if (Checksum(response) != stored) return Error{ErrorKind::BadReply, "reply checksum mismatch"};
    if (response[kCommand] != CodeOf(command))
        return Error{ErrorKind::BadReply, "reply to command " + std::to_string(response[kCommand]) + ", expected " +
                                              std::to_string(CodeOf(command))};
    if (response[kFrameType] != 1 && response[kFrameType] != 2)
        return Error{ErrorKind::BadReply, "reply frame type " + std::to_string(response[kFrameType])};
    return {};
}

}  // namespace zomera::device

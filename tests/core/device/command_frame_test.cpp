/*
 * Checks the command frame on a report of fixed length: where its fields sit, which report lengths
 * can hold one, how a request is sealed and which responses are accepted. As these tests lay it
 * out, byte 1 is the start mark, 2 the frame type, 3 the command code and 4 the opening flag. The
 * payload runs from byte 9 and is followed by a CRC-16/XMODEM over bytes 2 to the payload end
 * (stored high byte first), a reserved byte and the end mark. The reference response is assembled
 * from that layout directly, so CommandFrame never checks its own output.
 */
#include "core/device/command_frame.h"

#include <vector>

#include <gtest/gtest.h>

#include "core/common/crc16_xmodem.h"

namespace zomera::device {
namespace {

// A 525-byte report holds a 512-byte payload plus 13 framing bytes.
constexpr std::size_t kL = 525;

// A valid response to command 5 built by hand from the frame layout, not by the code under test.
std::vector<std::uint8_t> HandMadeResponse(std::uint8_t command = 5, std::uint8_t type = 1) {
    std::vector<std::uint8_t> report(kL, 0);
    report[1] = 0x23;
    report[2] = type;
    report[3] = command;
    report[5] = 7;
    // A payload of changing bytes, so flipping any one of them changes the checksum.
    for (std::size_t i = 9; i < 9 + 512; ++i) report[i] = static_cast<std::uint8_t>(i);
    // The 519 checksummed bytes run from the frame type at byte 2 to the payload's last byte at
    // 520.
    const std::uint16_t crc = Crc16Xmodem(std::span(report).subspan(2, 519));
    report[521] = static_cast<std::uint8_t>(crc >> 8);
    report[522] = static_cast<std::uint8_t>(crc);
    report[524] = 0x2A;
    return report;
}

TEST(CommandFrame, PositionsForA525ByteReport) {
    const CommandFrame frame(kL);
    // Every position follows from the length: payload 525 - 13 = 512, checksum at 9 + 512 = 521
    // and 522, reserved byte 523, end mark 524.
    EXPECT_EQ(frame.PayloadSize(), 512u);
    EXPECT_EQ(frame.ChecksumHigh(), 521u);
    EXPECT_EQ(frame.ChecksumLow(), 522u);
    EXPECT_EQ(frame.Reserved(), 523u);
    EXPECT_EQ(frame.End(), 524u);
}

TEST(CommandFrame, ReportLengthsThatCanCarryAFrame) {
    struct Row {
        const char* name;
        std::size_t length;
        bool carries;
    };
    const Row rows[] = {
        {"exactly P + 13", 525, true},  {"spare bytes after the end mark", 590, true}, {"one byte short", 524, false},
        {"multiple of 64", 512, false}, {"too short for any payload", 13, false},      {"smallest frame", 77, true},
    };
    // 77 is the smallest accepted length, with a 64-byte payload, while 13 leaves room for no
    // payload at all.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CanCarryFrame(row.length), row.carries);
    }
}

TEST(CommandFrame, SealWritesHeaderAndChecksumAndLeavesTheRest) {
    const CommandFrame frame(kL);
    std::vector<std::uint8_t> request(kL, 0);
    request[4] = 1;     // opening flag, set by the caller
    request[9] = 0x10;  // payload word 0
    request[10] = 0x27;
    // Seal fills the start mark, frame type 1, the command code, the checksum and the end mark,
    // and must leave byte 0, the opening flag, the payload and the reserved byte as the caller set
    // them.
    frame.Seal(request, device::Command::CourseUpdate);
    EXPECT_EQ(request[0], 0);
    EXPECT_EQ(request[1], 0x23);
    EXPECT_EQ(request[2], 1);
    EXPECT_EQ(request[3], 3);
    EXPECT_EQ(request[4], 1);
    EXPECT_EQ(request[9], 0x10);
    EXPECT_EQ(request[523], 0);
    EXPECT_EQ(request[524], 0x2A);
    const std::uint16_t crc = Crc16Xmodem(std::span(request).subspan(2, 519));
    EXPECT_EQ(request[521], crc >> 8);
    EXPECT_EQ(request[522], crc & 0xFF);
}

TEST(CommandFrame, ResponseChecks) {
    struct Row {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> edit;
        std::size_t received;
        bool accepted;
    };
    // Recomputes the checksum after an edit, so only the edited field is wrong and the row
    // exercises that one check alone.
    auto reseal = [](std::vector<std::uint8_t>& r) {
        const std::uint16_t crc = Crc16Xmodem(std::span(r).subspan(2, 519));
        r[521] = static_cast<std::uint8_t>(crc >> 8);
        r[522] = static_cast<std::uint8_t>(crc);
    };
    // Bytes 0 and 523 lie outside the checksummed range, so editing them needs no reseal and both
    // are still accepted; the start and end marks lie outside it too, so their rejection comes
    // from the mark checks alone.
    const Row rows[] = {
        {"valid", [](auto&) {}, kL, true},
        {"frame type 2",
         [&](auto& r) {
             r[2] = 2;
             reseal(r);
         },
         kL, true},
        {"frame type 0",
         [&](auto& r) {
             r[2] = 0;
             reseal(r);
         },
         kL, false},
        {"frame type 3",
         [&](auto& r) {
             r[2] = 3;
             reseal(r);
         },
         kL, false},
        {"other command, checksum right",
         [&](auto& r) {
             // Command code 6 with a correct checksum isolates the check that the reply answers
             // the command that was sent.
             r[3] = 6;
             reseal(r);
         },
         kL, false},
        {"reserved byte set", [](auto& r) { r[523] = 0x55; }, kL, true},
        {"report id set", [](auto& r) { r[0] = 9; }, kL, true},
        {"opening flag set",
         [&](auto& r) {
             r[4] = 1;
             reseal(r);
         },
         kL, true},
        {"start mark wrong", [](auto& r) { r[1] = 0x24; }, kL, false},
        {"end mark wrong", [](auto& r) { r[524] = 0; }, kL, false},
        {"payload bit flipped", [](auto& r) { r[100] ^= 1; }, kL, false},
        {"checksum stored low byte first", [](auto& r) { std::swap(r[521], r[522]); }, kL, false},
        {"one byte short", [](auto&) {}, kL - 1, false},
        {"one byte long", [](auto&) {}, kL + 1, false},
    };
    const CommandFrame frame(kL);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh response for each row, so no edit carries over into the next row.
        auto response = HandMadeResponse();
        row.edit(response);
        // GpsLog is code 5, matching the hand-made response, and the received count must equal the
        // report length exactly.
        EXPECT_EQ(frame.Validate(response, row.received, device::Command::GpsLog).ok(), row.accepted);
    }
}

TEST(CommandFrame, CommandMismatchIsABadReplyNamingBothCodes) {
    // The response carries command 5 while GpsLogList expects 4.
    const auto result = CommandFrame(kL).Validate(HandMadeResponse(5), kL, device::Command::GpsLogList);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, ErrorKind::BadReply);
    EXPECT_NE(result.error().detail.find("expected 4"), std::string::npos);
}

}  // namespace
}  // namespace zomera::device

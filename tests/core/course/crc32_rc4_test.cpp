// Known answers: CRC-32/MPEG-2 (catalogue check value, bitwise reference) and RC4 (RFC 6229 test vectors); the
// folded CRC and the keystream helpers against those.
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "core/course/crc32_mpeg2.h"
#include "core/course/rc4.h"
#include "support/course_reference.h"

namespace zomera::course {
namespace {

// Views the text as bytes without copying, so the span is valid only while the text lives; the
// literals passed here outlive every call.
std::span<const std::uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(Crc32Mpeg2, KnownAnswers) {
    // The digits 1 to 9 are the catalogue check input; empty input returns the initial all-ones
    // register, since CRC-32/MPEG-2 applies no final XOR.
    EXPECT_EQ(Crc32Mpeg2(Bytes("123456789")), 0x0376E6E7u);
    EXPECT_EQ(Crc32Mpeg2({}), 0xFFFFFFFFu);
    // The reference is checked against the known value as well, so a reference sharing a fault
    // with the code could not pass merely by agreeing with it.
    EXPECT_EQ(test::ReferenceCrc32Mpeg2(Bytes("123456789")), 0x0376E6E7u);
    EXPECT_EQ(Crc32Mpeg2Table(Bytes("123456789")), 0x0376E6E7u);
}

TEST(Crc32Mpeg2, TableContinuesFromAGivenRegister) {
    const auto whole = Bytes("123456789");
    // The CRC of the first four bytes becomes the starting register for the other five; with no
    // final XOR the returned value is the register itself, so the chain must equal the CRC of all
    // nine.
    EXPECT_EQ(Crc32Mpeg2Table(whole.subspan(4), Crc32Mpeg2Table(whole.first(4))), 0x0376E6E7u);
}

// Deterministic bytes that are not periodic, so that no fold constant can hide behind a repetition.
std::vector<std::uint8_t> Noise(std::size_t length) {
    std::vector<std::uint8_t> bytes(length);
    // A nonzero seed keeps this xorshift from ever reaching zero, its one fixed point.
    std::uint32_t x = 0x9E3779B9u;
    for (auto& byte : bytes) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        // Only the top byte of each state is kept.
        byte = static_cast<std::uint8_t>(x >> 24);
    }
    return bytes;
}

// The folded version against the bitwise reference from outside the code under test, at the lengths where its
// parts meet: under one 64-byte step (tables only), whole steps, 16-byte lanes left over, and a tail of 1 to 15
// bytes; every alignment of the start within 16 bytes.
TEST(Crc32Mpeg2, FoldedMatchesBitwiseReferenceAtEveryJoin) {
    if (!Crc32Mpeg2FoldingAvailable()) GTEST_SKIP() << "no PCLMULQDQ on this processor";
    const auto data = Noise(1200);
    // Lengths sit on each side of the 64-byte step and the 16-byte lane: 79 is one step and a
    // 15-byte tail, 80 one step and one lane, 129 two steps and a byte; offset 15 with length 1150
    // ends at 1165, inside the 1200 bytes.
    const std::size_t lengths[] = {0, 1, 15, 16, 63, 64, 65, 79, 80, 127, 128, 129, 191, 192, 255, 256, 1000, 1150};
    for (std::size_t offset = 0; offset < 16; ++offset)
        for (const std::size_t length : lengths) {
            const auto part = std::span<const std::uint8_t>(data).subspan(offset, length);
            EXPECT_EQ(Crc32Mpeg2Folded(part), test::ReferenceCrc32Mpeg2(part)) << offset << "+" << length;
        }
}

TEST(Crc32Mpeg2, FoldedMatchesTableOnLargeInputs) {
    if (!Crc32Mpeg2FoldingAvailable()) GTEST_SKIP() << "no PCLMULQDQ on this processor";
    // Three MiB of noise; the second length, 13 bytes short of that, leaves a tail after the bulk
    // of the input.
    const auto data = Noise(3 << 20);
    for (const std::size_t length : {std::size_t{1} << 20, (std::size_t{3} << 20) - 13}) {
        const auto part = std::span<const std::uint8_t>(data).first(length);
        EXPECT_EQ(Crc32Mpeg2Folded(part), Crc32Mpeg2Table(part)) << length;
    }
    // Constant 64 KiB inputs of all zeros and all ones, where the data itself carries no
    // variation.
    const std::vector<std::uint8_t> zeros(1 << 16, 0), ones(1 << 16, 0xFF);
    EXPECT_EQ(Crc32Mpeg2Folded(zeros), Crc32Mpeg2Table(zeros));
    EXPECT_EQ(Crc32Mpeg2Folded(ones), Crc32Mpeg2Table(ones));
}

// Runs on any processor, unlike the folded tests, which skip without PCLMULQDQ.
TEST(Crc32Mpeg2, MatchesBitwiseReferenceAtEveryLengthAndAlignment) {
    std::vector<std::uint8_t> data(300);
    // Since 131 is odd, any 256 consecutive bytes of this pattern take every byte value exactly
    // once.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 131 + 7);
    for (std::size_t offset = 0; offset < 9; ++offset)
        for (std::size_t length = 0; offset + length <= data.size(); length += 1 + length / 7) {
            const std::span<const std::uint8_t> part = std::span<const std::uint8_t>(data).subspan(offset, length);
            EXPECT_EQ(Crc32Mpeg2(part), test::ReferenceCrc32Mpeg2(part)) << offset << "+" << length;
        }
}

// XORing the keystream into zeros leaves the keystream itself.
std::vector<std::uint8_t> Keystream(std::span<const std::uint8_t> key, std::size_t length) {
    Rc4State state;
    Rc4Init(state, key);
    std::vector<std::uint8_t> stream(length, 0);
    Rc4Apply(state, stream);
    return stream;
}

// RFC 6229, section 2: keystream bytes at offsets 0, 16, 240, 256 (and 1520, 1536 for the 128-bit key).
TEST(Rc4, Rfc6229Vectors) {
    struct Row {
        std::vector<std::uint8_t> key;
        std::size_t offset;
        std::vector<std::uint8_t> expected;
    };
    const std::vector<std::uint8_t> key40{0x01, 0x02, 0x03, 0x04, 0x05};
    const std::vector<std::uint8_t> key128{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
                                           0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f, 0x10};
    const std::vector<Row> rows = {
        {key40, 0, {0xb2, 0x39, 0x63, 0x05, 0xf0, 0x3d, 0xc0, 0x27, 0xcc, 0xc3, 0x52, 0x4a, 0x0a, 0x11, 0x18, 0xa8}},
        {key40, 16, {0x69, 0x82, 0x94, 0x4f, 0x18, 0xfc, 0x82, 0xd5, 0x89, 0xc4, 0x03, 0xa4, 0x7a, 0x0d, 0x09, 0x19}},
        {key40, 240, {0x28, 0xcb, 0x11, 0x32, 0xc9, 0x6c, 0xe2, 0x86, 0x42, 0x1d, 0xca, 0xad, 0xb8, 0xb6, 0x9e, 0xae}},
        {key40, 256, {0x1c, 0xfc, 0xf6, 0x2b, 0x03, 0xed, 0xdb, 0x64, 0x1d, 0x77, 0xdf, 0xcf, 0x7f, 0x8d, 0x8c, 0x93}},
        {key128, 0, {0x9a, 0xc7, 0xcc, 0x9a, 0x60, 0x9d, 0x1e, 0xf7, 0xb2, 0x93, 0x28, 0x99, 0xcd, 0xe4, 0x1b, 0x97}},
        {key128, 16, {0x52, 0x48, 0xc4, 0x95, 0x90, 0x14, 0x12, 0x6a, 0x6e, 0x8a, 0x84, 0xf1, 0x1d, 0x1a, 0x9e, 0x1c}},
        {key128, 240, {0x06, 0x59, 0x02, 0xe4, 0xb6, 0x20, 0xf6, 0xcc, 0x36, 0xc8, 0x58, 0x9f, 0x66, 0x43, 0x2f, 0x2b}},
        {key128, 256, {0xd3, 0x9d, 0x56, 0x6b, 0xc6, 0xbc, 0xe3, 0x01, 0x07, 0x68, 0x15, 0x15, 0x49, 0xf3, 0x87, 0x3f}},
        {key128,
         1520,
         {0xb4, 0x01, 0x10, 0xc4, 0x19, 0x0b, 0x56, 0x22, 0xa9, 0x61, 0x16, 0xb0, 0x01, 0x7e, 0xd2, 0x97}},
        {key128,
         1536,
         {0xff, 0xa0, 0xb5, 0x14, 0x64, 0x7e, 0xc0, 0x4f, 0x63, 0x06, 0xb8, 0x92, 0xae, 0x66, 0x11, 0x81}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.key.size() * 8 << "-bit key, offset " << row.offset);
        // Generates offset + 16 bytes and compares the last 16; for offset 1536 that is 1552
        // bytes, compared from 1536 to 1551.
        const auto stream = Keystream(row.key, row.offset + 16);
        EXPECT_EQ(std::vector<std::uint8_t>(stream.begin() + static_cast<std::ptrdiff_t>(row.offset), stream.end()),
                  row.expected);
    }
}

TEST(Rc4, XorWithKeystreamEqualsApplyAtEveryLengthAndAlignment) {
    const std::vector<std::uint8_t> key{9, 8, 7, 6, 5};
    // 64 keystream bytes cover every length below, and an offset of up to 7 plus a length of 64
    // stays within the 80 noise bytes.
    const auto keystream = Keystream(key, 64);
    const auto data = Noise(80);
    for (std::size_t offset = 0; offset < 8; ++offset)
        for (std::size_t length = 0; length <= 64; ++length) {
            std::vector<std::uint8_t> xored(data.begin() + offset, data.begin() + offset + length);
            XorWithKeystream(xored, keystream);
            std::vector<std::uint8_t> applied(data.begin() + offset, data.begin() + offset + length);
            // A fresh state for each case, because Rc4Apply advances it and a reused state would
            // continue the stream instead of restarting it.
            Rc4State state;
            Rc4Init(state, key);
            Rc4Apply(state, applied);
            ASSERT_EQ(xored, applied) << offset << "+" << length;
        }
}

TEST(Rc4, LaterCallContinuesTheKeystream) {
    const std::vector<std::uint8_t> key{'K', 'O', 'B', 'R', 'U', 'Z', '3', '9', 1, 2, 3, 4, 5, 6, 7, 8};
    const auto whole = Keystream(key, 300);
    Rc4State state;
    Rc4Init(state, key);
    std::vector<std::uint8_t> parts(300, 0);
    // Pieces of 112, 1 and 187 bytes must each continue where the state stopped, giving the same
    // 300 bytes as one call.
    Rc4Apply(state, std::span<std::uint8_t>(parts).first(112));
    Rc4Apply(state, std::span<std::uint8_t>(parts).subspan(112, 1));
    Rc4Apply(state, std::span<std::uint8_t>(parts).subspan(113));
    EXPECT_EQ(parts, whole);
    // Rc4Keystream writes the same bytes that Rc4Apply XORs in, and continues the same way.
    Rc4Init(state, key);
    // The buffer starts at 0xA5 rather than zero, so a Rc4Keystream that XORed instead of
    // overwriting would not match.
    std::vector<std::uint8_t> written(300, 0xA5);
    Rc4Keystream(state, std::span<std::uint8_t>(written).first(100));
    Rc4Keystream(state, std::span<std::uint8_t>(written).subspan(100));
    EXPECT_EQ(written, whole);
}

}  // namespace
}  // namespace zomera::course

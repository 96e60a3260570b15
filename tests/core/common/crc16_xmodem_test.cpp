#include "core/common/crc16_xmodem.h"

#include <string_view>

#include <gtest/gtest.h>

namespace zomera::device {
namespace {

std::span<const std::uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Expected values: the CRC catalogue's check value, and other published CRC-16/XMODEM results.
TEST(Crc16Xmodem, KnownAnswers) {
    struct Row {
        const char* name;
        std::string_view input;
        std::uint16_t crc;
    };
    const Row rows[] = {
        {"empty", "", 0x0000},
        {"catalogue check value", "123456789", 0x31C3},
        {"single letter A (odd length)", "A", 0x58E5},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Crc16Xmodem(Bytes(row.input)), row.crc);
    }
}

// A plain bit-by-bit CRC, written from the definition, as the independent reference for long inputs.
std::uint16_t BitwiseCrc(std::span<const std::uint8_t> bytes) {
    std::uint16_t crc = 0;
    for (std::uint8_t byte : bytes) {
        crc ^= static_cast<std::uint16_t>(byte << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<std::uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

TEST(Crc16Xmodem, AgreesWithTheBitwiseDefinitionForEveryLengthUpTo600) {
    std::vector<std::uint8_t> data(600);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 37 + 11);
    for (std::size_t length = 0; length <= data.size(); ++length)
        ASSERT_EQ(Crc16Xmodem({data.data(), length}), BitwiseCrc({data.data(), length})) << "length " << length;
}

}  // namespace
}  // namespace zomera::device

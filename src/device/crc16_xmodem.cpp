// CRC-16/XMODEM by a byte-indexed table, two bytes per step (slicing by two) for throughput.
#include "device/crc16_xmodem.h"

#include <array>

namespace zomera::device {
namespace {

struct Crc16Tables {
    std::array<std::uint16_t, 256> one{};  // CRC of one byte b followed by 16 zero bits
    std::array<std::uint16_t, 256> two{};  // the same byte shifted through one more zero byte
};

constexpr Crc16Tables MakeTables() {
    Crc16Tables tables;
    for (unsigned byte = 0; byte < 256; ++byte) {
        std::uint16_t crc = static_cast<std::uint16_t>(byte << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
        tables.one[byte] = crc;
    }
    for (unsigned byte = 0; byte < 256; ++byte) {
        const std::uint16_t first = tables.one[byte];
        tables.two[byte] = static_cast<std::uint16_t>((first << 8) ^ tables.one[first >> 8]);
    }
    return tables;
}

constexpr Crc16Tables kTables = MakeTables();

}  // namespace

std::uint16_t Crc16Xmodem(std::span<const std::uint8_t> bytes) {
    std::uint16_t crc = 0;
    std::size_t i = 0;
    for (; i + 2 <= bytes.size(); i += 2) {
        const std::uint16_t word = static_cast<std::uint16_t>(crc ^ ((bytes[i] << 8) | bytes[i + 1]));
        crc = static_cast<std::uint16_t>(kTables.two[word >> 8] ^ kTables.one[word & 0xFF]);
    }
    if (i < bytes.size()) crc = static_cast<std::uint16_t>((crc << 8) ^ kTables.one[(crc >> 8) ^ bytes[i]]);
    return crc;
}

}  // namespace zomera::device

// CRC-16/XMODEM by table, eight bytes per step (slicing by eight) for throughput.
#include "core/common/crc16_xmodem.h"

#include <array>

namespace zomera {
namespace {

constexpr int kSlices = 8;

// tables[k][b]: the register after byte b followed by k zero bytes, from a zero register. A register value c is
// the same as c XORed into the next two message bytes, so eight bytes fold into eight independent look-ups.
using Crc16Tables = std::array<std::array<std::uint16_t, 256>, kSlices>;

constexpr Crc16Tables MakeTables() {
    Crc16Tables tables{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        std::uint16_t crc = static_cast<std::uint16_t>(byte << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
        tables[0][byte] = crc;
    }
    for (int k = 1; k < kSlices; ++k)
        for (unsigned byte = 0; byte < 256; ++byte) {
            const std::uint16_t previous = tables[k - 1][byte];
            tables[k][byte] = static_cast<std::uint16_t>((previous << 8) ^ tables[0][previous >> 8]);
        }
    return tables;
}

constexpr Crc16Tables kTables = MakeTables();

}  // namespace

std::uint16_t Crc16Xmodem(std::span<const std::uint8_t> bytes) {
    std::uint16_t crc = 0;
    std::size_t i = 0;
    for (; i + kSlices <= bytes.size(); i += kSlices) {
        const std::uint8_t* b = bytes.data() + i;
        crc = static_cast<std::uint16_t>(kTables[7][b[0] ^ (crc >> 8)] ^ kTables[6][b[1] ^ (crc & 0xFF)] ^
                                         kTables[5][b[2]] ^ kTables[4][b[3]] ^ kTables[3][b[4]] ^ kTables[2][b[5]] ^
                                         kTables[1][b[6]] ^ kTables[0][b[7]]);
    }
    for (; i < bytes.size(); ++i) crc = static_cast<std::uint16_t>((crc << 8) ^ kTables[0][(crc >> 8) ^ bytes[i]]);
    return crc;
}

}  // namespace zomera

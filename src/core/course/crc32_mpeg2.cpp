// CRC-32/MPEG-2 by slicing by eight (eight byte-indexed tables, eight bytes per step), and the choice between it
// and the folded version at the first call.
#include "core/course/crc32_mpeg2.h"

#include <array>

namespace zomera::course {
namespace {

constexpr std::uint32_t kPolynomial = 0x04C11DB7u;

using Crc32Tables = std::array<std::array<std::uint32_t, 256>, 8>;

constexpr Crc32Tables MakeTables() {
    Crc32Tables tables{};
    for (std::uint32_t byte = 0; byte < 256; ++byte) {
        std::uint32_t crc = byte << 24;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ kPolynomial : crc << 1;
        tables[0][byte] = crc;
    }
    // tables[k][b]: the CRC register after byte b followed by k zero bytes.
    for (std::size_t k = 1; k < 8; ++k)
        for (std::uint32_t byte = 0; byte < 256; ++byte) {
            const std::uint32_t previous = tables[k - 1][byte];
            tables[k][byte] = (previous << 8) ^ tables[0][previous >> 24];
        }
    return tables;
}

constexpr Crc32Tables kTables = MakeTables();

}  // namespace

std::uint32_t Crc32Mpeg2Table(std::span<const std::uint8_t> bytes, std::uint32_t crc) {
    const std::uint8_t* p = bytes.data();
    std::size_t n = bytes.size();
    while (n >= 8) {
        const std::uint32_t high = crc ^ ((std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) |
                                          (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]});
        crc = kTables[7][high >> 24] ^ kTables[6][(high >> 16) & 0xFF] ^ kTables[5][(high >> 8) & 0xFF] ^
              kTables[4][high & 0xFF] ^ kTables[3][p[4]] ^ kTables[2][p[5]] ^ kTables[1][p[6]] ^ kTables[0][p[7]];
        p += 8;
        n -= 8;
    }
    while (n-- > 0) crc = (crc << 8) ^ kTables[0][(crc >> 24) ^ *p++];
    return crc;
}

std::uint32_t Crc32Mpeg2(std::span<const std::uint8_t> bytes) {
    static const bool folding = Crc32Mpeg2FoldingAvailable();
    return folding ? Crc32Mpeg2Folded(bytes) : Crc32Mpeg2Table(bytes);
}

}  // namespace zomera::course

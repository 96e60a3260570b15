// Crc32Mpeg2: the CRC-32/MPEG-2 checksum of the course database header and of each course record.
#pragma once

#include <cstdint>
#include <span>

namespace zomera::course {

constexpr std::uint32_t kCrc32Mpeg2Initial = 0xFFFFFFFFu;

// Polynomial 0x04C11DB7, initial value 0xFFFFFFFF, not reflected, no final XOR ("123456789" gives 0x0376E6E7).
// Folds by carry-less multiplication where the processor has it, else runs the tables.
std::uint32_t Crc32Mpeg2(std::span<const std::uint8_t> bytes);

// The table version (slicing by eight): the fallback, and the reference the folded version is tested against.
// `crc` is the register after the bytes before these (the initial value for a whole message).
std::uint32_t Crc32Mpeg2Table(std::span<const std::uint8_t> bytes, std::uint32_t crc = kCrc32Mpeg2Initial);

// True when this processor has carry-less multiplication (PCLMULQDQ) and byte shuffles (SSSE3).
bool Crc32Mpeg2FoldingAvailable();
// The folded version; call it only when Crc32Mpeg2FoldingAvailable().
std::uint32_t Crc32Mpeg2Folded(std::span<const std::uint8_t> bytes);

}  // namespace zomera::course

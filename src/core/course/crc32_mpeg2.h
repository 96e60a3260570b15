// Crc32Mpeg2: the CRC-32/MPEG-2 checksum of the course database header and of each course record.
#pragma once

#include <cstdint>
#include <span>

namespace zomera::course {

// Polynomial 0x04C11DB7, initial value 0xFFFFFFFF, not reflected, no final XOR ("123456789" gives 0x0376E6E7).
std::uint32_t Crc32Mpeg2(std::span<const std::uint8_t> bytes);

}  // namespace zomera::course

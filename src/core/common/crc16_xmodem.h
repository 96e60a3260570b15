// Crc16Xmodem: the CRC-16/XMODEM checksum of command frames and firmware images.
#pragma once

#include <cstdint>
#include <span>

namespace zomera {

// Polynomial 0x1021, initial value 0, not reflected, no final XOR ("123456789" gives 0x31C3).
std::uint16_t Crc16Xmodem(std::span<const std::uint8_t> bytes);

}  // namespace zomera

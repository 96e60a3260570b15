// Sha256: the SHA-256 hash of FIPS 180-4, the round library's content hash, without a crypto library to load.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace zomera::rounds {

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest Sha256(std::span<const std::uint8_t> bytes);

}  // namespace zomera::rounds

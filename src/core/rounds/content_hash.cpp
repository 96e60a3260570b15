// The content hash: SHA-256 of the bytes the watch announced, written out as hex.
#include "core/rounds/content_hash.h"

#include <algorithm>

#include "core/rounds/sha256.h"

namespace zomera::rounds {

std::string ContentHash(const playdata::ReceivedData& data) {
    const std::size_t length = std::min<std::size_t>(data.byteCount, data.bytes.size());
    constexpr char kHexDigits[] = "0123456789abcdef";
    std::string hex;
    for (const std::uint8_t byte : Sha256(std::span(data.bytes).first(length))) {
        hex += kHexDigits[byte >> 4];
        hex += kHexDigits[byte & 0x0F];
    }
    return hex;
}

}  // namespace zomera::rounds

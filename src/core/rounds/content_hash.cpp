// SHA-256 from OpenSSL's libcrypto, written out as hex.
#include "core/rounds/content_hash.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>

namespace zomera::rounds {

std::string ContentHash(const playdata::ReceivedData& data) {
    const std::size_t length = std::min<std::size_t>(data.byteCount, data.bytes.size());
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    // EVP_Digest fails only without memory or an algorithm; SHA-256 is always built into libcrypto.
    if (EVP_Digest(data.bytes.data(), length, digest, &digestLength, EVP_sha256(), nullptr) != 1) return {};
    std::string hex;
    for (unsigned int i = 0; i < digestLength; ++i) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

}  // namespace zomera::rounds

// SHA-256 against the published examples of FIPS 180-4 (NIST's "SHA256.pdf" and the one-million-'a' message).
#include "core/rounds/sha256.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace zomera::rounds {
namespace {

// Writes each byte as two lowercase hex digits, high nibble first, so 0xba becomes "ba" and
// digests compare as strings with the published ones.
std::string Hex(const Sha256Digest& digest) {
    constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const std::uint8_t byte : digest) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0x0F];
    }
    return hex;
}

// Views the string's characters as bytes without copying; an empty string gives an empty span,
// hashed as the empty message.
Sha256Digest HashOf(std::string_view text) {
    return Sha256(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

TEST(Sha256, PublishedExamples) {
    struct Row {
        const char* name;
        std::string message;
        const char* digest;
    };
    // The rows cover the padding cases: the 56-byte (448-bit) message leaves no room for the
    // 64-bit length in its block, so a second block is needed, and one million 'a's are exactly
    // 15625 blocks of 64 bytes.
    const Row rows[] = {
        {"empty message", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc, one block", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"448 bits, the padding needs a second block", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"896 bits, two blocks",
         "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopq"
         "rstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {"one million times a, whole blocks only", std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Hex(HashOf(row.message)), row.digest);
    }
}

}  // namespace
}  // namespace zomera::rounds

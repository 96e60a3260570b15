// CRC-32/MPEG-2 by carry-less multiplication (PCLMULQDQ): the message is folded 64 bytes a step in four 128-bit
// lanes, the lanes into one, and that one reduced to 32 bits; the tables take the last bytes.
//
// The CRC is M(x) * x^32 mod P(x), the message read as one polynomial, first bit highest. A 128-bit part A that
// stands D bits before the end of the part it is folded into adds A * x^D, and with A = H * x^64 + L that is
// congruent to H * (x^(D+64) mod P) + L * (x^D mod P): two 64 x 32-bit carry-less products, which fit 128 bits.
// Every constant is computed below from P, so none is copied from elsewhere.
#include "core/course/crc32_mpeg2.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ZOMERA_CRC_FOLDING 1
#endif

namespace zomera::course {

#if ZOMERA_CRC_FOLDING
namespace {

constexpr std::uint64_t kPolynomialWithTop = 0x104C11DB7ull;  // P with its x^32 term
constexpr std::size_t kLaneBytes = 16;
constexpr std::size_t kLanes = 4;
constexpr std::size_t kStepBytes = kLanes * kLaneBytes;

// x^n mod P.
constexpr std::uint64_t XPowerModP(unsigned n) {
    std::uint64_t remainder = 1;
    for (unsigned i = 0; i < n; ++i) {
        remainder <<= 1;
        if (remainder & (1ull << 32)) remainder ^= kPolynomialWithTop;
    }
    return remainder;
}

// floor(x^64 / P), 33 bits: the quotient of the Barrett reduction.
constexpr std::uint64_t BarrettQuotient() {
    std::uint64_t remainder = 0;
    std::uint64_t quotient = 0;
    for (int bit = 64; bit >= 0; --bit) {
        remainder = (remainder << 1) | (bit == 64 ? 1 : 0);
        quotient <<= 1;
        if (remainder & (1ull << 32)) {
            remainder ^= kPolynomialWithTop;
            quotient |= 1;
        }
    }
    return quotient;
}

// Pairs (x^(D+64) mod P, x^D mod P) for the high and low halves of a lane folded over D bits.
constexpr unsigned kStepBits = 8 * kStepBytes;
constexpr unsigned kLaneBits = 8 * kLaneBytes;
constexpr std::uint64_t kStepHigh = XPowerModP(kStepBits + 64), kStepLow = XPowerModP(kStepBits);
constexpr std::uint64_t kLaneHigh = XPowerModP(kLaneBits + 64), kLaneLow = XPowerModP(kLaneBits);
// The last lane times x^32 (the CRC's own factor): x^96 for its high half, then x^64 for what stays above 64 bits.
constexpr std::uint64_t kX96 = XPowerModP(96), kX64 = XPowerModP(64);
constexpr std::uint64_t kBarrett = BarrettQuotient();

// 16 bytes as a polynomial, first byte highest: the bytes reversed, bits within a byte already in order.
[[gnu::target("pclmul,ssse3")]] inline __m128i LoadLane(const std::uint8_t* bytes) {
    const __m128i reverse = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)), reverse);
}

// lane * x^D + next, with `constants` = (x^(D+64) mod P, x^D mod P) in its high and low halves.
[[gnu::target("pclmul,ssse3")]] inline __m128i Fold(__m128i lane, __m128i constants, __m128i next) {
    const __m128i high = _mm_clmulepi64_si128(lane, constants, 0x11);
    const __m128i low = _mm_clmulepi64_si128(lane, constants, 0x00);
    return _mm_xor_si128(_mm_xor_si128(high, low), next);
}

// lane * x^32 mod P: the CRC register after the folded bytes.
[[gnu::target("pclmul,ssse3")]] std::uint32_t Reduce(__m128i lane) {
    const __m128i powers = _mm_set_epi64x(static_cast<long long>(kX64), static_cast<long long>(kX96));
    // high half * x^96 + low half * x^32: under 96 bits.
    __m128i value = _mm_xor_si128(_mm_clmulepi64_si128(lane, powers, 0x01), _mm_slli_si128(_mm_move_epi64(lane), 4));
    // bits 64-95 * x^64 + bits 0-63: under 64 bits.
    value = _mm_xor_si128(_mm_clmulepi64_si128(value, powers, 0x11), _mm_move_epi64(value));
    // Barrett: the quotient by P is ((value >> 32) * floor(x^64 / P)) >> 32, exact for polynomials.
    const __m128i barrett =
        _mm_set_epi64x(static_cast<long long>(kPolynomialWithTop), static_cast<long long>(kBarrett));
    const __m128i quotient = _mm_srli_epi64(_mm_clmulepi64_si128(_mm_srli_epi64(value, 32), barrett, 0x00), 32);
    value = _mm_xor_si128(value, _mm_clmulepi64_si128(quotient, barrett, 0x10));
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(value));
}

// The CRC register after the first `length` bytes, a multiple of kLaneBytes and at least kStepBytes.
[[gnu::target("pclmul,ssse3")]] std::uint32_t FoldLanes(const std::uint8_t* bytes, std::size_t length) {
    const __m128i stepConstants = _mm_set_epi64x(static_cast<long long>(kStepHigh), static_cast<long long>(kStepLow));
    const __m128i laneConstants = _mm_set_epi64x(static_cast<long long>(kLaneHigh), static_cast<long long>(kLaneLow));
    // The initial register XORed into the first 32 bits of the message gives the same CRC as starting from it.
    __m128i lanes[kLanes];
    for (std::size_t l = 0; l < kLanes; ++l) lanes[l] = LoadLane(bytes + l * kLaneBytes);
    lanes[0] = _mm_xor_si128(lanes[0], _mm_set_epi32(static_cast<int>(kCrc32Mpeg2Initial), 0, 0, 0));
    std::size_t at = kStepBytes;
    for (; length - at >= kStepBytes; at += kStepBytes)
        for (std::size_t l = 0; l < kLanes; ++l)
            lanes[l] = Fold(lanes[l], stepConstants, LoadLane(bytes + at + l * kLaneBytes));
    __m128i lane = lanes[0];
    for (std::size_t l = 1; l < kLanes; ++l) lane = Fold(lane, laneConstants, lanes[l]);
    for (; at < length; at += kLaneBytes) lane = Fold(lane, laneConstants, LoadLane(bytes + at));
    return Reduce(lane);
}

}  // namespace

bool Crc32Mpeg2FoldingAvailable() {
    return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3");
}

std::uint32_t Crc32Mpeg2Folded(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kStepBytes) return Crc32Mpeg2Table(bytes);
    const std::size_t folded = bytes.size() - bytes.size() % kLaneBytes;
    return Crc32Mpeg2Table(bytes.subspan(folded), FoldLanes(bytes.data(), folded));
}

#else

bool Crc32Mpeg2FoldingAvailable() {
    return false;
}

std::uint32_t Crc32Mpeg2Folded(std::span<const std::uint8_t> bytes) {
    return Crc32Mpeg2Table(bytes);
}

#endif

}  // namespace zomera::course

// RC4 key schedule and output step, as published, and the XOR of a keystream computed beforehand.
#include "core/course/rc4.h"

#include <cassert>
#include <cstring>
#include <utility>

namespace zomera::course {
namespace {

// Picks at compile time whether Run XORs the keystream into the bytes or stores it, so Rc4Apply
// and Rc4Keystream share one loop.
enum class Output { Xor, Store };

template <Output kOutput>
void Run(Rc4State& state, std::span<std::uint8_t> bytes) {
    // Works on local copies of i and j and writes them back at the end, so the next call continues
    // the same stream; uint8_t arithmetic wraps mod 256, so i = 255 steps to 0.
    std::uint8_t i = state.i;
    std::uint8_t j = state.j;
    std::uint8_t* s = state.s.data();
    for (std::uint8_t& byte : bytes) {
        i = static_cast<std::uint8_t>(i + 1);
        const std::uint8_t si = s[i];
        j = static_cast<std::uint8_t>(j + si);
        const std::uint8_t sj = s[j];
        s[i] = sj;
        s[j] = si;
        // After the swap, s[i] and s[j] hold sj and si, and their sum mod 256 is the same in
        // either order.
        const std::uint8_t key = s[static_cast<std::uint8_t>(si + sj)];
        if constexpr (kOutput == Output::Xor)
            byte ^= key;
        else
            byte = key;
    }
    state.i = i;
    state.j = j;
}

}  // namespace

void Rc4Init(Rc4State& state, std::span<const std::uint8_t> key) {
    for (unsigned k = 0; k < 256; ++k) state.s[k] = static_cast<std::uint8_t>(k);
    state.i = 0;
    state.j = 0;
    // An empty key leaves the identity permutation with i = j = 0, and the loop never reads
    // key[0].
    if (key.empty()) return;
    std::uint8_t j = 0;
    std::size_t keyIndex = 0;
    for (unsigned k = 0; k < 256; ++k) {
        j = static_cast<std::uint8_t>(j + state.s[k] + key[keyIndex]);
        // The key repeats cyclically: with a 16-byte key, step k uses key[k % 16].
        if (++keyIndex == key.size()) keyIndex = 0;
        std::swap(state.s[k], state.s[j]);
    }
}

void Rc4Apply(Rc4State& state, std::span<std::uint8_t> data) {
    Run<Output::Xor>(state, data);
}

void Rc4Keystream(Rc4State& state, std::span<std::uint8_t> keystream) {
    Run<Output::Store>(state, keystream);
}

void XorWithKeystream(std::span<std::uint8_t> data, std::span<const std::uint8_t> keystream) {
    // Only debug builds check this precondition; release builds read past a short keystream.
    assert(keystream.size() >= data.size());
    std::uint8_t* out = data.data();
    const std::uint8_t* key = keystream.data();
    const std::size_t length = data.size();
    std::size_t at = 0;
    // Eight bytes a step through unaligned word copies, which the compiler turns into plain loads and stores.
    for (; length - at >= sizeof(std::uint64_t); at += sizeof(std::uint64_t)) {
        std::uint64_t word;
        std::uint64_t keyWord;
        std::memcpy(&word, out + at, sizeof word);
        std::memcpy(&keyWord, key + at, sizeof keyWord);
        word ^= keyWord;
        std::memcpy(out + at, &word, sizeof word);
    }
    for (; at < length; ++at) out[at] ^= key[at];
}

}  // namespace zomera::course

// Rc4State, Rc4Init, Rc4Apply, Rc4Keystream: the published RC4 (ARC4) stream cipher of the course data file, and
// XorWithKeystream for the regions that all start again from the same key schedule.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace zomera::course {

struct Rc4State {
    std::uint8_t i = 0;
    std::uint8_t j = 0;
    std::array<std::uint8_t, 256> s{};
};

// The published key schedule (i = j = 0, permutation set from the key). The course file uses 16-byte keys;
// any key length from 1 to 256 bytes is accepted so that published test vectors can be checked.
void Rc4Init(Rc4State& state, std::span<const std::uint8_t> key);

// XORs the bytes in place with the next keystream bytes; a later call continues where this one stopped.
void Rc4Apply(Rc4State& state, std::span<std::uint8_t> data);

// Writes the next keystream bytes themselves into `keystream` (what Rc4Apply would XOR in), advancing the state.
void Rc4Keystream(Rc4State& state, std::span<std::uint8_t> keystream);

// XORs `data` in place with the first data.size() bytes of `keystream`, which must be at least as long. RC4 is
// serial, but a keystream computed once can be applied to any number of regions at the speed of memory.
void XorWithKeystream(std::span<std::uint8_t> data, std::span<const std::uint8_t> keystream);

}  // namespace zomera::course

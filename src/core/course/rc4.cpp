// RC4 key schedule and output step, as published.
#include "core/course/rc4.h"

namespace zomera::course {

void Rc4Init(Rc4State& state, std::span<const std::uint8_t> key) {
    for (unsigned k = 0; k < 256; ++k) state.s[k] = static_cast<std::uint8_t>(k);
    state.i = 0;
    state.j = 0;
    if (key.empty()) return;
    std::uint8_t j = 0;
    std::size_t keyIndex = 0;
    for (unsigned k = 0; k < 256; ++k) {
        j = static_cast<std::uint8_t>(j + state.s[k] + key[keyIndex]);
        if (++keyIndex == key.size()) keyIndex = 0;
        std::swap(state.s[k], state.s[j]);
    }
}

void Rc4Apply(Rc4State& state, std::span<std::uint8_t> data) {
    std::uint8_t i = state.i;
    std::uint8_t j = state.j;
    std::uint8_t* s = state.s.data();
    for (std::uint8_t& byte : data) {
        i = static_cast<std::uint8_t>(i + 1);
        const std::uint8_t si = s[i];
        j = static_cast<std::uint8_t>(j + si);
        const std::uint8_t sj = s[j];
        s[i] = sj;
        s[j] = si;
        byte ^= s[static_cast<std::uint8_t>(si + sj)];
    }
    state.i = i;
    state.j = j;
}

}  // namespace zomera::course

// Number text for the file writers, made by std::to_chars: the characters printf's %d / %u, %0Nd and %.Nf write in
// the C locale, without printf's format parsing and whatever locale the process has chosen.
#pragma once

#include <charconv>
#include <concepts>
#include <string>

namespace zomera {

// Appends `value` in decimal, as %d, %u or %llu write it.
template <std::integral Integer>
void AppendInteger(std::string& out, Integer value) {
    char digits[24];  // 20 digits and a sign cover every 64-bit value
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, written.ptr);
}

// Appends `value` with at least `width` characters, zeros between any sign and the digits, as %0Nd writes it.
void AppendZeroPadded(std::string& out, int value, int width);

// Appends `value` with `decimals` digits (0–17) after a '.', rounded as printf rounds (to nearest, ties to even
// on the exact binary value), as %.Nf writes it: %f and %lf are %.6f. Infinities and NaNs as printf writes them.
void AppendFixed(std::string& out, double value, int decimals);

}  // namespace zomera

// Zero-padded integers and fixed-point decimals for the file writers, without printf.
#include "core/common/number_text.h"

#include <algorithm>
#include <cassert>

namespace zomera {
namespace {

// The longest %.17f text: a sign, 309 integer digits (DBL_MAX), the point and 17 decimals.
constexpr std::size_t kFixedBytes = 1 + 309 + 1 + 17;
constexpr int kMostDecimals = 17;

}  // namespace

void AppendZeroPadded(std::string& out, int value, int width) {
    char digits[16];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    const char* first = digits;
    if (value < 0) {
        out += '-';
        ++first;
        --width;
    }
    const auto length = static_cast<int>(written.ptr - first);
    if (length < width) out.append(static_cast<std::size_t>(width - length), '0');
    out.append(first, static_cast<std::size_t>(written.ptr - first));
}

void AppendFixed(std::string& out, double value, int decimals) {
    assert(decimals >= 0 && decimals <= kMostDecimals);
    decimals = std::clamp(decimals, 0, kMostDecimals);
    char text[kFixedBytes];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    out.append(text, written.ptr);
}

}  // namespace zomera

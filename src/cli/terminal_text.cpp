// Names read from the watch are printed on terminals: only printable, well-formed UTF-8 reaches them.
#include "cli/terminal_text.h"

#include <utility>

namespace zomera::cli {
namespace {

constexpr char kReplacement = '?';

// The length of the well-formed UTF-8 sequence at the start of `text` (shortest form, no surrogates, at most
// U+10FFFF), or 0 when there is none.
std::size_t SequenceLength(std::string_view text) {
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return length;
}

// The code point of a well-formed sequence of `length` bytes.
char32_t CodePoint(std::string_view sequence, std::size_t length) {
    static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t point = static_cast<unsigned char>(sequence[0]) & kLeadBits[length];
    for (std::size_t i = 1; i < length; ++i) point = (point << 6) | (static_cast<unsigned char>(sequence[i]) & 0x3F);
    return point;
}

// East Asian Wide and Fullwidth blocks a course name may hold.
bool IsWide(char32_t point) {
    static constexpr std::pair<char32_t, char32_t> kWide[] = {
        {0x1100, 0x115F}, {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},  {0x4E00, 0x9FFF},
        {0xA000, 0xA4CF}, {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE30, 0xFE4F},  {0xFF00, 0xFF60},
        {0xFFE0, 0xFFE6}, {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x3FFFD}};
    for (const auto& [first, last] : kWide)
        if (point >= first && point <= last) return true;
    return false;
}

}  // namespace

std::size_t TerminalColumns(std::string_view text) {
    std::size_t columns = 0;
    while (!text.empty()) {
        const std::size_t length = static_cast<unsigned char>(text.front()) < 0x80 ? 1 : SequenceLength(text);
        columns += length > 1 && IsWide(CodePoint(text, length)) ? 2 : 1;
        text.remove_prefix(length == 0 ? 1 : length);
    }
    return columns;
}

std::string TerminalText(std::string_view text) {
    std::string safe;
    safe.reserve(text.size());
    while (!text.empty()) {
        const auto lead = static_cast<unsigned char>(text.front());
        if (lead < 0x80) {
            safe += lead < 0x20 || lead == 0x7F ? kReplacement : text.front();
            text.remove_prefix(1);
            continue;
        }
        const std::size_t length = SequenceLength(text);
        // U+0080 to U+009F, the C1 controls, are C2 80 to C2 9F.
        const bool c1Control = length == 2 && lead == 0xC2 && static_cast<unsigned char>(text[1]) <= 0x9F;
        if (length == 0 || c1Control)
            safe += kReplacement;
        else
            safe.append(text.substr(0, length));
        text.remove_prefix(length == 0 ? 1 : length);
    }
    return safe;
}

}  // namespace zomera::cli

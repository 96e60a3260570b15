// Names read from the watch are printed on terminals: only printable, well-formed UTF-8 reaches them.
#include "cli/terminal_text.h"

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

}  // namespace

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

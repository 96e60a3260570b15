// TerminalText: text from the watch or a round folder made safe to print: what a terminal would take for a
// command (control bytes, C1 controls, broken UTF-8 that some terminals read as C1) becomes "?".
#pragma once

#include <string>
#include <string_view>

namespace zomera::cli {

// Valid UTF-8 without control characters; every byte or sequence that is none of that is replaced by '?'.
std::string TerminalText(std::string_view text);

// The columns a terminal gives TerminalText's result: two for East Asian wide and full-width characters (kanji,
// kana, full-width Latin), one for the rest, half-width katakana included.
std::size_t TerminalColumns(std::string_view text);

}  // namespace zomera::cli

// Names printed on the terminal: printable UTF-8 passes as it is, anything a terminal could act on becomes "?".
#include "cli/terminal_text.h"

#include <gtest/gtest.h>

#include <string>

namespace zomera::cli {
namespace {

// Invalid UTF-8 becomes one "?" per byte: the overlong pair gives two, and the surrogate and the
// truncated tail give one per byte. A valid two-byte C1 control (C2 9B) becomes a single "?".
TEST(TerminalText, KeepsPrintableUtf8AndReplacesWhatATerminalCouldActOn) {
    struct Row {
        const char* name;
        std::string text;
        std::string expected;
    };
    const Row rows[] = {
        {"Japanese and ASCII", "ゾメラ高原 Golf-1", "ゾメラ高原 Golf-1"},
        {"four-byte character", "\xF0\x9F\x8F\x8C", "\xF0\x9F\x8F\x8C"},
        {"escape sequence", "A\x1B[2JB", "A?[2JB"},
        {"line break, tab, DEL", "A\nB\tC\x7F", "A?B?C?"},
        {"C1 control as UTF-8 (CSI)",
         "A\xC2\x9B"
         "2JB",
         "A?2JB"},
        {"lone C1 byte",
         "A\x9B"
         "2J",
         "A?2J"},
        {"overlong slash", "\xC0\xAF", "??"},
        {"surrogate", "\xED\xA0\x80", "???"},
        {"cut at the end", "AB\xE3\x82", "AB??"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", "????"},
        {"NUL", std::string("A\0B", 3), "A?B"},
    };
    for (const Row& row : rows) {
        // Names the failing row in the failure output, because the loop runs every row inside one
        // test.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TerminalText(row.text), row.expected);
    }
}

// East Asian wide and fullwidth characters and the emoji count two columns each, so five kanji and
// kana give 10. The four half-width katakana code points give 4, and the curly quote, en dash and
// Ä count one each.
TEST(TerminalColumns, WideCharactersTakeTwoColumnsAndHalfWidthKanaOne) {
    const std::pair<std::string, std::size_t> rows[] = {
        {"Golf-1", 6},         {"ゾメラ高原", 10},      {"ｺﾞﾙﾌ", 4}, {"ＧＣ", 4},
        {"Zomera’s – GC", 13}, {"\xF0\x9F\x98\x80", 2}, {"Ä", 1},    {"?", 1},
    };
    for (const auto& [text, columns] : rows) {
        SCOPED_TRACE(text);
        EXPECT_EQ(TerminalColumns(text), columns);
    }
}

}  // namespace
}  // namespace zomera::cli

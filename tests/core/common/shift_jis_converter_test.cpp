/*
 * Tests ShiftJisConverter, opened once and reused across inputs, which turns Shift JIS bytes into
 * UTF-8 by the code page 932 mapping and writes U+FFFD for bytes it cannot map. The output string
 * is replaced on each call, not appended to, since one string serves every row.
 */
#include "core/common/shift_jis_converter.h"

#include <gtest/gtest.h>

namespace zomera::playdata {
namespace {

// Expected values: the code page 932 table (Windows' mapping of each byte) and the UTF-8 encoding rules.
TEST(ShiftJisConverter, ConvertsLikeTheWindowsCodePage) {
    struct Row {
        const char* name;
        std::string_view input;
        std::string_view utf8;
    };
    const Row rows[] = {
        {"ascii passes unchanged, backslash and tilde included", "a\\~\"x\n", "a\\~\"x\n"},
        {"katakana name grows from 6 to 9 bytes", "\x83\x52\x81\x5B\x83\x58", "\xE3\x82\xB3\xE3\x83\xBC\xE3\x82\xB9"},
        {"half-width katakana is one byte", "\xB1", "\xEF\xBD\xB1"},
        {"0x80 maps to U+0080", "a\x80z", "a\xC2\x80z"},
        {"0xA0 maps to U+F8F0", "\xA0", "\xEF\xA3\xB0"},
        {"0xFD 0xFE 0xFF map to U+F8F1 to U+F8F3", "\xFD\xFE\xFF", "\xEF\xA3\xB1\xEF\xA3\xB2\xEF\xA3\xB3"},
        {"unassigned lead byte: U+FFFD, then the next byte", "\x85\x40", "\xEF\xBF\xBD@"},
        {"lead byte before a line feed keeps the line feed", "\x81\n", "\xEF\xBF\xBD\n"},
        {"lead byte at the very end", "ab\x82", "ab\xEF\xBF\xBD"},
        {"user-defined area goes to private use U+E000", "\xF0\x40", "\xEE\x80\x80"},
    };
    auto converter = ShiftJisConverter::Open();
    ASSERT_TRUE(converter.ok());
    std::string out;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        converter->Convert(row.input, out);
        EXPECT_EQ(out, row.utf8);
    }
}

TEST(ShiftJisConverter, LongTextOfRefusedBytesIsKeptWhole) {
    auto converter = ShiftJisConverter::Open();
    ASSERT_TRUE(converter.ok());
    std::string out;
    // 5000 unassigned lead bytes each become the three-byte U+FFFD, 15000 bytes in all, three
    // times the input; the last three bytes show that the output was not cut short.
    converter->Convert(std::string(5000, '\x85'), out);
    EXPECT_EQ(out.size(), 15000u);
    EXPECT_EQ(out.substr(14997), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace zomera::playdata

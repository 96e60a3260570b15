/*
 * Tests SwingParameterBlock: parsing a 68-line parameter text into fields, serializing to a byte
 * record and reading it back, the display text, and loading from a file. FromParameterText reads
 * the seconds lines as truncated milliseconds, clamps or cuts integer lines, rounds float lines to
 * float, and reads lines in pieces of at most 99 characters, repeating the last line when the file
 * runs short. The record needs at least 114 bytes, since 113 are refused. FileWithLine builds
 * inputs where only one line varies.
 */
#include "core/logs/swing_parameter_block.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace zomera::logs {
namespace {

// A parameter file whose line `number` (1-based) holds `text` and whose other 67 lines hold 0.
std::string FileWithLine(int number, const std::string& text) {
    std::string file;
    // Every other line holds 0, so any field a case is not about stays zero.
    for (int line = 1; line <= 68; ++line) file += (line == number ? text : "0") + "\n";
    return file;
}

TEST(SwingParameterText, SecondsBecomeTruncatedMilliseconds) {
    struct Row {
        const char* name;
        const char* text;
        std::uint32_t stored;
        const char* shown;
    };
    const Row rows[] = {
        {"1.5 seconds", "1.5", 1500, "AddressVibrae: 1.5 "},
        {"1.001 truncates to 1000", "1.001", 1000, "AddressVibrae: 1.0 "},
        {"0.0005 truncates to 0", "0.0005", 0, "AddressVibrae: 0.0 "},
        {"-0.2 keeps the low 32 bits of -200", "-0.2", 0xFFFFFF38, "AddressVibrae: 4294967.1 "},
        {"exponent form", "  +2e-1xyz", 200, "AddressVibrae: 0.2 "},
        {"no number at all", "abc", 0, "AddressVibrae: 0.0 "},
        {"beyond the 64-bit range", "1e300", 0, "AddressVibrae: 0.0 "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto block = SwingParameterBlock::FromParameterText(FileWithLine(1, row.text));
        EXPECT_EQ(block.addressVibrae, row.stored);
        EXPECT_EQ(block.DisplayText().rfind(row.shown, 0), 0u);
    }
}

TEST(SwingParameterText, IntegerFieldsClampAndCut) {
    struct Row {
        const char* name;
        int line;
        const char* text;
        std::int32_t dgAddressAvg, numAverage, addressHoldTime;
        std::uint8_t degSel0;
    };
    const Row rows[] = {
        {"line 5 holding 70", 5, "70", 50, 0, 0, 0},
        {"line 5 holding -1", 5, "-1", 50, 0, 0, 0},
        {"line 5 holding 50", 5, "50", 50, 0, 0, 0},
        {"line 6 holding 11", 6, "11", 0, 10, 0, 0},
        {"line 6 holding 7", 6, "7", 0, 7, 0, 0},
        {"line 9 keeps its sign", 9, "-12", 0, 0, -12, 0},
        {"line 9 saturates like a 32-bit strtol", 9, "99999999999", 0, 0, 2147483647, 0},
        {"line 10 holding 300", 10, "300", 0, 0, 0, 44},
        {"line 10 holding -1", 10, "-1", 0, 0, 0, 255},
        {"number followed by text", 10, "12 apples", 0, 0, 0, 12},
        {"fraction is not part of an integer", 10, "7.9", 0, 0, 0, 7},
        {"empty line", 10, "", 0, 0, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto block = SwingParameterBlock::FromParameterText(FileWithLine(row.line, row.text));
        EXPECT_EQ(block.dgAddressAvg, row.dgAddressAvg);
        EXPECT_EQ(block.numAverage, row.numAverage);
        EXPECT_EQ(block.addressHoldTime, row.addressHoldTime);
        EXPECT_EQ(block.degSel[0], row.degSel0);
    }
}

TEST(SwingParameterText, FloatFieldsRoundToFloat) {
    const auto block = SwingParameterBlock::FromParameterText(FileWithLine(7, "0.1"));
    // 0.1 is stored as a float, so it equals 0.1f and not the double 0.1. 1e39 is past the float
    // range and becomes infinity, keeping its sign.
    EXPECT_EQ(block.dgAddress, 0.1f);
    EXPECT_NE(block.DisplayText().find("DgAddress: 0.100000    "), std::string::npos);
    EXPECT_EQ(SwingParameterBlock::FromParameterText(FileWithLine(56, "1e39")).gxCoef,
              std::numeric_limits<float>::infinity());
    EXPECT_EQ(SwingParameterBlock::FromParameterText(FileWithLine(56, "-1e39")).gxCoef,
              -std::numeric_limits<float>::infinity());
}

TEST(SwingParameterText, LinesAreReadNinetyNineCharactersAtATime) {
    struct Row {
        const char* name;
        std::string file;
        std::uint32_t first, second, third;
    };
    const Row rows[] = {
        {"120-character line supplies two fields", "1.5" + std::string(96, ' ') + "7" + std::string(20, ' ') + "\n3\n",
         1500, 7000, 3000},
        {"98 characters and CR LF are one line", "5" + std::string(97, ' ') + "\r\n6\r\n7\r\n", 5000, 6000, 7000},
        {"99 characters leave the line feed as an empty line", "5" + std::string(98, ' ') + "\n6\n", 5000, 0, 6000},
        {"a lone CR is an ordinary character", "1\r2\n3\n", 1000, 3000, 3000},
        {"last line without a line feed is parsed again", "1\n2", 1000, 2000, 2000},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto block = SwingParameterBlock::FromParameterText(row.file);
        EXPECT_EQ(block.addressVibrae, row.first);
        EXPECT_EQ(block.swingWait, row.second);
        EXPECT_EQ(block.tbDuration, row.third);
    }
}

TEST(SwingParameterText, ShortFileRepeatsItsLastLine) {
    std::string file;
    for (int line = 1; line <= 59; ++line) file += "1\n";
    file += "300\n";  // line 60, AddressWidthXyz
    const auto block = SwingParameterBlock::FromParameterText(file);
    EXPECT_EQ(block.addressWidthXyz, 300);
    for (std::uint8_t threshold : block.thresholds) EXPECT_EQ(threshold, 44);
    EXPECT_EQ(block.gTimes, 1);
}

TEST(SwingParameterText, EmptyFileGivesAnAllZeroBlock) {
    // An empty file sets every field to zero, so every byte of the record is 0.
    const auto bytes = SwingParameterBlock::FromParameterText("").ToBytes();
    for (std::uint8_t byte : bytes) EXPECT_EQ(byte, 0);
}

TEST(SwingParameterBlock, RecordLayout) {
    // Every field holds a distinct marker; the expected offsets come from the record's field table.
    std::string file;
    for (int line = 1; line <= 68; ++line) file += std::to_string(line) + "\n";
    const auto bytes = SwingParameterBlock::FromParameterText(file).ToBytes();
    EXPECT_EQ(bytes[0], 0xE8);  // 1 s = 1000 ms = 0x3E8
    EXPECT_EQ(bytes[1], 0x03);
    EXPECT_EQ(bytes[12], 0xA0);  // 4 s = 4000 ms = 0xFA0
    EXPECT_EQ(bytes[16], 5);
    EXPECT_EQ(bytes[20], 6);
    EXPECT_EQ((std::array<std::uint8_t, 4>{bytes[24], bytes[25], bytes[26], bytes[27]}),
              (std::array<std::uint8_t, 4>{0x00, 0x00, 0xE0, 0x40}));  // 7.0f
    EXPECT_EQ(bytes[32], 9);
    EXPECT_EQ(bytes[36], 10);
    EXPECT_EQ(bytes[55], 29);
    EXPECT_EQ(bytes[56], 30);
    EXPECT_EQ(bytes[76], 50);
    EXPECT_EQ(bytes[77], 51);
    EXPECT_EQ(bytes[78], 52);
    EXPECT_EQ(bytes[79], 0);
    EXPECT_EQ(bytes[83], 0x42);  // 53.0f = 0x42540000
    EXPECT_EQ(bytes[88], 55);
    EXPECT_EQ(bytes[92], 0x42);  // 56.0f = 0x42600000 at the odd offset 89
    EXPECT_EQ(bytes[91], 0x60);
    EXPECT_EQ(bytes[101], 59);
    EXPECT_EQ(bytes[102], 60);
    EXPECT_EQ(bytes[106], 61);
    EXPECT_EQ(bytes[113], 68);

    const auto back = SwingParameterBlock::FromBytes(bytes);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->ToBytes(), bytes);
    // One byte short of the record, FromBytes gives no block.
    EXPECT_EQ(SwingParameterBlock::FromBytes(std::span(bytes).first(113)), std::nullopt);
}

TEST(SwingParameterBlock, DisplayText) {
    SwingParameterBlock block;
    block.addressVibrae = 1500;
    block.swingWait = 200;
    block.tbDuration = 0;
    block.tbInterval = 4294967096;
    block.dgAddressAvg = -3;
    block.numAverage = 10;
    block.dgAddress = 0.5f;
    block.addressWidth = -2.25f;
    block.addressHoldTime = 7;
    // degSel prints 20 values and degTh 21. Setting degTh[20] apart checks that its last entry is
    // printed too.
    block.degSel.fill(1);
    block.degTh.fill(2);
    block.degTh[20] = 255;
    block.degTable = 3;
    block.degSelMax = 4;
    block.defAddress = 1.0f;
    block.defGxPrm = 0.25f;
    block.gThreshold = 200;
    block.gxCoef = 1.5f;
    block.gyCoef = 2.0f;
    block.gzCoef = 0.125f;
    block.gTimes = 5;
    block.addressWidthXyz = -100;
    block.thresholds = {11, 12, 13, 14, 15, 16, 17, 18};
    // The threshold lines keep their trailing spaces, and the text has no final newline.
    EXPECT_EQ(block.DisplayText(),
              "AddressVibrae: 1.5    SwingWait: 0.2    TbDuration: 0.0    TbInterval: 4294967.1\n"
              "DgAddressAvg: -3    Num_Average: 10\n"
              "DgAddress: 0.500000    AddressWidth: -2.250000    AddressHoldTime: 7\n"
              "degSel: 1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\n"
              "degTh: 2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,255\n"
              "degTable: 3   degSelMax: 4\n"
              "DefAddress: 1.000000   DefGxPrm: 0.250000\n"
              "(1.500000*gx*gx + 2.000000*gy*gy + 0.125000*gz*gz) > 200 for 5 times\n"
              "AddressWidthXyz: -100\n"
              "Walk_THRS1_1_2g: 11    Walk_THRS1_2_2g: 12    \n"
              "Run_THRS1_1_2g: 13    Run_THRS1_2_2g: 14    \n"
              "Walk_THRS1_1_4g: 15    Walk_THRS1_2_4g: 16    \n"
              "Run_THRS1_1_4g: 17    Run_THRS1_2_4g: 18    ");
}

TEST(SwingParameterFile, LoadsOrReportsAMissingFile) {
    test::TempDir dir;
    const std::string text = FileWithLine(1, "2.5");
    // The bytes are written unchanged, so the loader sees the 68 lines FileWithLine built: 2.5 s
    // is 2500 ms.
    test::WriteFileBytes(dir / "param.txt", std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    const auto block = LoadSwingParameterFile(dir / "param.txt");
    ASSERT_TRUE(block.ok());
    EXPECT_EQ(block->addressVibrae, 2500u);
    // A missing file is an error result, not an all-zero block.
    EXPECT_FALSE(LoadSwingParameterFile(dir / "missing.txt").ok());
}

}  // namespace
}  // namespace zomera::logs

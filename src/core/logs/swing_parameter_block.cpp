#include "core/logs/swing_parameter_block.h"

#include <locale.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "core/common/byte_reader.h"
#include "core/common/file_input.h"
#include "core/common/line_format.h"

namespace zomera::logs {
namespace {

constexpr int kFileLines = 68;
constexpr std::size_t kReadChars = 99;  // a line read takes at most this many characters, line feed included
constexpr std::uint32_t kDgAddressAvgLimit = 50;
constexpr std::uint32_t kNumAverageLimit = 10;

// Writes the record byte by byte at fixed offsets.
class BlockWriter {
  public:
    void U8(std::uint8_t value) { bytes_[position_++] = value; }
    void U32(std::uint32_t value) {
        for (int i = 0; i < 4; ++i) U8(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    void I32(std::int32_t value) { U32(static_cast<std::uint32_t>(value)); }
    void Float(float value) { U32(std::bit_cast<std::uint32_t>(value)); }
    template <std::size_t N>
    void Bytes(const std::array<std::uint8_t, N>& values) {
        for (std::uint8_t value : values) U8(value);
    }
    const std::array<std::uint8_t, kSwingParameterBytes>& Result() const { return bytes_; }

  private:
    std::array<std::uint8_t, kSwingParameterBytes> bytes_{};
    std::size_t position_ = 0;
};

float ReadFloat(ByteReader& in) {
    std::uint32_t raw = 0;
    in.ReadU32Le(raw);
    return std::bit_cast<float>(raw);
}

template <std::size_t N>
void ReadBytes(ByteReader& in, std::array<std::uint8_t, N>& values) {
    for (auto& value : values) in.ReadU8(value);
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The text a C string parser sees: up to the first NUL, leading white space skipped.
std::string_view NumberText(std::string_view line) {
    line = line.substr(0, line.find('\0'));
    std::size_t start = 0;
    while (start < line.size() && IsSpace(line[start])) ++start;
    return line.substr(start);
}

std::size_t SkipDigits(std::string_view text, std::size_t position) {
    while (position < text.size() && IsDigit(text[position])) ++position;
    return position;
}

// The longest prefix of the form sign, digits, fraction, exponent, converted as strtod converts it
// (in the "C" locale, whatever locale the process runs in); 0 when there is no such prefix.
double ParseDecimal(std::string_view line) {
    const std::string_view text = NumberText(line);
    std::size_t end = 0;
    if (end < text.size() && (text[end] == '+' || text[end] == '-')) ++end;
    const std::size_t integerStart = end;
    end = SkipDigits(text, end);
    bool digits = end > integerStart;
    if (end < text.size() && text[end] == '.') {
        const std::size_t fractionStart = end + 1;
        const std::size_t fractionEnd = SkipDigits(text, fractionStart);
        if (digits || fractionEnd > fractionStart) {
            digits = true;
            end = fractionEnd;
        }
    }
    if (!digits) return 0.0;
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        std::size_t exponent = end + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
        const std::size_t exponentEnd = SkipDigits(text, exponent);
        if (exponentEnd > exponent) end = exponentEnd;
    }
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
    const std::string number(text.substr(0, end));
    return strtod_l(number.c_str(), nullptr, cLocale);
}

// The longest prefix of the form sign and digits, saturated at the 32-bit range as a strtol with a
// 32-bit long saturates; 0 when there is no such prefix.
std::int32_t ParseInteger(std::string_view line) {
    const std::string_view text = NumberText(line);
    std::size_t position = 0;
    bool negative = false;
    if (position < text.size() && (text[position] == '+' || text[position] == '-')) {
        negative = text[position] == '-';
        ++position;
    }
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    for (; position < text.size() && IsDigit(text[position]); ++position)
        if (magnitude <= kLimit) magnitude = magnitude * 10 + (text[position] - '0');
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// Seconds to milliseconds, truncated toward zero to 64 bits, low 32 bits kept. A product outside the
// 64-bit range (or not a number) gives the x86 conversion's "integer indefinite", whose low half is 0.
std::uint32_t Milliseconds(double seconds) {
    const double product = seconds * 1000.0;
    constexpr double kTwoPow63 = 9223372036854775808.0;
    if (!(product >= -kTwoPow63 && product < kTwoPow63)) return 0;
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(product));
}

// Rounds to the nearest float; magnitudes beyond the float range round to infinity as IEEE rounding does.
float ToFloat(double value) {
    constexpr double kRoundsToInfinity = 0x1.ffffffp+127;  // halfway between FLT_MAX and 2^128
    if (std::isfinite(value) && std::fabs(value) > FLT_MAX) {
        if (std::fabs(value) >= kRoundsToInfinity) return std::copysign(std::numeric_limits<float>::infinity(), value);
        return value > 0 ? FLT_MAX : -FLT_MAX;
    }
    return static_cast<float>(value);
}

std::int32_t Clamped(std::int32_t value, std::uint32_t limit) {
    // Compared as unsigned, so every negative value is above the limit too.
    return static_cast<std::uint32_t>(value) > limit ? static_cast<std::int32_t>(limit) : value;
}

std::uint8_t LowByte(std::int32_t value) {
    return static_cast<std::uint8_t>(value & 0xFF);
}

// Reads the parameter lines as a text-mode line reader with a 100-character buffer does: CR LF is one
// line feed, a read stops after 99 characters or a line feed, and once the text is exhausted every further
// read leaves the previous line in place.
class LineReader {
  public:
    explicit LineReader(std::string_view contents) {
        text_.reserve(contents.size());
        for (std::size_t i = 0; i < contents.size(); ++i)
            if (!(contents[i] == '\r' && i + 1 < contents.size() && contents[i + 1] == '\n')) text_ += contents[i];
    }

    std::string_view Next() {
        if (position_ < text_.size()) {
            const std::size_t start = position_;
            while (position_ < text_.size() && position_ - start < kReadChars)
                if (text_[position_++] == '\n') break;
            line_ = std::string_view(text_).substr(start, position_ - start);
        }
        return line_;
    }

  private:
    std::string text_;
    std::size_t position_ = 0;
    std::string_view line_;  // a file with no line at all reads as empty lines, so every field is 0
};

}  // namespace

std::optional<SwingParameterBlock> SwingParameterBlock::FromBytes(std::span<const std::uint8_t> payload) {
    if (payload.size() < kSwingParameterBytes) return std::nullopt;
    ByteReader in(payload.first(kSwingParameterBytes));
    SwingParameterBlock block;
    in.ReadU32Le(block.addressVibrae);
    in.ReadU32Le(block.swingWait);
    in.ReadU32Le(block.tbDuration);
    in.ReadU32Le(block.tbInterval);
    in.ReadI32Le(block.dgAddressAvg);
    in.ReadI32Le(block.numAverage);
    block.dgAddress = ReadFloat(in);
    block.addressWidth = ReadFloat(in);
    in.ReadI32Le(block.addressHoldTime);
    ReadBytes(in, block.degSel);
    ReadBytes(in, block.degTh);
    in.ReadU8(block.degTable);
    in.ReadU8(block.degSelMax);
    in.Skip(1);
    block.defAddress = ReadFloat(in);
    block.defGxPrm = ReadFloat(in);
    in.ReadU8(block.gThreshold);
    block.gxCoef = ReadFloat(in);
    block.gyCoef = ReadFloat(in);
    block.gzCoef = ReadFloat(in);
    in.ReadU8(block.gTimes);
    in.ReadI32Le(block.addressWidthXyz);
    ReadBytes(in, block.thresholds);
    return block;
}

std::array<std::uint8_t, kSwingParameterBytes> SwingParameterBlock::ToBytes() const {
    BlockWriter out;
    out.U32(addressVibrae);
    out.U32(swingWait);
    out.U32(tbDuration);
    out.U32(tbInterval);
    out.I32(dgAddressAvg);
    out.I32(numAverage);
    out.Float(dgAddress);
    out.Float(addressWidth);
    out.I32(addressHoldTime);
    out.Bytes(degSel);
    out.Bytes(degTh);
    out.U8(degTable);
    out.U8(degSelMax);
    out.U8(0);
    out.Float(defAddress);
    out.Float(defGxPrm);
    out.U8(gThreshold);
    out.Float(gxCoef);
    out.Float(gyCoef);
    out.Float(gzCoef);
    out.U8(gTimes);
    out.I32(addressWidthXyz);
    out.Bytes(thresholds);
    return out.Result();
}

std::string SwingParameterBlock::DisplayText() const {
    std::string text;
    AppendFormat(text,
                 "AddressVibrae: %.1f    SwingWait: %.1f    TbDuration: %.1f    TbInterval: %.1f\n"
                 "DgAddressAvg: %d    Num_Average: %d\n"
                 "DgAddress: %f    AddressWidth: %f    AddressHoldTime: %d\ndegSel: ",
                 addressVibrae / 1000.0, swingWait / 1000.0, tbDuration / 1000.0, tbInterval / 1000.0, dgAddressAvg,
                 numAverage, double{dgAddress}, double{addressWidth}, addressHoldTime);
    for (std::size_t i = 0; i < degSel.size(); ++i) AppendFormat(text, i == 0 ? "%d" : ",%d", degSel[i]);
    text += "\ndegTh: ";
    for (std::size_t i = 0; i < degTh.size(); ++i) AppendFormat(text, i == 0 ? "%d" : ",%d", degTh[i]);
    AppendFormat(text, "\ndegTable: %d", degTable);
    AppendFormat(text, "   degSelMax: %d", degSelMax);
    AppendFormat(text, "\nDefAddress: %f", double{defAddress});
    AppendFormat(text, "   DefGxPrm: %f", double{defGxPrm});
    AppendFormat(text, "\n(%f*gx*gx + %f*gy*gy + %f*gz*gz) > %d for %d times", double{gxCoef}, double{gyCoef},
                 double{gzCoef}, gThreshold, gTimes);
    AppendFormat(text, "\nAddressWidthXyz: %d", addressWidthXyz);
    AppendFormat(text, "\nWalk_THRS1_1_2g: %d    Walk_THRS1_2_2g: %d    ", thresholds[0], thresholds[1]);
    AppendFormat(text, "\nRun_THRS1_1_2g: %d    Run_THRS1_2_2g: %d    ", thresholds[2], thresholds[3]);
    AppendFormat(text, "\nWalk_THRS1_1_4g: %d    Walk_THRS1_2_4g: %d    ", thresholds[4], thresholds[5]);
    AppendFormat(text, "\nRun_THRS1_1_4g: %d    Run_THRS1_2_4g: %d    ", thresholds[6], thresholds[7]);
    return text;
}

SwingParameterBlock SwingParameterBlock::FromParameterText(std::string_view contents) {
    LineReader lines(contents);
    SwingParameterBlock block;
    auto milliseconds = [&] { return Milliseconds(ParseDecimal(lines.Next())); };
    auto integer = [&] { return ParseInteger(lines.Next()); };
    auto real = [&] { return ToFloat(ParseDecimal(lines.Next())); };
    auto byte = [&] { return LowByte(ParseInteger(lines.Next())); };
    block.addressVibrae = milliseconds();
    block.swingWait = milliseconds();
    block.tbDuration = milliseconds();
    block.tbInterval = milliseconds();
    block.dgAddressAvg = Clamped(integer(), kDgAddressAvgLimit);
    block.numAverage = Clamped(integer(), kNumAverageLimit);
    block.dgAddress = real();
    block.addressWidth = real();
    block.addressHoldTime = integer();
    for (auto& value : block.degSel) value = byte();
    for (auto& value : block.degTh) value = byte();
    block.degTable = byte();
    block.degSelMax = byte();
    block.defAddress = real();
    block.defGxPrm = real();
    block.gThreshold = byte();
    block.gxCoef = real();
    block.gyCoef = real();
    block.gzCoef = real();
    block.gTimes = byte();
    block.addressWidthXyz = integer();
    for (auto& value : block.thresholds) value = byte();
    static_assert(4 + 2 + 2 + 1 + 20 + 21 + 2 + 2 + 1 + 3 + 1 + 1 + 8 == kFileLines);
    return block;
}

Result<SwingParameterBlock> LoadSwingParameterFile(const std::filesystem::path& path) {
    // The parse takes at most 68 reads of at most 99 characters: nothing past them is read.
    auto contents = ReadInputHead(path, kFileLines * kReadChars);
    if (!contents) return contents.error().WithContext("parameter file");
    return SwingParameterBlock::FromParameterText(std::string(contents->begin(), contents->end()));
}

}  // namespace zomera::logs

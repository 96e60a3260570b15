// Number text against the C library's printf in the C locale (the test process never changes its locale), which
// wrote every number of the files before and is the independent reference here.
#include "core/common/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>

#include "core/common/packed_date_time.h"

namespace zomera {
namespace {

// Formats with snprintf into 512 bytes, enough for the longest result here: the largest double
// with 17 decimals is 309 digits, the point and 17 decimals, 327 characters.
std::string Printf(const char* format, auto... values) {
    char text[512];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

std::string Fixed(double value, int decimals) {
    std::string out = "x";  // appends, never replaces
    AppendFixed(out, value, decimals);
    // Dropping the marker keeps only what AppendFixed added, so a function that cleared the string
    // first would lose its first digit and fail the comparison.
    return out.substr(1);
}

TEST(NumberText, IntegersAsPrintfWritesThem) {
    // The extremes and 2147483648, one past the 32-bit signed maximum, need the full 64 bits.
    const long long signedValues[] = {LLONG_MIN, -1, 0, 7, 42, 2147483648LL, LLONG_MAX};
    for (const long long value : signedValues) {
        std::string out;
        AppendInteger(out, value);
        EXPECT_EQ(out, Printf("%lld", value));
    }
    std::string out;
    AppendInteger(out, ULLONG_MAX);
    AppendInteger(out, 0u);
    AppendInteger(out, std::uint8_t{255});
    // Three appends run together in one string, so each must add only its own digits.
    EXPECT_EQ(out, Printf("%llu%u%u", ULLONG_MAX, 0u, 255u));

    const int padded[] = {INT_MIN, -123, -5, 0, 7, 12, 123, INT_MAX};
    for (const int value : padded)
        for (const int width : {0, 1, 2, 4}) {
            std::string text;
            AppendZeroPadded(text, value, width);
            // printf puts the minus sign before the zeros and counts it in the width, so -5 at
            // width 4 reads -005, while widths 0 and 1 pad nothing.
            EXPECT_EQ(text, Printf("%0*d", width, value)) << value << " width " << width;
        }
}

TEST(NumberText, FixedDecimalsAsPrintfRoundsThem) {
    struct Row {
        const char* name;
        double value;
    };
    const Row rows[] = {
        {"ties to even below", 0.5},
        {"ties to even above", 1.5},
        {"tie at two", 2.5},
        {"exact binary tie in the second decimal", 0.125},
        {"exact binary tie at the seventh decimal", 0.0078125},
        {"negative zero", -0.0},
        {"a coordinate", 83880001 / 600000.0},
        {"a negative coordinate", -21300007 / 600000.0},
        {"just below a carry", 0.9999995},
        {"large", 1e300},
        {"largest", std::numeric_limits<double>::max()},
        {"smallest subnormal", std::numeric_limits<double>::denorm_min()},
        {"infinity", std::numeric_limits<double>::infinity()},
        {"negative infinity", -std::numeric_limits<double>::infinity()},
        {"not a number", std::numeric_limits<double>::quiet_NaN()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // At zero decimals the ties round to even: 0.5, 1.5 and 2.5 become 0, 2 and 2.
        for (const int decimals : {0, 1, 2, 6, 17})
            EXPECT_EQ(Fixed(row.value, decimals), Printf("%.*f", decimals, row.value));
    }
}

// Coordinates as the writers make them (1/600000 degree over the whole 32-bit range), and doubles of every
// exponent from random bit patterns.
TEST(NumberText, FixedDecimalsMatchPrintfOverManyValues) {
    // A fixed seed makes every run test the same values.
    std::mt19937_64 random(20240501);
    int mismatches = 0;
    // The loop stops after five mismatches, so a broken writer reports a few examples rather than
    // thousands.
    for (int i = 0; i < 50000 && mismatches < 5; ++i) {
        const auto word = random();
        // The low 32 bits taken as a signed integer, divided by 600000, cover about minus to plus
        // 3579 degrees.
        const double coordinate = static_cast<double>(static_cast<std::int32_t>(word)) / 600000.0;
        double any = std::bit_cast<double>(word);
        // Patterns that decode to NaN are replaced by 0.25; NaN itself is a row of the table
        // above.
        if (std::isnan(any)) any = 0.25;
        for (const auto& [value, decimals] : {std::pair{coordinate, 6}, {coordinate, 1}, {any, 6}, {any, 0}}) {
            const std::string expected = Printf("%.*f", decimals, value);
            if (Fixed(value, decimals) == expected) continue;
            ++mismatches;
            ADD_FAILURE() << expected << " written as " << Fixed(value, decimals);
        }
    }
}

TEST(NumberText, DateAndClockTimeAsTheFormatsWroteThem) {
    // The same words as the PackedDateTime test: the documented example, zero, all ones with
    // fields beyond calendar ranges, and a lone month field.
    const std::uint32_t words[] = {0x0CC8978C, 0, 0xFFFFFFFF, 15u << 22};
    for (const std::uint32_t word : words) {
        const PackedDateTime time = PackedDateTime::Decode(word);
        std::string text;
        AppendDate(text, time, "-");
        text += ' ';
        AppendClockTime(text, time, ":");
        text += ' ';
        AppendDate(text, time, "");
        AppendClockTime(text, time, "");
        // %02d still prints the full year, since every decoded year is at least 2014, and an empty
        // separator joins the fields directly.
        EXPECT_EQ(text, Printf("%02d-%02d-%02d %02d:%02d:%02d %04d%02d%02d%02d%02d%02d", time.year, time.month,
                               time.day, time.hour, time.minute, time.second, time.year, time.month, time.day,
                               time.hour, time.minute, time.second));
    }
}

}  // namespace
}  // namespace zomera

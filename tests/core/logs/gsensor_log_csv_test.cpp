/*
 * Tests the G-sensor log CSV writer on logs built in memory: a 32-byte head, then 8-byte samples
 * of three signed 16-bit axes. Cases cover the head line, when samples print in g and when as raw
 * counts, a sample count bounded by the log's length rather than by the head, and short logs and
 * failing sinks.
 */
#include "core/logs/gsensor_log_csv.h"

#include <gtest/gtest.h>

#include "support/capture_sink.h"
#include "support/play_data_builder.h"

namespace zomera::logs {
namespace {

struct GSensorHead {
    std::uint32_t time = 0;
    std::int32_t longitude = 0;
    std::int32_t latitude = 0;
    std::uint16_t golfCourseId = 0;
    std::uint8_t courseId = 0;
    std::uint8_t hole = 0;
    std::uint16_t timeZone = 0;
    std::uint16_t samples = 0;
    std::uint16_t countsPerG = 0;
    std::uint8_t scale = 0;
};

// Writes the low size bytes of value little-endian at offset. Signed values are cast first, so
// negatives keep their two's-complement bytes.
void Put(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::vector<std::uint8_t> GSensorLog(const GSensorHead& head, const std::vector<std::array<std::int16_t, 3>>& samples) {
    // Every byte starts as filler, so the bytes GSensorLog never writes keep it: head bytes 0 to 3
    // and 27 to 31, and the last two bytes of each sample.
    std::vector<std::uint8_t> log(32 + 8 * samples.size(), 0xEE);
    Put(log, 4, head.time, 4);
    Put(log, 8, static_cast<std::uint32_t>(head.longitude), 4);
    Put(log, 12, static_cast<std::uint32_t>(head.latitude), 4);
    Put(log, 16, head.golfCourseId, 2);
    Put(log, 18, head.courseId, 1);
    Put(log, 19, head.hole, 1);
    Put(log, 20, head.timeZone, 2);
    Put(log, 22, head.samples, 2);
    Put(log, 24, head.countsPerG, 2);
    Put(log, 26, head.scale, 1);
    for (std::size_t k = 0; k < samples.size(); ++k)
        for (int axis = 0; axis < 3; ++axis)
            Put(log, 32 + 8 * k + 2 * axis, static_cast<std::uint16_t>(samples[k][axis]), 2);
    return log;
}

// The text includes the head line, which UnitChoice cuts off at the first newline to reach the
// sample line.
std::string Written(const std::vector<std::uint8_t>& log) {
    test::CaptureSink output;
    EXPECT_TRUE(WriteGSensorLogCsv(log, output));
    return output.Text();
}

TEST(GSensorLogCsv, HeadLine) {
    // -83700000 and 21300000 print as -139.5 and 35.5 degrees at 600000 per degree. Time zone
    // 0xFFC4 prints unsigned as 65476.
    const GSensorHead head{0, -83700000, 21300000, 1234, 3, 18, 0xFFC4, 0, 8192, 4};
    EXPECT_EQ(Written(GSensorLog(head, {})),
              "lon:-139.500000, lat:35.500000, gcid:1234, cid:3, hole:18, scale:4, time_zone:65476, samples:0\n");
}

TEST(GSensorLogCsv, UnitChoice) {
    struct Row {
        const char* name;
        std::uint8_t scale;
        std::uint16_t countsPerG;
        std::array<std::int16_t, 3> sample;
        const char* line;
    };
    // In each g row countsPerG is 32768 / scale, truncated (32768 / 3 = 10922), and each axis is
    // divided by it: 8192 / 16384 = 0.5, and 32767 / 2048 = 15.999512. Scale 4 with 8000 counts,
    // or scale 0, prints the raw counts instead.
    const Row rows[] = {
        {"scale 2, 16384 counts: g", 2, 16384, {8192, -16384, 0}, "0.500000,-1.000000,0.000000\n"},
        {"scale 3, 10922 counts: g", 3, 10922, {10922, 5461, -21844}, "1.000000,0.500000,-2.000000\n"},
        {"scale 4, 8192 counts: g", 4, 8192, {4096, -8192, 0}, "0.500000,-1.000000,0.000000\n"},
        {"scale 4, 8000 counts: raw", 4, 8000, {4096, -8192, 0}, "4096,-8192,0\n"},
        {"scale 8, 4096 counts: g", 8, 4096, {1024, 0, -4096}, "0.250000,0.000000,-1.000000\n"},
        {"scale 16, 2048 counts: g", 16, 2048, {-32768, 2048, 32767}, "-16.000000,1.000000,15.999512\n"},
        {"scale 0 has no unit: raw", 0, 0, {1, -1, 32767}, "1,-1,32767\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        GSensorHead head;
        head.scale = row.scale;
        head.countsPerG = row.countsPerG;
        head.samples = 1;
        const std::string text = Written(GSensorLog(head, {row.sample}));
        EXPECT_EQ(text.substr(text.find('\n') + 1), row.line);
    }
}

TEST(GSensorLogCsv, OnlySamplesInsideTheLogAreWritten) {
    GSensorHead head;
    // The head claims 1000 samples, but only two are whole. The writer stops at the log's end,
    // writing the head line and two sample lines.
    head.samples = 1000;
    auto log = GSensorLog(head, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    log.resize(log.size() - 1);  // the third sample lacks a byte
    test::CaptureSink output;
    EXPECT_TRUE(WriteGSensorLogCsv(log, output));
    ASSERT_EQ(output.Writes().size(), 3u);
    EXPECT_EQ(output.Writes()[2], "4,5,6\n");
}

TEST(GSensorLogCsv, ShortLogOrFailedWriteEndsTheFile) {
    // 31 bytes are one short of the head, so there is no name and no write.
    EXPECT_EQ(GSensorLogCsvFileName(std::vector<std::uint8_t>(31, 0)), std::nullopt);
    test::CaptureSink untouched;
    EXPECT_FALSE(WriteGSensorLogCsv(std::vector<std::uint8_t>(31, 0), untouched));
    EXPECT_EQ(untouched.Attempts(), 0);

    GSensorHead head;
    head.samples = 3;
    test::CaptureSink failing(2);
    EXPECT_FALSE(WriteGSensorLogCsv(GSensorLog(head, {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}}), failing));
    EXPECT_FALSE(failing.IsOpen());
    EXPECT_EQ(failing.Attempts(), 2);
}

}  // namespace
}  // namespace zomera::logs

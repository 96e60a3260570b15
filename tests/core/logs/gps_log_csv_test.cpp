/*
 * Tests the GPS log CSV writer on logs built in memory as 16-byte records, with record 0 never
 * read. Cases cover the file name taken from record 1, one line per record chosen by the fix-type
 * bits of byte 12, and how time 0, partial records, short logs and a failing sink end the output.
 */
#include "core/logs/gps_log_csv.h"

#include <gtest/gtest.h>

#include "support/capture_sink.h"
#include "support/play_data_builder.h"

namespace zomera::logs {
namespace {

constexpr std::string_view kHeader =
    "date, time, lon, lat, sats, fix type, fix mode, top cn, 2nd cn, 3rd cn, 4th cn, gcid, cid, hole, marked, "
    "auto marked, shot/putt\n";
// Fix types 0 and 1 print this line. Its time column is 00:00:00 even though the record's time is
// set.
constexpr std::string_view kNoFix = "-, 00:00:00, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -\n";

struct GpsRecord {
    std::uint32_t time;
    std::uint8_t byte12 = 0;
    std::int32_t longitude = 0;
    std::int32_t latitude = 0;
};

// Record 0 (never read) filled with 0xEE, then the given records.
std::vector<std::uint8_t> GpsLog(const std::vector<GpsRecord>& records) {
    // Record 0 is filled with a value no case expects, so any read of it would show up as a wrong
    // line or name.
    std::vector<std::uint8_t> log(16, 0xEE);
    for (const auto& record : records) {
        std::vector<std::uint8_t> bytes(16, 0);
        for (int i = 0; i < 4; ++i) {
            bytes[i] = static_cast<std::uint8_t>(record.time >> (8 * i));
            bytes[4 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(record.longitude) >> (8 * i));
            bytes[8 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(record.latitude) >> (8 * i));
        }
        bytes[12] = record.byte12;
        log.insert(log.end(), bytes.begin(), bytes.end());
    }
    return log;
}

const std::uint32_t kTime = test::PackTime(2017, 4, 5, 10, 20, 30);

TEST(GpsLogCsv, FileNameComesFromRecordOne) {
    EXPECT_EQ(GpsLogCsvFileName(GpsLog({{kTime}})), "TDW-Kast_GPS_20170405_102030.csv");
    // Time 0 still yields a name, dated 2014-01-01 00:00:00, rather than no name.
    EXPECT_EQ(GpsLogCsvFileName(GpsLog({{0}})), "TDW-Kast_GPS_20140101_000000.csv");
    // 31 bytes end one byte before record 1 is whole, so there is no name.
    EXPECT_EQ(GpsLogCsvFileName(std::vector<std::uint8_t>(31, 1)), std::nullopt);
}

TEST(GpsLogCsv, WritesOneLinePerRecord) {
    struct Row {
        const char* name;
        std::vector<std::uint8_t> log;
        std::string text;
    };
    const std::string fix2 = "2017-04-05, 10:20:30, 139.800000, -35.500000, -, 2, -, -, -, -, -, -, -, -, -, -, -\n";
    // Byte 0x7F still gives fix type 1, so only the top two bits count. Positions are in 1/600000
    // degree: 83880000 / 600000 = 139.8 and -21300000 / 600000 = -35.5. Time 0 ends the log: in
    // record 1 no line is written at all, and later on the records after it are skipped.
    const Row rows[] = {
        {"fix type 0 gives the no-fix line", GpsLog({{kTime, 0x00}}), std::string(kNoFix)},
        {"fix type 1 (byte 0x40) gives the no-fix line", GpsLog({{kTime, 0x7F}}), std::string(kNoFix)},
        {"fix type 2 (byte 0x80) gives a data line", GpsLog({{kTime, 0x80, 83880000, -21300000}}), fix2},
        {"fix type 3 (byte 0xC0) gives a data line", GpsLog({{kTime, 0xC0, 600000, 0}}),
         "2017-04-05, 10:20:30, 1.000000, 0.000000, -, 3, -, -, -, -, -, -, -, -, -, -, -\n"},
        {"record 1 with time 0: header only", GpsLog({{0, 0xC0}, {kTime, 0xC0}}), ""},
        {"time 0 ends the log", GpsLog({{kTime}, {0}, {kTime}}), std::string(kNoFix)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        test::CaptureSink output;
        EXPECT_TRUE(WriteGpsLogCsv(row.log, output));
        EXPECT_EQ(output.Text(), std::string(kHeader) + row.text);
    }
}

TEST(GpsLogCsv, PartialRecordsAreIgnored) {
    auto log = GpsLog({{kTime}, {kTime}, {kTime}});
    log.resize(63);  // records 1 and 2 are whole; record 3 lacks a byte
    test::CaptureSink output;
    EXPECT_TRUE(WriteGpsLogCsv(log, output));
    EXPECT_EQ(output.Writes().size(), 3u);
}

TEST(GpsLogCsv, ShortLogOrFailedWriteEndsTheFile) {
    test::CaptureSink untouched;
    EXPECT_FALSE(WriteGpsLogCsv(std::vector<std::uint8_t>(31, 1), untouched));
    EXPECT_EQ(untouched.Attempts(), 0);

    // Two attempts and a false result show the writer stops at the write that fails, never tries
    // the third line, and leaves the sink closed.
    test::CaptureSink failing(2);
    EXPECT_FALSE(WriteGpsLogCsv(GpsLog({{kTime}, {kTime}}), failing));
    EXPECT_FALSE(failing.IsOpen());
    EXPECT_EQ(failing.Attempts(), 2);
}

}  // namespace
}  // namespace zomera::logs

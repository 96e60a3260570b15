/*
 * Runs DemoContent's generated watch content through the writers the import uses (PlayCsvWriter
 * for plays and swing records, the G-sensor log CSV writer) and parses their text back to check
 * it. WritePlayCsv cuts a play's CSV into GPS, accelerometer-event and mark rows by their header
 * lines, and ExpectRound checks those rows: positions near the club, time order and gaps, the
 * holes and their courses, and strokes per hole. Other tests check the block layout of each play,
 * that two calls give equal content under 300 KiB, swing figures per club, and that every G-sensor
 * log belongs to an event of the 18-hole play.
 */
#include "core/sim/demo_content.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/common/byte_reader.h"
#include "core/logs/gsensor_log_csv.h"
#include "core/playdata/play_csv_writer.h"
#include "support/capture_sink.h"

namespace zomera::sim {
namespace {

// Compared byte for byte against the header line and the course name column of every mark row.
constexpr std::string_view kClubName = "ゾメラ高原カントリー倶楽部";
constexpr std::string_view kGpsHeader =
    "\"date\",\"time\",\"lon\",\"lat\",\"sats\",\"fix type\",\"fix mode\",\"gcid\",\"cid\",\"hole\"";
constexpr std::string_view kMarkHeader =
    "\"GCID\",\"Golf Course name\",\"CID\",\"Course name\",\"Hole No\",\"Date\",\"time\","
    "\"Shot (s) or Putt (p)\",\"Additional No\",\"Longitude\",\"Latitude\"";

using Row = std::vector<std::string>;

// The fields of a CSV line whose fields are all quoted; names hold no quotes.
Row Fields(const std::string& line) {
    Row fields;
    // A line that does not both start and end with a quote gives no fields.
    if (line.size() < 2 || line.front() != '"' || line.back() != '"') return fields;
    const std::string inner = line.substr(1, line.size() - 2);
    // Splits on the "," between quotes: `"a","b"` has inner `a","b`, the separator is found at 1,
    // giving "a"; start becomes 4, giving "b"; then no separator is left, so the loop returns.
    for (std::size_t start = 0;;) {
        const std::size_t end = inner.find("\",\"", start);
        // When end is npos, end - start wraps around, but substr clamps the count to the rest of
        // the string.
        fields.push_back(inner.substr(start, end - start));
        if (end == std::string::npos) return fields;
        start = end + 3;
    }
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A play as the import writes it for a model index 2 watch, cut into its sections.
struct PlayCsv {
    std::vector<std::string> lines;
    std::vector<Row> gps;
    std::vector<Row> acc;
    std::vector<Row> marks;
};

// Passes the whole buffer as the announced length and play number `index` to a writer created for
// model index 2.
PlayCsv WritePlayCsv(const RecordedLog& play, std::uint32_t index) {
    test::CaptureSink output;
    auto writer = playdata::PlayCsvWriter::Create(output, 2);
    EXPECT_TRUE(writer.ok());
    EXPECT_TRUE(writer->WritePlay(index, play.data, static_cast<std::uint32_t>(play.data.size())));
    PlayCsv csv;
    csv.lines = Lines(output.Text());
    // Rows are taken only while a section is open; lines before the first header are skipped, and
    // the "ACC" and "MRK" marker lines close the open section until the next header opens one.
    std::vector<Row>* section = nullptr;
    for (const auto& line : csv.lines) {
        if (line == kGpsHeader) {
            section = &csv.gps;
        } else if (line == "\"date\",\"time\"") {
            section = &csv.acc;
        } else if (line == kMarkHeader) {
            section = &csv.marks;
        } else if (line == "\"ACC\"" || line == "\"MRK\"") {
            section = nullptr;
        } else if (section) {
            section->push_back(Fields(line));
        }
    }
    return csv;
}

// Reads "HH:MM:SS" at fixed positions: "08:32:10" gives 8*3600 + 32*60 + 10 = 30730.
int Seconds(const std::string& clock) {
    return std::stoi(clock.substr(0, 2)) * 3600 + std::stoi(clock.substr(3, 2)) * 60 + std::stoi(clock.substr(6, 2));
}

// Checks a round: every track row at the club, in time order, a few seconds apart except for `breaks`
// longer pauses without a fix, over the expected span; the holes with their courses; each hole with at
// least one shot and one putt, in a plausible number of strokes.
void ExpectRound(const PlayCsv& csv, const std::map<int, int>& courseOfHole, int minMinutes, int maxMinutes,
                 int breaks) {
    ASSERT_FALSE(csv.lines.empty());
    EXPECT_NE(csv.lines[0].find(kClubName), std::string::npos) << csv.lines[0];
    ASSERT_FALSE(csv.gps.empty());
    std::set<int> holes;
    // Starting from the first row's own time makes its gap zero.
    int previous = Seconds(csv.gps.front()[1]);
    int longGaps = 0;
    for (const Row& row : csv.gps) {
        ASSERT_EQ(row.size(), 10u);
        const int second = Seconds(row[1]);
        EXPECT_GE(second, previous) << row[1];
        // Gaps over 60 s count as pauses, and their number must equal `breaks` exactly.
        if (second - previous > 60) ++longGaps;
        previous = second;
        // Columns by kGpsHeader: 2 lon, 3 lat, 4 sats, 6 fix mode, 8 course id, 9 hole.
        EXPECT_NEAR(std::stod(row[2]), 139.8, 0.03);
        EXPECT_NEAR(std::stod(row[3]), 35.6, 0.03);
        EXPECT_GE(std::stoi(row[4]), 4);
        EXPECT_TRUE(row[6] == "2" || row[6] == "3");
        holes.insert(std::stoi(row[9]));
        // at throws std::out_of_range for a hole that is missing from the map, which fails the
        // test.
        EXPECT_EQ(courseOfHole.at(std::stoi(row[9])), std::stoi(row[8]));
    }
    // Integer division truncates, so a span of 4 h 59 min 59 s counts as 299 minutes.
    const int minutes = (Seconds(csv.gps.back()[1]) - Seconds(csv.gps.front()[1])) / 60;
    EXPECT_GE(minutes, minMinutes);
    EXPECT_LE(minutes, maxMinutes);
    EXPECT_EQ(longGaps, breaks);
    EXPECT_EQ(holes.size(), courseOfHole.size());
    // Distinct holes with the map's count, smallest 1 and largest that count, must be exactly 1 to
    // N.
    EXPECT_EQ(*holes.begin(), 1);
    EXPECT_EQ(*holes.rbegin(), static_cast<int>(courseOfHole.size()));

    // Per hole, a multiset of the "s"/"p" marks; its size is the hole's stroke count, capped below
    // at 10.
    std::map<int, std::multiset<std::string>> strokes;
    for (const Row& row : csv.marks) {
        ASSERT_EQ(row.size(), 11u);
        EXPECT_EQ(row[1], kClubName);
        strokes[std::stoi(row[4])].insert(row[7]);
    }
    ASSERT_EQ(strokes.size(), courseOfHole.size());
    for (const auto& [hole, kinds] : strokes) {
        SCOPED_TRACE("hole " + std::to_string(hole));
        EXPECT_GE(kinds.count("s"), 1u);
        EXPECT_GE(kinds.count("p"), 1u);
        EXPECT_LE(kinds.size(), 10u);
    }
    EXPECT_FALSE(csv.acc.empty());
}

// The course name each course id shows in the mark rows.
std::map<std::string, std::string> CourseNames(const PlayCsv& csv) {
    std::map<std::string, std::string> names;
    // A later row for the same course id overwrites the name, so the expected maps also check that
    // each id has one name.
    for (const Row& row : csv.marks) names[row[2]] = row[3];
    return names;
}

TEST(DemoContent, EighteenHoleRoundPlaysBothCoursesWithShotsAndPutts) {
    const WatchContent content = DemoContent();
    ASSERT_EQ(content.plays.size(), 2u);
    const PlayCsv csv = WritePlayCsv(content.plays[0], 0);
    std::map<int, int> courseOfHole;
    // Holes 1 to 9 on course 1, 10 to 18 on course 2.
    for (int hole = 1; hole <= 18; ++hole) courseOfHole[hole] = hole <= 9 ? 1 : 2;
    ExpectRound(csv, courseOfHole, 240, 300, 1);  // lunch in the clubhouse
    EXPECT_EQ(CourseNames(csv), (std::map<std::string, std::string>{{"1", "東コース"}, {"2", "西コース"}}));
}

TEST(DemoContent, NineHoleRoundPlaysTheSouthCourse) {
    const PlayCsv csv = WritePlayCsv(DemoContent().plays[1], 1);
    std::map<int, int> courseOfHole;
    for (int hole = 1; hole <= 9; ++hole) courseOfHole[hole] = 3;
    ExpectRound(csv, courseOfHole, 100, 170, 0);
    EXPECT_EQ(CourseNames(csv), (std::map<std::string, std::string>{{"3", "南コース"}}));
}

TEST(DemoContent, PlaysEndWithTheirLastUsedBlock) {
    for (const RecordedLog& play : DemoContent().plays) {
        SCOPED_TRACE(play.file.string());
        const std::size_t size = play.data.size();
        // Plays are whole 256-byte blocks, at least two of them.
        ASSERT_EQ(size % 256, 0u);
        ASSERT_GE(size, 512u);
        // The last block's offset must not be a multiple of 4096: a size of 4352 puts it at 4096
        // and is rejected.
        EXPECT_NE((size - 256) % 4096, 0u) << "the last block is a page header";
        // The little-endian word at offset 8 of the last block must be neither 0 nor all ones.
        const auto lastBlockFirstTime = U32LeAt(play.data, size - 256 + 8);
        ASSERT_TRUE(lastBlockFirstTime);
        EXPECT_NE(*lastBlockFirstTime, 0u);
        EXPECT_NE(*lastBlockFirstTime, 0xFFFFFFFFu);
    }
}

// Two calls must give equal plays, logs, swing records and params, with plays, logs and swing
// records together under 307200 bytes.
TEST(DemoContent, IsTheSameOnEveryCallAndSmall) {
    const WatchContent first = DemoContent();
    const WatchContent second = DemoContent();
    std::size_t bytes = 0;
    ASSERT_EQ(first.plays.size(), second.plays.size());
    for (std::size_t i = 0; i < first.plays.size(); ++i) {
        EXPECT_EQ(first.plays[i].time, second.plays[i].time);
        EXPECT_EQ(first.plays[i].data, second.plays[i].data);
        bytes += first.plays[i].data.size();
    }
    ASSERT_EQ(first.gSensorLogs.size(), second.gSensorLogs.size());
    for (std::size_t i = 0; i < first.gSensorLogs.size(); ++i) {
        EXPECT_EQ(first.gSensorLogs[i].data, second.gSensorLogs[i].data);
        bytes += first.gSensorLogs[i].data.size();
    }
    ASSERT_TRUE(first.swing);
    EXPECT_EQ(first.swing, second.swing);
    EXPECT_EQ(first.params, second.params);
    bytes += first.swing->size();
    EXPECT_LT(bytes, 300u * 1024);
}

TEST(DemoContent, SwingRecordsCoverSeveralClubsWithPlausibleFigures) {
    const WatchContent content = DemoContent();
    ASSERT_TRUE(content.swing);
    test::CaptureSink output;
    auto writer = playdata::PlayCsvWriter::Create(output, 2);
    ASSERT_TRUE(writer.ok());
    writer->WriteSwingSection(*content.swing, static_cast<std::uint32_t>(content.swing->size()));
    const auto lines = Lines(output.Text());
    ASSERT_GE(lines.size(), 2u);
    // Two lines precede the records; each record takes 256 bytes of the swing data.
    const std::size_t records = lines.size() - 2;
    EXPECT_EQ(records, content.swing->size() / 256);
    EXPECT_GE(records, 30u);
    EXPECT_EQ(content.SwingCountAnswer(), records);
    // Club 1 is the driver, higher numbers are shorter clubs: their average distance falls.
    std::map<int, std::pair<int, int>> distanceByClub;  // total, count
    for (std::size_t i = 2; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        const Row row = Fields(lines[i]);
        ASSERT_EQ(row.size(), 7u);
        const int head = std::stoi(row[0]);
        const int ball = std::stoi(row[1]);
        const int distance = std::stoi(row[2]);
        EXPECT_GE(head, 20);
        EXPECT_LE(head, 60);
        EXPECT_GT(ball, head);
        // Column 3 must be about 100 * ball / head: head 40 and ball 60 give 150, within 4.
        EXPECT_NEAR(std::stoi(row[3]), 100.0 * ball / head, 4.0);
        EXPECT_GE(distance, 50);
        EXPECT_LE(distance, 300);
        auto& [total, count] = distanceByClub[std::stoi(row[4])];
        total += distance;
        ++count;
    }
    EXPECT_GE(distanceByClub.size(), 5u);
    // Starting at 1e9 lets the first club pass; std::map visits clubs in ascending number, so the
    // averages must fall strictly from club 1 onward.
    double previous = 1e9;
    for (const auto& [club, sum] : distanceByClub) {
        const double average = static_cast<double>(sum.first) / sum.second;
        EXPECT_LT(average, previous) << "club " << club;
        previous = average;
    }
}

TEST(DemoContent, GSensorLogsAreSwingsAtEventsOfTheRound) {
    const WatchContent content = DemoContent();
    ASSERT_EQ(content.gSensorLogs.size(), 2u);
    std::set<std::string> eventFiles;  // the file names the events of the 18-hole play would give
    for (const Row& row : WritePlayCsv(content.plays[0], 0).acc) {
        // The expected name joins an event row's date and time, with every '/' and ':' then
        // removed.
        std::string name = "TDW-Kast_ACC_" + row[0] + "_" + row[1] + ".csv";
        std::erase(name, '/');
        std::erase(name, ':');
        eventFiles.insert(name);
    }
    for (const RecordedLog& log : content.gSensorLogs) {
        const auto name = logs::GSensorLogCsvFileName(log.data);
        ASSERT_TRUE(name);
        SCOPED_TRACE(*name);
        EXPECT_TRUE(eventFiles.contains(*name));
        test::CaptureSink output;
        ASSERT_TRUE(logs::WriteGSensorLogCsv(log.data, output));
        const auto lines = Lines(output.Text());
        // A 32-byte header, then 8 bytes per sample: 1632 bytes give 200 samples and 201 lines,
        // the first being the position line.
        const std::size_t samples = (log.data.size() - 32) / 8;
        ASSERT_EQ(lines.size(), 1 + samples);
        // rfind with position 0 returns 0 only when the line starts with "lon:139.".
        EXPECT_EQ(lines[0].rfind("lon:139.", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(", lat:35."), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(", samples:" + std::to_string(samples)), std::string::npos) << lines[0];
        // Samples in g: still near 1 g at the address, a burst of several g through impact.
        double peak = 0;
        for (std::size_t i = 1; i < lines.size(); ++i) {
            double x = 0, y = 0, z = 0;
            ASSERT_EQ(std::sscanf(lines[i].c_str(), "%lf,%lf,%lf", &x, &y, &z), 3) << lines[i];
            peak = std::max({peak, std::abs(x), std::abs(y), std::abs(z)});
        }
        double x = 0, y = 0, z = 0;
        ASSERT_EQ(std::sscanf(lines[1].c_str(), "%lf,%lf,%lf", &x, &y, &z), 3);
        // The first sample must have a magnitude within 0.15 g of 1 g, while some axis elsewhere
        // must pass 3 g.
        EXPECT_NEAR(std::sqrt(x * x + y * y + z * z), 1.0, 0.15);
        EXPECT_GT(peak, 3.0);
    }
}

}  // namespace
}  // namespace zomera::sim

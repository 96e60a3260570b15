/*
 * PlayCsvWriter turns the bytes of one downloaded play into CSV sections written to an OutputSink:
 * a play line, a preamble with the start time and golf course name, GPS rows, then the ACC and MRK
 * sections; a separate call writes the SWING section. Plays are built with PlayBuilder, which
 * places 16-byte entries at offsets within 256-byte blocks. CaptureSink records each write as one
 * string, can fail a chosen write, and counts the attempts. PlayText and GpsRows cut the output
 * into the parts the tests check. The whole-file test shows the call order: byte order mark,
 * marker line, plays, then swings.
 */
#include "core/playdata/play_csv_writer.h"

#include <cstdio>
#include <memory>

#include <gtest/gtest.h>

#include "support/capture_sink.h"
#include "support/play_data_builder.h"
#include "support/temp_dir.h"

namespace zomera::playdata {
namespace {

using test::kGSensorEvent;
using test::kPuttMark;
using test::kShotMark;
using test::kTrackPoint;
using test::PackTime;
using test::PlayBuilder;
using test::PlayEntryFields;

// Every field and column name is quoted, and each section header ends the line with a single
// newline.
constexpr std::string_view kGpsHeader =
    "\"date\",\"time\",\"lon\",\"lat\",\"sats\",\"fix type\",\"fix mode\",\"gcid\",\"cid\",\"hole\"\n";
// The ACC header takes two lines, the section name and then its columns. The MRK and SWING headers
// follow the same layout.
constexpr std::string_view kGSensorHeader = "\"ACC\"\n\"date\",\"time\"\n";
constexpr std::string_view kMarkHeader =
    "\"MRK\"\n\"GCID\",\"Golf Course name\",\"CID\",\"Course name\",\"Hole No\",\"Date\",\"time\","
    "\"Shot (s) or Putt (p)\",\"Additional No\",\"Longitude\",\"Latitude\"\n";
constexpr std::string_view kSwingHeader =
    "\"SWING\"\n\"headspeed\",\"ballspeed\",\"distance\",\"meet\",\"club\",\"date\",\"time\"\n";

// Most track entries use this time, which prints as 2017-04-05 and 09:30:12.
const std::uint32_t kStart = PackTime(2017, 4, 5, 9, 30, 12);

// Fix mode and fix type default to 3, so the entry becomes a GPS row unless a test overrides them.
// Only fix modes 2 and 3 give rows.
PlayEntryFields Track(std::uint32_t time, std::uint8_t fixMode = 3, std::uint8_t fixType = 3) {
    PlayEntryFields entry;
    entry.time = time;
    entry.flags = kTrackPoint;
    entry.fixMode = fixMode;
    entry.fixType = fixType;
    return entry;
}
// This starts from a writable track entry and only swaps the flags. The same entry then becomes a
// shot, a putt or a G-sensor event.
PlayEntryFields Flagged(std::uint32_t time, std::uint8_t flags) {
    PlayEntryFields entry = Track(time);
    entry.flags = flags;
    return entry;
}

// The model index goes to Create. The tests show that model 1 gets no ACC section and model 2 gets
// one.
PlayCsvWriter MakeWriter(OutputSink& output, std::uint16_t modelIndex = 0) {
    auto writer = PlayCsvWriter::Create(output, modelIndex);
    EXPECT_TRUE(writer.ok());
    return std::move(writer).value();
}

// The text of one play written as the import writes it (play line and sections, no file start).
std::string PlayText(const std::vector<std::uint8_t>& play, std::uint16_t modelIndex = 0) {
    // Only WritePlay runs, with play number 0 and the vector's size as the byte count. The text
    // therefore starts with the "SESSION1" play line, with no byte order mark or marker line.
    test::CaptureSink output;
    auto writer = MakeWriter(output, modelIndex);
    EXPECT_TRUE(writer.WritePlay(0, play, static_cast<std::uint32_t>(play.size())));
    return output.Text();
}

// The GPS section of a play: the text after the GPS header line up to the next section.
std::string GpsRows(const std::string& text) {
    // If no GPS header was written, the result is a marker text that no test looks for. A test
    // searching it for a time then finds nothing.
    const auto start = text.find(kGpsHeader);
    if (start == std::string::npos) return "<no GPS header>";
    const auto rows = text.substr(start + kGpsHeader.size());
    // The GPS rows end at the ACC header when there is one, otherwise at the MRK header. If
    // neither exists, find gives npos and substr keeps the rest of the text.
    return rows.substr(0, rows.find("\"ACC\"") == std::string::npos ? rows.find("\"MRK\"") : rows.find("\"ACC\""));
}

// The bases are in 1/600000 degree: 83880000 gives 139.8 and 21300000 gives 35.5. The track
// offsets of +600 and −600 therefore print as 139.801000 and 35.499000, while the marks have
// offset 0. Course id 2 picks name 2, "West". The G-sensor entry comes after the putt in the
// block, yet its ACC section is written before MRK.
PlayBuilder ExamplePlay() {
    PlayBuilder play;
    play.LongitudeBase(83880000).LatitudeBase(21300000).GolfCourseId(1234).Names({"Green Hills", "East", "West"});
    PlayEntryFields track = Track(kStart, 3, 3);
    track.satellites = 9;
    track.longitudeOffset = 600;
    track.latitudeOffset = -600;
    track.courseId = 1;
    track.hole = 7;
    play.Entry(256, 0, track);
    PlayEntryFields shot = Flagged(PackTime(2017, 4, 5, 9, 31, 0), kShotMark);
    shot.courseId = 2;
    shot.hole = 7;
    shot.additionalNumber = 3;
    play.Entry(256, 1, shot);
    PlayEntryFields putt = shot;
    putt.time = PackTime(2017, 4, 5, 9, 35, 59);
    putt.flags = kPuttMark;
    putt.additionalNumber = 1;
    play.Entry(256, 2, putt);
    play.Entry(256, 3, Flagged(PackTime(2017, 4, 5, 9, 32, 5), kGSensorEvent));
    return play;
}

// Expected text written by hand from the example's fields.
TEST(PlayCsvWriter, WritesAWholeFileLineByLine) {
    test::CaptureSink output;
    auto writer = MakeWriter(output);
    const auto play = ExamplePlay().Bytes();
    // The record's fields are tag, time, head speed 420, ball speed 610, distance 2300, meet 85
    // and club 1, and they are printed in that order before the date.
    const auto swings = test::SwingRecords({{"BLE ", PackTime(2017, 4, 5, 10, 2, 3), 420, 610, 2300, 85, 1}});
    ASSERT_TRUE(writer.WriteByteOrderMark());
    ASSERT_TRUE(writer.WriteMarkerLine());
    ASSERT_TRUE(writer.WritePlay(0, play, static_cast<std::uint32_t>(play.size())));
    writer.WriteSwingSection(swings, static_cast<std::uint32_t>(swings.size()));

    // Each element is one write. The play line "SESSION1" is written apart from its preamble. GPS
    // and mark dates use dashes while ACC dates use slashes.
    const std::vector<std::string> expected = {
        "\xEF\xBB\xBF",
        "\"LUMOBAND_2\"\n",
        "\"SESSION1\",",
        "\"20170405_093012\",\"Green Hills\"\n\"GPS\"\n",
        std::string(kGpsHeader),
        "\"2017-04-05\",\"09:30:12\",\"139.801000\",\"35.499000\",\"9\",\"3\",\"3\",\"1234\",\"1\",\"7\"\n",
        std::string(kGSensorHeader),
        "\"2017/04/05\",\"09:32:05\"\n",
        std::string(kMarkHeader),
        "\"1234\",\"Green Hills\",\"2\",\"West\",\"7\",\"2017-04-05\",\"09:31:00\",\"s\",\"3\",\"139.800000\","
        "\"35.500000\"\n",
        "\"1234\",\"Green Hills\",\"2\",\"West\",\"7\",\"2017-04-05\",\"09:35:59\",\"p\",\"1\",\"139.800000\","
        "\"35.500000\"\n",
        std::string(kSwingHeader),
        "\"420\",\"610\",\"2300\",\"85\",\"1\",\"2017-04-05\",\"10:02:03\"\n",
    };
    EXPECT_EQ(output.Writes(), expected);
}

// A real CSV reader (Python's csv module) must see the fields the rows were built from.
TEST(PlayCsvWriter, FileReadsBackWithPythonCsv) {
    test::TempDir dir;
    const auto path = dir / "play.csv";
    {
        auto output = OutputFile::Create(path);
        ASSERT_TRUE(output.ok());
        auto writer = MakeWriter(**output);
        auto play = ExamplePlay().Names({"\x83\x52\x81\x5B\x83\x58", "East", "West"}).Bytes();
        ASSERT_TRUE(writer.WriteByteOrderMark());
        ASSERT_TRUE(writer.WriteMarkerLine());
        ASSERT_TRUE(writer.WritePlay(0, play, static_cast<std::uint32_t>(play.size())));
    }
    const std::string command =
        "python3 -c \"import csv,sys\nwith open(sys.argv[1], encoding='utf-8-sig', newline='') "
        "as f:\n  [print('|'.join(r)) for r in csv.reader(f)]\" '" +
        path.string() + "'";
    // pclose is the deleter, so the pipe to the Python process is closed even when an assertion
    // returns early.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    ASSERT_NE(pipe, nullptr);
    std::string rows;
    char chunk[512];
    while (std::size_t read = fread(chunk, 1, sizeof chunk, pipe.get())) rows.append(chunk, read);
    EXPECT_EQ(rows,
              "LUMOBAND_2\n"
              "SESSION1|20170405_093012|コース\n"
              "GPS\n"
              "date|time|lon|lat|sats|fix type|fix mode|gcid|cid|hole\n"
              "2017-04-05|09:30:12|139.801000|35.499000|9|3|3|1234|1|7\n"
              "ACC\n"
              "date|time\n"
              "2017/04/05|09:32:05\n"
              "MRK\n"
              "GCID|Golf Course name|CID|Course name|Hole No|Date|time|Shot (s) or Putt (p)|Additional No|Longitude|"
              "Latitude\n"
              "1234|コース|2|West|7|2017-04-05|09:31:00|s|3|139.800000|35.500000\n"
              "1234|コース|2|West|7|2017-04-05|09:35:59|p|1|139.800000|35.500000\n");
}

// Bit 1 (0x02) makes a G-sensor event whatever else is set. Bit 0 makes a mark, which is a putt
// when bit 2 is also set. Bit 2 alone (0x04) still counts as a track point.
TEST(PlayCsvWriter, EntryKindsGoToTheirSections) {
    struct Row {
        const char* name;
        std::uint8_t flags;
        bool gpsRow, gSensorRow, markRow;
    };
    const Row rows[] = {
        {"track point", 0x00, true, false, false},
        {"shot mark", 0x01, false, false, true},
        {"putt mark", 0x05, false, false, true},
        {"G-sensor event", 0x02, false, true, false},
        {"bits 0 and 1 both set: G-sensor event only", 0x03, false, true, false},
        {"G-sensor event with putt bit", 0x07, false, true, false},
        {"putt bit alone is a track point", 0x04, true, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string text = PlayText(PlayBuilder().Entry(256, 0, Flagged(kStart, row.flags)).Bytes());
        EXPECT_EQ(GpsRows(text).find("09:30:12") != std::string::npos, row.gpsRow);
        EXPECT_EQ(text.find("\"2017/04/05\",\"09:30:12\"") != std::string::npos, row.gSensorRow);
        EXPECT_EQ(text.find(kGSensorHeader) != std::string::npos, row.gSensorRow);
        EXPECT_EQ(text.find(kMarkHeader) != std::string::npos, row.markRow);
        // A dash date next to this time appears in a GPS row or a mark row, never in ACC, which
        // uses slashes.
        EXPECT_EQ(text.find("\"2017-04-05\",\"09:30:12\",\"") != std::string::npos, row.markRow || row.gpsRow);
    }
}

// Only the fix mode decides whether a row is written. Fix types 0 and 1 are still written when the
// mode is 2 or 3.
TEST(PlayCsvWriter, OnlyFixModesTwoAndThreeGiveGpsRows) {
    struct Row {
        const char* name;
        std::uint8_t fixMode, fixType;
        bool written;
    };
    const Row rows[] = {
        {"fix mode 0", 0, 3, false},
        {"fix mode 1", 1, 3, false},
        {"fix mode 2 with fix type 0", 2, 0, true},
        {"fix mode 3 with fix type 1", 3, 1, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string text = PlayText(PlayBuilder().Entry(256, 0, Track(kStart, row.fixMode, row.fixType)).Bytes());
        EXPECT_EQ(GpsRows(text).empty(), !row.written);
    }
}

// An all-ones time in the middle of a block is passed over, and the scan goes on to entry 2. An
// empty entry at the start of block 512 ends the play, so neither block 512's entry 1 nor block
// 768 is written.
TEST(PlayCsvWriter, EmptyEntriesAndBlocks) {
    const std::uint32_t t1 = PackTime(2017, 4, 5, 9, 0, 1);
    const std::uint32_t t2 = PackTime(2017, 4, 5, 9, 0, 2);
    const std::uint32_t t3 = PackTime(2017, 4, 5, 9, 0, 3);
    // Block 256: entries 0 and 2 with an empty entry between; block 512 starts empty; block 768 is never read.
    PlayBuilder play;
    play.Entry(256, 0, Track(t1)).Entry(256, 1, Track(0xFFFFFFFF)).Entry(256, 2, Track(t2));
    play.Entry(512, 0, Track(0)).Entry(512, 1, Track(t3)).Entry(768, 0, Track(t3));
    const std::string rows = GpsRows(PlayText(play.Bytes()));
    EXPECT_NE(rows.find("09:00:01"), std::string::npos);
    EXPECT_NE(rows.find("09:00:02"), std::string::npos);
    EXPECT_EQ(rows.find("09:00:03"), std::string::npos);
}

// Blocks 256 to 3840 fill the first 4096-byte page. The page at 4096 begins with a header block,
// so entries resume at 4352.
TEST(PlayCsvWriter, PageHeadersAreNeverReadAsEntries) {
    PlayBuilder play;
    for (std::size_t block = 256; block < 4096; block += 256)
        play.Entry(block, 0, Track(PackTime(2017, 4, 5, 9, 0, 1)));
    play.Entry(4096, 0, Track(PackTime(2017, 4, 5, 10, 0, 0)));  // page header block, looks like an entry
    play.Entry(4352, 0, Track(PackTime(2017, 4, 5, 11, 0, 0)));  // first data block of the second page
    const std::string rows = GpsRows(PlayText(play.Bytes()));
    EXPECT_EQ(rows.find("10:00:00"), std::string::npos);
    EXPECT_NE(rows.find("11:00:00"), std::string::npos);
}

// The coordinate is the base plus the offset, divided by 600000. For example, 83880000 − 1 =
// 83879999 gives 139.799998. The largest case is 2147483647 + 32767 = 2147516414, which is past
// the int32 range, and it gives 3579.194023.
TEST(PlayCsvWriter, CoordinatesAreBasePlusOffset) {
    struct Row {
        const char* name;
        std::int32_t base;
        std::int16_t offset;
        const char* printed;
    };
    const Row rows[] = {
        {"base 83880000, offset -1", 83880000, -1, "\"139.799998\""},
        {"base 83880000, offset 0", 83880000, 0, "\"139.800000\""},
        {"west of Greenwich", -83700000, 0, "\"-139.500000\""},
        {"largest base and offset do not overflow", 2147483647, 32767, "\"3579.194023\""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PlayEntryFields entry = Track(kStart);
        entry.longitudeOffset = row.offset;
        const std::string rowsText =
            GpsRows(PlayText(PlayBuilder().LongitudeBase(row.base).Entry(256, 0, entry).Bytes()));
        EXPECT_NE(rowsText.find(row.printed), std::string::npos) << rowsText;
    }
}

// With course id 0, name 0 is used as the course name as well as the golf course name. The GCID
// and hole print as 0 because the builder sets neither.
TEST(PlayCsvWriter, CourseIdZeroNamesTheGolfCourseTwice) {
    PlayEntryFields mark = Flagged(kStart, kShotMark);
    mark.courseId = 0;
    const std::string text = PlayText(PlayBuilder().Names({"Golf", "East"}).Entry(256, 0, mark).Bytes());
    EXPECT_NE(text.find("\"0\",\"Golf\",\"0\",\"Golf\",\"0\",\"2017-04-05\""), std::string::npos) << text;
}

// Model 1 leaves out the ACC header as well as the rows, so no "ACC" appears anywhere in the text.
TEST(PlayCsvWriter, ModelIndexOneGetsNoGSensorSection) {
    const auto play = PlayBuilder().Entry(256, 0, Flagged(kStart, kGSensorEvent)).Bytes();
    EXPECT_EQ(PlayText(play, 1).find("ACC"), std::string::npos);
    EXPECT_NE(PlayText(play, 2).find(kGSensorHeader), std::string::npos);
}

// A start time of 0 decodes as 2014-01-01 00:00:00. Entry 0's time lies at bytes 264 to 267, so a
// play of 267 bytes lacks its last byte and both preamble texts come out empty. Each row ends
// right after the GPS header.
TEST(PlayCsvWriter, GpsPreamble) {
    struct Row {
        const char* name;
        std::vector<std::uint8_t> play;
        std::string startOfText;
    };
    const Row rows[] = {
        {"start time 0 decodes as 2014-01-01", PlayBuilder().Names({"G"}).Byte(300, 0).Bytes(),
         "\"SESSION1\",\"20140101_000000\",\"G\"\n\"GPS\"\n"},
        {"play of 267 bytes: two empty texts", std::vector<std::uint8_t>(267, 0x41),
         "\"SESSION1\",\"\",\"\"\n\"GPS\"\n"},
        {"empty play", {}, "\"SESSION1\",\"\",\"\"\n\"GPS\"\n"},
        {"Shift-JIS name in UTF-8", PlayBuilder().Names({"\x83\x52\x81\x5B\x83\x58"}).Byte(300, 0).Bytes(),
         "\"SESSION1\",\"20140101_000000\",\"コース\"\n\"GPS\"\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PlayText(row.play), row.startOfText + std::string(kGpsHeader));
    }
}

// Entry 0 covers bytes 264 to 279 and entry 1 covers bytes 280 to 295. With the announced 512
// bytes, the entries past byte 300 count as empty, so the scan stops after 09:00:01.
TEST(PlayCsvWriter, EntriesOutsideTheBufferCountAsEmpty) {
    PlayBuilder play;
    for (std::size_t i = 0; i < 15; ++i) play.Entry(256, i, Track(PackTime(2017, 4, 5, 9, 0, static_cast<int>(i))));
    auto bytes = play.Bytes();
    bytes.resize(300);  // entries 0 and 1 (bytes 264 to 295) are whole, entry 2 is cut
    test::CaptureSink output;
    auto writer = MakeWriter(output);
    ASSERT_TRUE(writer.WritePlay(0, bytes, 512));  // the watch announced more than was received
    const std::string rows = GpsRows(output.Text());
    EXPECT_NE(rows.find("09:00:01"), std::string::npos);
    EXPECT_EQ(rows.find("09:00:02"), std::string::npos);
}

TEST(PlayCsvWriter, LongNamesKeepTheirLineWhole) {
    const std::string golf(220, 'g');
    PlayBuilder play;
    // The offset byte for name i sits at 22 + i, and the names start at 28 plus that offset. An
    // offset of 2 points both names at byte 30, so the 220 bytes fill 30 to 249 and end before the
    // data block.
    play.Byte(22, 2).Byte(23, 2);  // names 0 and 1 are the same run of 220 bytes
    for (std::size_t i = 0; i < golf.size(); ++i) play.Byte(30 + i, 'g');
    PlayEntryFields mark = Flagged(kStart, kShotMark);
    mark.courseId = 1;
    play.Entry(256, 0, mark);
    const std::string text = PlayText(play.Bytes());
    // The mark row carries both 220-byte names, more than 440 bytes in all, and must come out as
    // one line. The GCID, hole, additional number and coordinates are all 0 because the builder
    // sets none of them.
    EXPECT_NE(text.find("\"0\",\"" + golf + "\",\"1\",\"" + golf +
                        "\",\"0\",\"2017-04-05\",\"09:30:12\",\"s\",\"0\","
                        "\"0.000000\",\"0.000000\"\n"),
              std::string::npos);
}

// Write numbers of the example play: 1 play line, 2 preamble, 3 GPS header, 4 GPS row, 5 ACC header,
// 6 ACC row, 7 mark header, 8 and 9 mark rows.
TEST(PlayCsvWriter, AFailedWriteClosesTheOutputForGood) {
    const auto play = ExamplePlay().Bytes();
    // Each write from 1 to 9 fails in turn. The failed write must close the sink and be the last
    // write attempted.
    for (int failing = 1; failing <= 9; ++failing) {
        SCOPED_TRACE(failing);
        test::CaptureSink output(failing);
        auto writer = MakeWriter(output);
        EXPECT_FALSE(writer.WritePlay(0, play, static_cast<std::uint32_t>(play.size())));
        EXPECT_FALSE(output.IsOpen());
        EXPECT_EQ(output.Attempts(), failing);
        // After the failure, neither a further play nor the swing section makes any attempt, so
        // the attempt count stays at the failing number.
        EXPECT_FALSE(writer.WritePlay(1, play, static_cast<std::uint32_t>(play.size())));
        writer.WriteSwingSection({}, 0);
        EXPECT_EQ(output.Attempts(), failing);
    }
}

// Two 256-byte records fit in the 512 announced bytes. When the header write fails, the sink stays
// open and no row is attempted. When the first row write fails, the sink is closed.
TEST(PlayCsvWriter, SwingHeaderFailureLeavesTheOutputOpen) {
    const auto swings = test::SwingRecords({{"BLE ", kStart}, {"BLE ", kStart}});
    test::CaptureSink headerFails(1);
    MakeWriter(headerFails).WriteSwingSection(swings, 512);
    EXPECT_TRUE(headerFails.IsOpen());
    EXPECT_EQ(headerFails.Attempts(), 1);

    test::CaptureSink rowFails(2);
    MakeWriter(rowFails).WriteSwingSection(swings, 512);
    EXPECT_FALSE(rowFails.IsOpen());
    EXPECT_EQ(rowFails.Attempts(), 2);
}

// The tag must be exactly the four bytes "BLE ". A record with any other tag is skipped without
// ending the scan. The second record sets only the head speed, so its other values print as 0.
TEST(PlayCsvWriter, SwingRecordsNeedTheirTagAndATime) {
    struct Row {
        const char* name;
        std::string_view tag;
        bool written;
    };
    const Row rows[] = {
        {"exact tag", "BLE ", true},
        {"trailing NUL instead of space", std::string_view("BLE\0", 4), false},
        {"lower case", "ble ", false},
        {"first byte differs", "CLE ", false},
        {"second byte differs", "BKE ", false},
        {"third byte differs", "BLF ", false},
        {"trailing underscore", "BLE_", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The tested record comes first; the record after it always counts, so the scan goes on.
        const auto swings = test::SwingRecords(
            {{row.tag, PackTime(2017, 4, 5, 9, 0, 1), 1, 2, 3, 4, 5}, {"BLE ", PackTime(2017, 4, 5, 9, 0, 2), 6}});
        test::CaptureSink output;
        MakeWriter(output).WriteSwingSection(swings, static_cast<std::uint32_t>(swings.size()));
        const std::string text = output.Text();
        EXPECT_EQ(text.find("\"1\",\"2\",\"3\",\"4\",\"5\",\"2017-04-05\",\"09:00:01\"\n") != std::string::npos,
                  row.written);
        EXPECT_NE(text.find("\"6\",\"0\",\"0\",\"0\",\"0\",\"2017-04-05\",\"09:00:02\"\n"), std::string::npos);
    }
}

// Each record takes 256 bytes, so a byte count of 256 covers one record and 512 covers two. The
// header is written even when there are no rows. Both a time of 0 and an all-ones time end the
// scan, whereas in play blocks an all-ones entry is passed over. A byte count of 4096 is limited
// to the two records in the buffer.
TEST(PlayCsvWriter, SwingSectionEnds) {
    const std::uint32_t time = PackTime(2017, 4, 5, 9, 0, 1);
    struct Row {
        const char* name;
        std::vector<std::uint8_t> swings;
        std::uint32_t byteCount;
        std::size_t rowCount;
    };
    const Row rows[] = {
        {"no bytes: header only", {}, 0, 0},
        {"byte count 0 with data in the buffer", test::SwingRecords({{"BLE ", time}}), 0, 0},
        {"empty time stops the scan", test::SwingRecords({{"BLE ", time}, {"BLE ", 0}, {"BLE ", time}}), 768, 1},
        {"all-ones time stops the scan", test::SwingRecords({{"BLE ", 0xFFFFFFFF}, {"BLE ", time}}), 512, 0},
        {"byte count ends the scan", test::SwingRecords({{"BLE ", time}, {"BLE ", time}}), 256, 1},
        {"byte count beyond the buffer", test::SwingRecords({{"BLE ", time}, {"BLE ", time}}), 4096, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        test::CaptureSink output;
        MakeWriter(output).WriteSwingSection(row.swings, row.byteCount);
        ASSERT_FALSE(output.Writes().empty());
        EXPECT_EQ(output.Writes()[0], kSwingHeader);
        EXPECT_EQ(output.Writes().size(), 1 + row.rowCount);
    }
}

// Play number 2 prints as SESSION3. An empty play with byte count 0 still gets its play line.
TEST(PlayCsvWriter, PlayLineCarriesTheWatchsPlayNumberPlusOne) {
    test::CaptureSink output;
    auto writer = MakeWriter(output);
    ASSERT_TRUE(writer.WritePlay(2, {}, 0));
    EXPECT_EQ(output.Writes()[0], "\"SESSION3\",");
}

}  // namespace
}  // namespace zomera::playdata

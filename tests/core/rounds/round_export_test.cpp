// ExportRound: a round's CSV equals the import's CSV of that play, its GPX and SVG equal the writers' of the play.
#include "core/rounds/round_export.h"

#include <gtest/gtest.h>

#include "core/playdata/gpx_writer.h"
#include "core/playdata/play_archive_csv.h"
#include "core/playdata/round_decoder.h"
#include "core/playdata/round_svg.h"
#include "support/capture_sink.h"
#include "support/play_data_builder.h"
#include "support/temp_dir.h"

namespace zomera::rounds {
namespace {

// Builds a one-play archive: a track entry in hole 1 and a putt mark copied from it with a
// latitude offset. Each call builds it fresh, so the library and the reference writers get equal
// input. The announced count is ten bytes short of the bytes held, so the exports are compared on
// a play whose buffer runs past its announced length.
playdata::PlayArchive OnePlay() {
    test::PlayEntryFields point;
    point.time = test::PackTime(2024, 5, 1, 8, 32, 0);
    point.fixMode = 3;
    point.hole = 1;
    test::PlayEntryFields putt = point;
    putt.flags = test::kPuttMark;
    putt.latitudeOffset = 30;
    test::PlayBuilder play;
    play.LongitudeBase(83880000).LatitudeBase(21360000).Names({"Zomera GC"});
    play.Entry(256, 0, point).Entry(256, 1, putt);
    playdata::PlayArchive archive;
    archive.modelIndex = 3;
    archive.payloadSize = 256;
    archive.plays.push_back({2, {static_cast<std::uint32_t>(play.Bytes().size()) - 10, play.Bytes()}});
    return archive;
}

// The round the library stored must export byte for byte what the reference writers produce from
// the original archive: CSV from WriteArchiveCsv on the received bytes, GPX and SVG from
// DecodePlays of that archive.
TEST(ExportRound, WritesWhatTheImportAndTheExportsWrite) {
    test::TempDir dir;
    RoundLibrary library(dir.path());
    const auto added = library.Add(OnePlay());
    ASSERT_TRUE(added.ok()) << added.error().detail;
    ASSERT_EQ(added->added.size(), 1u);
    const auto round = library.Load(added->added[0]);
    ASSERT_TRUE(round.ok()) << round.error().detail;

    // What the import wrote for this play, from the bytes received rather than from the library.
    test::CaptureSink imported;
    ASSERT_TRUE(playdata::WriteArchiveCsv(OnePlay(), imported).ok());
    const auto plays = playdata::DecodePlays(OnePlay());
    ASSERT_TRUE(plays.ok());
    struct Row {
        RoundFormat format;
        std::string expected;
    };
    const Row rows[] = {{RoundFormat::Csv, imported.Text()},
                        {RoundFormat::Gpx, playdata::GpxDocument(*plays, playdata::LocalUtcOffsetMinutes)},
                        {RoundFormat::Svg, playdata::RoundSvg(plays->front())}};
    // Each format gets its own sink, and SCOPED_TRACE names its extension, so a mismatch reports
    // which export differed.
    for (const Row& row : rows) {
        SCOPED_TRACE(FormatExtension(row.format));
        test::CaptureSink output;
        ASSERT_TRUE(ExportRound(*round, row.format, output).ok());
        EXPECT_EQ(output.Text(), row.expected);
    }
}

// With the sink constructed with 1, the test expects ExportRound to return a failure rather than
// ok, for CSV and for KML alike; KML is covered here only, not in the byte comparison above.
TEST(ExportRound, AFailedWriteIsAnError) {
    test::TempDir dir;
    RoundLibrary library(dir.path());
    ASSERT_TRUE(library.Add(OnePlay()).ok());
    const auto rounds = library.List();
    ASSERT_TRUE(rounds.ok() && rounds->size() == 1u);
    for (const RoundFormat format : {RoundFormat::Csv, RoundFormat::Kml}) {
        SCOPED_TRACE(FormatExtension(format));
        test::CaptureSink output(1);
        EXPECT_FALSE(ExportRound(rounds->front(), format, output).ok());
    }
}

}  // namespace
}  // namespace zomera::rounds

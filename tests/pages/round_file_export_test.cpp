// Round file export: each format reaches its file whole; a failure names the file and leaves none.
#include "pages/round_file_export.h"

#include <gtest/gtest.h>

#include "core/rounds/round_library.h"
#include "support/demo_rounds.h"
#include "support/temp_dir.h"

namespace zomera::pages {
namespace {

using rounds::RoundFormat;

class RoundFileExportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::AddDemoRounds(dir_ / "rounds");
        auto listed = rounds::RoundLibrary(dir_ / "rounds").List();
        ASSERT_TRUE(listed.ok());
        ASSERT_FALSE(listed->empty());
        round_ = listed->front();
    }

    test::TempDir dir_;
    rounds::StoredRound round_;
};

TEST_F(RoundFileExportTest, EachFormatIsWrittenWhole) {
    struct Row {
        RoundFormat format;
        std::string opening;  // what a file of the format starts with or holds near its start
        std::string closing;  // the format's last element, so a cut file shows
    };
    const Row rows[] = {{RoundFormat::Csv, "\"LUMOBAND_2\"", "\"GPS\""},
                        {RoundFormat::Gpx, "<gpx", "</gpx>"},
                        {RoundFormat::Kml, "<kml", "</kml>"},
                        {RoundFormat::Svg, "<svg", "</svg>"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(rounds::FormatExtension(row.format));
        const auto path = dir_ / (round_.id + "." + rounds::FormatExtension(row.format));
        const Status written = ExportRoundToFile(round_, row.format, path);
        ASSERT_TRUE(written.ok()) << written.error().detail;
        const std::string text = test::ReadFileText(path);
        EXPECT_GT(text.size(), 1000u);
        EXPECT_NE(text.find(row.opening), std::string::npos);
        EXPECT_NE(text.rfind(row.closing), std::string::npos);
    }
}

TEST_F(RoundFileExportTest, AFailureNamesTheFileAndLeavesNoFile) {
    const auto missing = dir_ / "no-such-folder" / "round.gpx";
    const Status refused = ExportRoundToFile(round_, RoundFormat::Gpx, missing);
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().detail.find(missing.string()), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace
}  // namespace zomera::pages

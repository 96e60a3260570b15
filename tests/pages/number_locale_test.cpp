// Numbers in every file the tool writes read the same under a comma-decimal locale as under the C locale.
#include <algorithm>
#include <atomic>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <regex>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/logs/gps_log_csv.h"
#include "core/logs/gsensor_log_csv.h"
#include "core/logs/swing_parameter_block.h"
#include "core/playdata/round_decoder.h"
#include "core/playdata/round_svg.h"
#include "core/sim/demo_content.h"
#include "pages/play_data_page_presenter.h"
#include "support/capture_sink.h"
#include "support/sim_setup.h"
#include "support/temp_dir.h"
#include "support/test_page_host.h"

namespace zomera::pages {
namespace {

// Save dialog filter numbers of the play data page: CSV, all files, GPX, KML.
constexpr int kCsvFilter = 0;
constexpr int kGpxFilter = 2;
constexpr int kKmlFilter = 3;

class QuietPlayView : public PlayDataPageView {
  public:
    void SetImages(pages::ButtonImage, pages::ButtonImage) override {}
    void SetImage(pages::ButtonImage) override {}
    void SetButtonEnabled(bool) override {}
    void SetTestBinEnabled(bool) override {}
};

// The play data page's import of the demo watch into a file of the format the dialog's filter chooses.
std::string ImportThroughPage(int filter) {
    test::TempDir dir;
    test::SimLink sim(sim::DemoContent());
    EXPECT_TRUE(sim.link.Connect().ok());
    std::atomic<bool> connected{true};
    test::TestPageHost host;
    QuietPlayView view;
    PlayDataPagePresenter page({sim.link, connected, host}, view, dir / "test.bin", dir / "rounds");
    page.SetUp();
    host.saveFileAnswer = (dir / "round").string();
    host.chosenSaveFilter = filter;
    page.OnImportClicked();
    host.JoinWorker();
    return test::ReadFileText(dir / "round");
}

std::string LogCsv(bool (*write)(std::span<const std::uint8_t>, OutputSink&), const sim::RecordedLog& log) {
    test::CaptureSink output;
    EXPECT_TRUE(write(log.data, output));
    return output.Text();
}

// A GPS log of its head record and one record with a 3D fix at 139.8 E, 35.6 N: 16-byte records, the time word
// first, longitude and latitude in 1/600000 degree at bytes 4 and 8, the fix type in the top bits of byte 12.
sim::RecordedLog OneFixGpsLog() {
    sim::RecordedLog log;
    log.data.assign(32, 0);
    const auto store = [&log](std::size_t offset, std::uint32_t value) {
        for (std::size_t i = 0; i < 4; ++i) log.data[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    store(16, 1);
    store(20, 83880000);
    store(24, 21360000);
    log.data[28] = 0xC0;
    return log;
}

std::string FirstPlaySvg() {
    const sim::WatchContent content = sim::DemoContent();
    auto decoder = playdata::RoundDecoder::Create();
    EXPECT_TRUE(decoder.ok());
    const auto& play = content.plays.front().data;
    return playdata::RoundSvg(decoder->Decode(0, play, static_cast<std::uint32_t>(play.size())));
}

struct FormatRow {
    const char* name;
    std::function<std::string()> write;
};

// Makes a German locale with localedef into a temporary folder and points LOCPATH at it, so the test needs no
// locale generated on the machine; "" when localedef failed.
std::string MakeCommaDecimalLocale(const test::TempDir& dir) {
    const std::string command = "localedef -i de_DE -f UTF-8 '" + (dir / "de_DE.UTF-8").string() + "' 2>&1";
    if (std::system(command.c_str()) != 0) return {};
    setenv("LOCPATH", dir.path().c_str(), 1);
    return "de_DE.UTF-8";
}

TEST(NumberLocale, EveryFileReadsTheSameUnderACommaDecimalLocale) {
    const FormatRow rows[] = {
        {"play data CSV through the page", [] { return ImportThroughPage(kCsvFilter); }},
        {"GPX through the page", [] { return ImportThroughPage(kGpxFilter); }},
        {"KML through the page", [] { return ImportThroughPage(kKmlFilter); }},
        {"GPS log CSV", [] { return LogCsv(logs::WriteGpsLogCsv, OneFixGpsLog()); }},
        {"G-sensor log CSV", [] { return LogCsv(logs::WriteGSensorLogCsv, sim::DemoContent().gSensorLogs.front()); }},
        {"SVG picture", FirstPlaySvg},
        {"swing parameter text",
         [] { return logs::SwingParameterBlock::FromBytes(sim::DemoContent().params)->DisplayText(); }},
    };
    ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
    std::vector<std::string> inCLocale;
    for (const auto& row : rows) inCLocale.push_back(row.write());

    const test::TempDir locales;
    const std::string locale = MakeCommaDecimalLocale(locales);
    ASSERT_FALSE(locale.empty()) << "localedef could not make de_DE.UTF-8 (is the locales package installed?)";
    // As QApplication does: the process takes the user's locale from the environment.
    setenv("LC_ALL", locale.c_str(), 1);
    ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr);
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    ASSERT_STREQ(probe, "1,5") << "the comma-decimal locale is not in effect";

    const std::regex decimal("[0-9]\\.[0-9]");
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_TRUE(std::regex_search(inCLocale[i], decimal)) << "no decimal number to compare";
        const std::string inCommaLocale = rows[i].write();
        // The first difference, rather than two whole files.
        const auto differ =
            std::mismatch(inCommaLocale.begin(), inCommaLocale.end(), inCLocale[i].begin(), inCLocale[i].end());
        const auto at = static_cast<std::size_t>(differ.first - inCommaLocale.begin());
        EXPECT_TRUE(inCommaLocale == inCLocale[i])
            << "first difference at byte " << at << ": " << inCommaLocale.substr(at < 20 ? 0 : at - 20, 60);
    }
    std::setlocale(LC_ALL, "C");
}

}  // namespace
}  // namespace zomera::pages

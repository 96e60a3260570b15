// The import from the watch: what was left out comes back as data while the rest reaches the file and the
// library; without an output nothing is written but the library.
#include "core/jobs/watch_import.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/rounds/round_library.h"
#include "support/sim_setup.h"
#include "support/temp_dir.h"

namespace zomera::jobs {
namespace {

// Request numbers on a watch with plays of one block each: 1 is the identity query at connect, 2 and 3 the counts,
// 4 and 5 the first play, 6 opens the second.
constexpr std::uint64_t kSecondPlayOpening = 6;

struct Import {
    explicit Import(std::vector<sim::SimFault> faults = {})
        : sim(test::OnePointPlays({"Alpha", "Bravo", "Charlie"}), test::KeepRequests(faults)) {
        EXPECT_TRUE(sim.link.Connect().ok());
    }
    Result<PlayImportReport> Run(std::optional<std::filesystem::path> output) {
        const auto counts = QueryPlayDataCounts(sim.link);
        if (!counts) return counts.error();
        return ImportFromWatch(sim.link, {*counts, ImportFormat::Csv, std::move(output), dir / "rounds"}, {});
    }

    test::TempDir dir;
    test::SimLink sim;
};

TEST(ImportFromWatch, HandsBackTheLeftOutPlayAsDataAndKeepsTheRest) {
    Import import({{sim::FaultKind::BadCrc, kSecondPlayOpening, 1}});
    const auto report = import.Run(import.dir / "plays.csv");
    ASSERT_TRUE(report.ok()) << report.error().detail;
    ASSERT_EQ(report->dropped.size(), 1u);
    EXPECT_EQ(report->dropped[0].part, ImportPart::Play);
    EXPECT_EQ(report->dropped[0].play, 1u);
    EXPECT_EQ(report->dropped[0].reason.kind, ErrorKind::BadReply);
    EXPECT_EQ(DroppedPartText(report->dropped[0]).rfind("play 2 (", 0), 0u) << DroppedPartText(report->dropped[0]);
    // The plays that arrived are in the file, in place, and in the library.
    const std::string text = test::ReadFileText(import.dir / "plays.csv");
    EXPECT_NE(text.find("Alpha"), std::string::npos);
    EXPECT_EQ(text.find("Bravo"), std::string::npos);
    EXPECT_NE(text.find("Charlie"), std::string::npos);
    ASSERT_EQ(report->received.plays.size(), 2u);
    EXPECT_EQ(report->roundsAdded.size(), 2u);
    const auto kept = rounds::RoundLibrary(import.dir / "rounds").List();
    ASSERT_TRUE(kept.ok());
    EXPECT_EQ(kept->size(), 2u);
}

TEST(ImportFromWatch, WithoutAnOutputWritesNothingButTheLibrary) {
    Import import;
    const auto report = import.Run(std::nullopt);
    ASSERT_TRUE(report.ok()) << report.error().detail;
    EXPECT_TRUE(report->dropped.empty());
    EXPECT_EQ(report->received.plays.size(), 3u);
    EXPECT_EQ(report->roundsAdded.size(), 3u);
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(import.dir.path()))
        entries.push_back(entry.path().filename().string());
    EXPECT_EQ(entries, std::vector<std::string>{"rounds"});
}

TEST(ImportFromWatch, AnOutputThatCannotBeMadeFailsBeforeAnyDownload) {
    Import import;
    const auto report = import.Run(import.dir / "missing" / "plays.csv");
    ASSERT_FALSE(report.ok());
    EXPECT_NE(report.error().detail.find("plays.csv"), std::string::npos) << report.error().detail;
    // The identity query and the two counts only.
    EXPECT_EQ(import.sim.transport.Requests().size(), 3u);
    EXPECT_FALSE(std::filesystem::exists(import.dir / "rounds"));
}

}  // namespace
}  // namespace zomera::jobs

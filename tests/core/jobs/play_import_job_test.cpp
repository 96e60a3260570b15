// The import job and the round library: a caller hears of the rounds kept as soon as the library has them.
#include "core/jobs/play_import_job.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/rounds/round_library.h"
#include "core/sim/demo_content.h"
#include "support/capture_sink.h"
#include "support/sim_setup.h"
#include "support/temp_dir.h"

namespace zomera::jobs {
namespace {

// One library outlives both passes, and the second pass imports the same demo watch again. The
// hook must then not be called at all, so a caller hears nothing when no round is newly kept.
TEST(PlayImport, TellsOfTheRoundsKeptOnceAndOnlyWhenTheLibraryHoldsThem) {
    test::TempDir dir;
    const rounds::RoundLibrary library(dir / "rounds");
    for (const bool first : {true, false}) {
        SCOPED_TRACE(first ? "first import" : "same watch again");
        test::SimLink sim(sim::DemoContent());
        ASSERT_TRUE(sim.link.Connect().ok());
        const auto counts = QueryPlayDataCounts(sim.link);
        ASSERT_TRUE(counts.ok());
        std::vector<std::vector<std::string>> told;
        PlayImportHooks hooks;
        // Loading each id inside the hook, rather than after ImportPlays returns, shows the
        // library can already load the round at the moment the caller is told.
        hooks.onRoundsKept = [&](const std::vector<std::string>& ids) {
            told.push_back(ids);
            for (const auto& id : ids) EXPECT_TRUE(library.Load(id).ok()) << id << " told before it was kept";
        };
        test::CaptureSink csv;
        const auto report =
            ImportPlays(sim.link, {*counts, ImportFormat::Csv, "plays.csv", library.Root()}, csv, hooks);
        ASSERT_TRUE(report.ok()) << report.error().detail;
        if (first) {
            // The first pass calls the hook exactly once, with the ids the report lists as added,
            // one per play counted on the watch.
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(told.front(), report->roundsAdded);
            EXPECT_EQ(told.front().size(), counts->plays);
        } else {
            EXPECT_TRUE(told.empty());
        }
    }
}

}  // namespace
}  // namespace zomera::jobs

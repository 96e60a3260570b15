// The one listing of the round library both front ends show: the old import archives copied in on the first
// listing only, every round decoded once, oldest first; and the listings that cannot be made.
#include "core/rounds/round_listing.h"

#include <gtest/gtest.h>

#include <stop_token>

#include "core/playdata/play_archive.h"
#include "support/demo_rounds.h"
#include "support/temp_dir.h"

namespace zomera::rounds {
namespace {

TEST(ListRounds, CopiesTheOldArchivesOnceAndListsEveryRoundOldestFirst) {
    test::TempDir dir;
    // The demo watch's rounds as an earlier version kept them: an 18-hole round, then a 9-hole one a week later.
    ASSERT_TRUE(playdata::WritePlayArchive(dir / "imports", {2024, 5, 1, 14, 0, 0}, test::DemoPlayArchive()).ok());
    for (const bool first : {true, false}) {
        SCOPED_TRACE(first ? "first listing" : "second listing");
        const RoundsListing listing = ListRounds(dir / "rounds", dir / "imports");
        ASSERT_FALSE(listing.failure) << listing.failure->detail;
        EXPECT_FALSE(listing.migration.failure);
        ASSERT_EQ(listing.migration.copied.has_value(), first);
        if (first) {
            EXPECT_EQ(listing.migration.copied->archives, 1u);
            EXPECT_EQ(listing.migration.copied->roundsAdded, 2u);
        }
        ASSERT_EQ(listing.rounds.size(), 2u);
        EXPECT_LT(listing.rounds[0].stored.id, listing.rounds[1].stored.id);
        EXPECT_EQ(listing.rounds[0].summary.holes, 18u);
        EXPECT_EQ(listing.rounds[1].summary.holes, 9u);
        // Each round's scorecard is its own: the strokes add up to those of its summary.
        for (const ListedRound& round : listing.rounds) {
            EXPECT_GT(round.summary.strokes, 0u);
            EXPECT_EQ(round.scorecard.total.strokes, round.summary.strokes);
        }
    }
}

TEST(ListRounds, NamesWhyThereIsNoList) {
    test::TempDir dir;
    test::AddDemoRounds(dir / "rounds");
    std::stop_source stopped;
    stopped.request_stop();
    struct Row {
        const char* name;
        std::filesystem::path root;
        std::stop_token stop;
        ErrorKind kind;
    };
    const Row rows[] = {
        {"no folder for the library", {}, {}, ErrorKind::Io},
        {"stopped", dir / "rounds", stopped.get_token(), ErrorKind::Cancelled},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const RoundsListing listing = ListRounds(row.root, dir / "imports", row.stop);
        ASSERT_TRUE(listing.failure);
        EXPECT_EQ(listing.failure->kind, row.kind);
        EXPECT_TRUE(listing.rounds.empty());
    }
}

}  // namespace
}  // namespace zomera::rounds

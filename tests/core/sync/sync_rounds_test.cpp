// The sync's choice of rounds: only those new to the library, after the ones an earlier sync left on the pending
// list; a round deleted since is skipped, one that cannot be written stays listed, and the list is told of at once
// when it cannot be saved.
#include "core/sync/sync_rounds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/sync/pending_rounds.h"
#include "support/sim_setup.h"
#include "support/temp_dir.h"

namespace zomera::sync {
namespace {

class SyncRoundsTest : public ::testing::Test {
  protected:
    SyncPlan Plan(bool setUp, std::vector<std::string> pending = {}) const {
        SyncPlan plan{std::nullopt, dir_ / "pending", std::move(pending), dir_ / "rounds"};
        if (setUp) plan.settings = SyncSettings{dir_ / "out", {rounds::RoundFormat::Csv}};
        return plan;
    }
    // One sync with a watch holding the plays of `courses`.
    SyncReport Sync(const std::vector<std::string>& courses, const SyncPlan& plan, const SyncHooks& hooks = {}) {
        test::SimLink sim(test::OnePointPlays(courses));
        EXPECT_TRUE(sim.link.Connect().ok());
        return SyncRounds(sim.link, plan, hooks);
    }
    std::vector<std::string> Listed() const {
        const auto ids = LoadPending(dir_ / "pending");
        EXPECT_TRUE(ids.ok());
        return ids ? *ids : std::vector<std::string>{};
    }
    static std::vector<std::string> SyncedIds(const SyncReport& report) {
        std::vector<std::string> ids;
        for (const auto& round : report.synced) ids.push_back(round.id);
        return ids;
    }

    test::TempDir dir_;
};

TEST_F(SyncRoundsTest, WritesEachNewRoundOnce) {
    const SyncReport first = Sync({"Alpha", "Bravo"}, Plan(true));
    ASSERT_EQ(first.added.size(), 2u);
    EXPECT_TRUE(first.ImportedWhole());
    EXPECT_EQ(SyncedIds(first), first.added);
    for (const auto& round : first.synced)
        EXPECT_EQ(round.files, std::vector<std::filesystem::path>{dir_ / "out" / (round.id + ".csv")});
    EXPECT_TRUE(std::filesystem::exists(dir_ / "out" / (first.added[0] + ".csv")));
    EXPECT_TRUE(Listed().empty());

    const SyncReport again = Sync({"Alpha", "Bravo"}, Plan(true));
    EXPECT_TRUE(again.added.empty());
    EXPECT_TRUE(again.NothingToWrite());
    EXPECT_FALSE(again.writeFailure);
}

TEST_F(SyncRoundsTest, PendingRoundsGoFirstAndAnUnwritableOneStaysListed) {
    // Not set up: the rounds reach the library only, summed up, and no list is kept.
    const SyncReport libraryOnly = Sync({"Alpha", "Bravo"}, Plan(false));
    ASSERT_EQ(libraryOnly.added.size(), 2u);
    EXPECT_EQ(SyncedIds(libraryOnly), libraryOnly.added);
    EXPECT_TRUE(libraryOnly.synced[0].files.empty());
    EXPECT_FALSE(std::filesystem::exists(dir_ / "pending"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out"));

    // Set up since: Bravo left pending by an earlier sync (its file blocked by a folder), a round deleted since,
    // and Charlie new on the watch.
    const std::string alpha = libraryOnly.added[0], bravo = libraryOnly.added[1], deleted = "2024-04-01-0900";
    std::filesystem::create_directories(dir_ / "out" / (bravo + ".csv"));
    const SyncReport report = Sync({"Alpha", "Bravo", "Charlie"}, Plan(true, {bravo, deleted}));
    ASSERT_EQ(report.added.size(), 1u);
    const std::string charlie = report.added[0];
    EXPECT_EQ(SyncedIds(report), std::vector<std::string>{charlie});
    EXPECT_EQ(report.gone, std::vector<std::string>{deleted});
    EXPECT_EQ(report.unwritten, std::vector<std::string>{bravo});
    ASSERT_TRUE(report.writeFailure);
    EXPECT_NE(report.writeFailure->detail.find("round " + bravo + " not written yet"), std::string::npos);
    EXPECT_EQ(Listed(), std::vector<std::string>{bravo});
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out" / (alpha + ".csv")));

    // Without a watch the list is written all the same.
    std::filesystem::remove(dir_ / "out" / (bravo + ".csv"));
    const SyncReport noWatch = SyncPendingRounds(Plan(true, Listed()), Error{ErrorKind::Removed, "no watch"});
    EXPECT_EQ(SyncedIds(noWatch), std::vector<std::string>{bravo});
    ASSERT_TRUE(noWatch.importFailure);
    EXPECT_EQ(noWatch.importFailure->kind, ErrorKind::Removed);
    EXPECT_TRUE(std::filesystem::exists(dir_ / "out" / (bravo + ".csv")));
    EXPECT_TRUE(Listed().empty());
}

TEST_F(SyncRoundsTest, AListThatCannotBeSavedIsToldAtOnceAndAgainAtTheEnd) {
    // A folder where the list goes: it can be neither written nor replaced.
    std::filesystem::create_directories(dir_ / "pending" / "blocked");
    std::vector<std::string> told;
    const SyncHooks hooks{{}, [&](const Error& error) { told.push_back(error.detail); }};
    const SyncReport report = Sync({"Alpha", "Bravo", "Charlie"}, Plan(true), hooks);
    EXPECT_EQ(told.size(), 1u);
    EXPECT_FALSE(report.listedAtOnce);
    EXPECT_EQ(report.synced.size(), 3u);
    EXPECT_TRUE(report.listFailure);
}

}  // namespace
}  // namespace zomera::sync

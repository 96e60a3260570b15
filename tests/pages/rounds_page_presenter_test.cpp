// Rounds page presenter: the demo rounds listed newest first with their scorecards, selection, empty and
// unreadable libraries; the reader thread's result taken on the test's thread as the window's would be.
#include "pages/rounds_page_presenter.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <utility>

#include "support/demo_rounds.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

namespace zomera::pages {
namespace {

using namespace std::chrono_literals;

// Steps the reader posts, run on the test's thread, which plays the window thread.
class PostedSteps {
  public:
    // Returns the hook the presenter posts its steps through. A posted step is only queued under
    // the lock, and it runs later on whichever thread calls RunUntil. The captured this means
    // PostedSteps must outlive every presenter that was handed this hook.
    RoundsPagePresenter::Post Post() {
        return [this](std::function<void()> step) {
            const std::lock_guard lock(mutex_);
            steps_.push_back(std::move(step));
        };
    }
    // Polls for up to ten seconds. Each poll takes all queued steps, runs them in order, and only
    // then asks done, so a condition that depends on a posted result is checked after that step
    // has run.
    bool RunUntil(const std::function<bool()>& done) {
        return test::WaitUntil(
            [&] {
                // Steps are swapped out under the lock and run outside it. A step that posts
                // further steps therefore does not block on mutex_, and the new steps run on the
                // next poll.
                std::vector<std::function<void()>> steps;
                {
                    const std::lock_guard lock(mutex_);
                    steps.swap(steps_);
                }
                for (auto& step : steps) step();
                return done();
            },
            10s);
    }

  private:
    // Shared between the thread that posts and the test's thread, so steps_ is touched only while
    // this is held.
    std::mutex mutex_;
    std::vector<std::function<void()>> steps_;
};

class RoundsPagePresenterTest : public ::testing::Test {
  protected:
    // Reads the library at `root` and waits for the result; the steps outlive the presenter.
    RoundsPagePresenter& Read(const std::filesystem::path& root) {
        // emplace destroys any earlier presenter before building the new one, so each Read starts
        // afresh. changes_ keeps counting across presenters.
        presenter_.emplace(root, dir_ / "imports", steps_.Post(), [this] { ++changes_; });
        presenter_->Refresh();
        // Fails the expectation instead of hanging when no posted result moves the state off
        // Reading within the wait.
        EXPECT_TRUE(steps_.RunUntil([&] { return presenter_->CurrentState() != RoundsPagePresenter::State::Reading; }));
        return *presenter_;
    }

    test::TempDir dir_;
    PostedSteps steps_;
    int changes_ = 0;
    std::optional<RoundsPagePresenter> presenter_;
};

// Strokes and putts per hole counted straight from the play's marks, in the order the holes were first played.
std::vector<std::pair<unsigned, unsigned>> CountedMarks(const playdata::DecodedPlay& play) {
    // order gets each (course, hole) pair once, at its first mark, so a hole played again later
    // keeps its first position. counts tallies by the same pair.
    std::vector<std::pair<unsigned, unsigned>> order;
    std::map<std::pair<unsigned, unsigned>, std::pair<unsigned, unsigned>> counts;
    for (const playdata::PlayMark& mark : play.marks) {
        const auto hole = std::make_pair(mark.courseId, mark.hole);
        if (!counts.contains(hole)) order.push_back(hole);
        // Every mark counts as a stroke and only marks flagged putt count as putts. For example,
        // marks on hole 1 without a putt, then with a putt, then one on hole 2 give {(2,1),(1,0)}.
        ++counts[hole].first;
        if (mark.putt) ++counts[hole].second;
    }
    std::vector<std::pair<unsigned, unsigned>> strokesAndPutts;
    for (const auto& hole : order) strokesAndPutts.push_back(counts[hole]);
    return strokesAndPutts;
}

TEST_F(RoundsPagePresenterTest, ListsTheDemoRoundsNewestFirstWithTheirMarksCounted) {
    test::AddDemoRounds(dir_ / "rounds");
    RoundsPagePresenter& page = Read(dir_ / "rounds");
    ASSERT_EQ(page.CurrentState(), RoundsPagePresenter::State::Listed);
    EXPECT_EQ(page.StatusText(), "");
    const std::vector<RoundRowTexts> rows = page.Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_GT(rows[0].date, rows[1].date);  // "YYYY-MM-DD hh:mm" sorts as the calendar does

    for (std::size_t row = 0; row < rows.size(); ++row) {
        SCOPED_TRACE(rows[row].date);
        // Selecting each row in turn makes the scorecard and map checks below run against that
        // row's round.
        page.Select(row);
        const ListedRound* round = page.SelectedRound();
        ASSERT_NE(round, nullptr);
        EXPECT_EQ(rows[row].course, round->play.GolfCourseName());
        EXPECT_FALSE(rows[row].course.empty());

        const auto counted = CountedMarks(round->play);
        unsigned strokes = 0;
        unsigned putts = 0;
        const CompactScorecard cells = page.SelectedScorecard();
        ASSERT_EQ(cells.labels.size(), counted.size() + 3);  // each hole, then out, in and total
        // Per-hole cells are compared with counts taken independently from the marks; the running
        // sums then check the total column and the row's strokes text.
        for (std::size_t hole = 0; hole < counted.size(); ++hole) {
            EXPECT_EQ(cells.strokes[hole], std::to_string(counted[hole].first));
            EXPECT_EQ(cells.putts[hole], std::to_string(counted[hole].second));
            strokes += counted[hole].first;
            putts += counted[hole].second;
        }
        EXPECT_EQ(cells.labels.back(), kTotalLabel);
        EXPECT_EQ(cells.strokes.back(), std::to_string(strokes));
        EXPECT_EQ(cells.putts.back(), std::to_string(putts));
        EXPECT_EQ(rows[row].strokes, std::to_string(strokes));
        EXPECT_NE(page.SelectedMapSvg().find("<svg"), std::string::npos);
    }
    // The loop left the selection on the last row, which is the older round.
    EXPECT_EQ(CountedMarks(page.SelectedRound()->play).size(), 18u);  // the older round is the 18-hole one
}

TEST_F(RoundsPagePresenterTest, SelectionStartsOnTheNewestAndSurvivesARefresh) {
    test::AddDemoRounds(dir_ / "rounds");
    RoundsPagePresenter& page = Read(dir_ / "rounds");
    // A fresh listing selects row 0, the newest round.
    EXPECT_EQ(page.SelectedRow(), std::optional<std::size_t>(0));
    page.Select(1);
    const std::string id = page.SelectedRound()->stored.id;
    const int changes = changes_;
    page.Refresh();
    page.Refresh();  // while reading: one more read follows
    // Waiting for two more change notifications covers both reads. The selection is then checked
    // by round id, not by row.
    ASSERT_TRUE(steps_.RunUntil([&] { return changes_ >= changes + 2; }));
    ASSERT_NE(page.SelectedRound(), nullptr);
    EXPECT_EQ(page.SelectedRound()->stored.id, id);

    // Row 2 lies past the two demo rounds, so there is no selected round, and the map and
    // scorecard come back empty.
    page.Select(2);
    EXPECT_EQ(page.SelectedRound(), nullptr);
    EXPECT_EQ(page.SelectedMapSvg(), "");
    EXPECT_TRUE(page.SelectedScorecard().labels.empty());
}

TEST_F(RoundsPagePresenterTest, EmptyAndUnreadableLibrariesSayWhy) {
    // An empty file where the library folder is expected makes the library unreadable.
    test::WriteFileBytes(dir_ / "not-a-folder", {});
    struct Row {
        const char* name;
        std::filesystem::path root;
        RoundsPagePresenter::State state;
        std::string status;
    };
    // The empty root path is the case with no folder at all for the library.
    const Row rows[] = {
        {"no library yet", dir_ / "rounds", RoundsPagePresenter::State::Empty, kNoRoundsText},
        {"library is a file", dir_ / "not-a-folder", RoundsPagePresenter::State::Failed,
         std::string(kRoundsUnreadableText) + "cannot read " + (dir_ / "not-a-folder").string()},
        {"no home folder",
         {},
         RoundsPagePresenter::State::Failed,
         std::string(kRoundsUnreadableText) + "no folder for the round library"},
    };
    // Each Read replaces the presenter, so no row sees the state left by the one before.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RoundsPagePresenter& page = Read(row.root);
        EXPECT_EQ(page.CurrentState(), row.state);
        // Only the expected prefix is compared, so any detail the presenter adds after it still
        // passes.
        EXPECT_EQ(page.StatusText().substr(0, row.status.size()), row.status);
        EXPECT_TRUE(page.Rows().empty());
        EXPECT_EQ(page.SelectedRound(), nullptr);
    }
}

}  // namespace
}  // namespace zomera::pages

/*
 * Tests DownloadPlay on a connected simulated watch: the progress it reports through JobControl,
 * and how a stop request or a watch that disappears ends the transfer between blocks. Each test
 * builds a ConnectedDemo, whose constructor connects the link before the test body runs.
 */
#include "core/jobs/play_jobs.h"

#include <gtest/gtest.h>

#include <stop_token>
#include <vector>

#include "core/device/block_transfer.h"
#include "core/sim/demo_content.h"
#include "support/sim_setup.h"

namespace zomera::jobs {
namespace {

struct ConnectedDemo {
    ConnectedDemo() : sim(sim::DemoContent()) { EXPECT_TRUE(sim.link.Connect().ok()); }
    test::SimLink sim;
};

TEST(PlayJobs, ProgressNamesThePlayAndEndsAtOneHundred) {
    ConnectedDemo demo;
    const auto counts = QueryPlayDataCounts(demo.sim.link);
    ASSERT_TRUE(counts.ok());
    ASSERT_GE(counts->plays, 2u);
    std::vector<Progress> reports;
    JobControl control;
    control.progress = [&](const Progress& progress) { reports.push_back(progress); };
    // Play index 1 comes back as item 2 in every report, so progress counts plays from one.
    const auto play = DownloadPlay(demo.sim.link, 1, counts->plays, control);
    ASSERT_TRUE(play.ok());
    const std::uint32_t blocks = device::BlockCount(play->byteCount, demo.sim.link.PayloadSize());
    // The buffer, each block, then the end.
    ASSERT_EQ(reports.size(), blocks + 2u);
    for (const Progress& report : reports) {
        EXPECT_EQ(report.stage, JobStage::Play);
        EXPECT_EQ(report.item, 2u);
        EXPECT_EQ(report.itemCount, counts->plays);
        EXPECT_EQ(report.blockCount, blocks);
    }
    EXPECT_EQ(reports.front().block, 0u);
    EXPECT_EQ(reports[1].percent, 0);  // the share before block 0
    EXPECT_EQ(reports.back().block, blocks);
    EXPECT_EQ(reports.back().percent, 100);
}

TEST(PlayJobs, StopRequestAndRemovalEndTheDownloadBeforeTheNextBlock) {
    struct Row {
        const char* name;
        bool stop;
        ErrorKind kind;
    };
    for (const Row& row :
         {Row{"stop requested", true, ErrorKind::Cancelled}, Row{"watch gone", false, ErrorKind::Removed}}) {
        SCOPED_TRACE(row.name);
        ConnectedDemo demo;
        std::stop_source stop;
        int blocksDone = 0;
        JobControl control;
        control.stop = stop.get_token();
        // In the removal row the watch reads as present only until two blocks are done. In the
        // stop row it stays present, and the progress hook requests the stop instead.
        control.watchPresent = [&] { return row.stop || blocksDone < 2; };
        control.progress = [&](const Progress& progress) {
            blocksDone = static_cast<int>(progress.block);
            if (row.stop && blocksDone == 2) stop.request_stop();
        };
        const auto requestsBefore = demo.sim.transport.RequestCount();
        const auto play = DownloadPlay(demo.sim.link, 0, 1, control);
        ASSERT_FALSE(play.ok());
        EXPECT_EQ(play.error().kind, row.kind);
        // Both rows end with two blocks done and three requests sent. So the stop token and the
        // presence check are both consulted before block 3 is requested.
        EXPECT_EQ(blocksDone, 2);
        EXPECT_EQ(demo.sim.transport.RequestCount() - requestsBefore, 3u);  // the opening request and two blocks
    }
}

}  // namespace
}  // namespace zomera::jobs

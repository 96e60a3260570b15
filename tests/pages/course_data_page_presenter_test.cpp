/*
 * Runs CourseDataPagePresenter against a simulated watch that records every request and can inject
 * faults. CoursePage connects the simulated link, sets the presenter up, and gives it a test host,
 * a button view and a temporary folder. Update writes a course file, scripts the open dialog to
 * answer with its path, clicks, and joins the worker, so each assertion sees a finished or refused
 * upload. The tests check how the converted course image is cut into 512-byte blocks, the progress
 * and messages shown, the retry limit per block, and that nothing goes out when the window is
 * closing or the file does not convert.
 */
#include "pages/course_data_page_presenter.h"

#include <gtest/gtest.h>

#include "core/course/course_file_writer.h"
#include "support/sim_setup.h"
#include "support/temp_dir.h"
#include "support/test_page_host.h"
#include "support/upload_requests.h"

namespace zomera::pages {
namespace {

using course::BuildCourseDatabase;
using course::CourseFilePlan;
using course::WriteCourseFile;
using test::BlockIndexes;

// The faults are passed through KeepRequests, so the transport keeps every request for
// BlockIndexes and RequestsWith to inspect later.
struct CoursePage {
    explicit CoursePage(std::vector<sim::SimFault> faults = {})
        : sim(test::SimLink::DefaultContent(), test::KeepRequests(std::move(faults))) {
        // Connecting sends the identity query, which is why the fault positions in the tests count
        // from request 2.
        EXPECT_TRUE(sim.link.Connect().ok());
        operation.SetUp();
    }

    void Update(const std::vector<std::uint8_t>& file, const std::string& name = "courses.dat") {
        test::WriteFileBytes(dir / name, file);
        host.openFileAnswer = (dir / name).string();
        operation.OnClick();
        host.JoinWorker();
    }

    test::SimLink sim;
    std::atomic<bool> connected{true};
    test::TestPageHost host;
    test::TestButtonView view;
    test::TempDir dir;
    // Declared last, because it holds references to sim.link, connected and host and to view,
    // which must already be built when it is.
    CourseDataPagePresenter operation{{sim.link, connected, host}, view};
};

TEST(CourseDataPagePresenter, EmptyCourseFileGoesOutAsThreeBlocks) {
    CoursePage page;
    page.Update(WriteCourseFile(CourseFilePlan{}));
    // An empty plan still converts to a 1196-byte image: 1196 = 512 + 512 + 172, hence blocks 0, 1
    // and 2.
    EXPECT_EQ(BlockIndexes(page.sim.transport.Requests(), device::Command::CourseUpdate),
              (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_EQ(page.host.Progress(), (std::vector<int>{0, 0, 42, 85, 100}));
    EXPECT_EQ(page.host.LastProgressText(), "完了しました。");
    const auto received = page.sim.transport.Received("course.bin");
    ASSERT_TRUE(received.has_value());
    EXPECT_EQ(received->size(), 1196u);
    // The last block carried 172 image bytes and 340 zero bytes.
    const auto last = page.sim.transport.Requests().back();
    // A block's data starts 9 bytes into the request; the 340 bytes after the 172 used ones must
    // be zero, not left over from block 1.
    EXPECT_TRUE(std::all_of(last.begin() + 9 + 172, last.begin() + 9 + 512, [](auto b) { return b == 0; }));
    const auto built = BuildCourseDatabase(WriteCourseFile(CourseFilePlan{}));
    ASSERT_TRUE(built.ok());
    // The received bytes must match what BuildCourseDatabase makes of the same file, so the page
    // sends the converted image rather than the raw file.
    EXPECT_TRUE(std::equal(received->begin(), received->end(), built->Image().begin()));
    EXPECT_EQ(page.host.DialogTitles(), (std::vector<std::string>{"開く"}));
    EXPECT_EQ(page.host.LastFilters()[1].patterns, (std::vector<std::string>{"*.gof", "*.gol"}));
    EXPECT_TRUE(page.view.Enabled());
    EXPECT_EQ(page.host.BusyDepth(), 0);
}

TEST(CourseDataPagePresenter, NothingIsSentOnceTheWindowIsClosing) {
    CoursePage page;
    // Taken after Connect, so the single request counted here is the identity query, and any
    // growth would be an upload.
    const auto requestsBefore = page.sim.transport.Requests().size();  // the identity query
    page.host.closing = true;
    page.Update(WriteCourseFile(CourseFilePlan{}));
    EXPECT_EQ(page.sim.transport.Requests().size(), requestsBefore);
    EXPECT_EQ(page.host.BusyEnters(), 0);
    EXPECT_TRUE(page.host.Messages().empty());
    EXPECT_FALSE(page.operation.Outcome().finished);
    EXPECT_TRUE(page.view.Enabled());
}

TEST(CourseDataPagePresenter, ABlockGetsTenAttempts) {
    // Request 1 is the identity query, 2 the opening request, 3 … the first block's attempts.
    CoursePage retried({{sim::FaultKind::BadCrc, 3, 9}});
    retried.Update(WriteCourseFile(CourseFilePlan{}));
    EXPECT_TRUE(retried.operation.Outcome().finished);
    EXPECT_EQ(BlockIndexes(retried.sim.transport.Requests(), device::Command::CourseUpdate).size(), 12u);

    // Ten bad CRCs use up all ten attempts on block 0, so ten requests all carry index 0 and
    // blocks 1 and 2 never go.
    CoursePage failed({{sim::FaultKind::BadCrc, 3, 10}});
    failed.Update(WriteCourseFile(CourseFilePlan{}));
    EXPECT_FALSE(failed.operation.Outcome().finished);
    EXPECT_EQ(BlockIndexes(failed.sim.transport.Requests(), device::Command::CourseUpdate),
              std::vector<std::uint32_t>(10, 0));
    EXPECT_TRUE(failed.host.Messages().empty());
    EXPECT_EQ(failed.host.BusyDepth(), 0);
    EXPECT_TRUE(failed.view.Enabled());
}

TEST(CourseDataPagePresenter, AFileThatDoesNotConvertIsRefusedBeforeAnythingIsSent) {
    CoursePage page;
    // 4000 bytes of 0x42 under a .bin name do not convert to a course database, so the page must
    // refuse before opening any transfer.
    page.Update(std::vector<std::uint8_t>(4000, 0x42), "firmware.bin");
    const auto messages = page.host.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "ファイルの読み込みに失敗しました、無効なコースデータです");
    EXPECT_EQ(messages[0].caption, "エラー");
    EXPECT_EQ(messages[0].kind, pages::MessageKind::Error);
    EXPECT_EQ(test::RequestsWith(page.sim.transport.Requests(), device::Command::CourseUpdate), 0);
    EXPECT_EQ(page.host.BusyEnters(), 0);  // converting happens before the busy state
    EXPECT_TRUE(page.view.Enabled());
    EXPECT_EQ(page.view.LastImages(), "pair UploadHover/UploadIdle");
}

}  // namespace
}  // namespace zomera::pages

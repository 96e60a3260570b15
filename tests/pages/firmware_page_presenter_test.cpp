/*
 * Runs FirmwarePagePresenter against a simulated watch that records requests and can inject
 * faults. FirmwarePage connects the link, gives the presenter a test host, a TestFirmwareView, a
 * temporary folder and a posting function that queues steps, standing in for the window thread.
 * Update writes an image, scripts the open dialog with its path, clicks and joins the worker; Tick
 * runs the timer, joins the version query the tick may start, then runs the steps that query
 * posted. Image and button state are read from the view, while messages, progress and busy depth
 * are read from the host. The tests cover a full upload and its block count, the two attempts per
 * block, refused files, an offline click, a cancelled dialog, removal seen by the page, and when
 * the firmware version is asked.
 */
#include "pages/firmware_page_presenter.h"

#include <future>
#include <mutex>

#include <gtest/gtest.h>

#include "core/firmware/firmware_image.h"
#include "support/sim_setup.h"
#include "support/temp_dir.h"
#include "support/test_page_host.h"
#include "support/upload_requests.h"
#include "support/wait_until.h"

namespace zomera::pages {
namespace {

using namespace std::chrono_literals;
using firmware::kModelNameTrailerBytes;
using firmware::MakeModelNameFirmwareImage;
using pages::MessageKind;
using test::BlockIndexes;

// Forwards every button call to a TestButtonView so the image history can be checked, and keeps
// the last version text the presenter set.
class TestFirmwareView : public FirmwarePageView {
  public:
    void SetImages(pages::ButtonImage hover, pages::ButtonImage idle) override { button.SetImages(hover, idle); }
    void SetImage(pages::ButtonImage id) override { button.SetImage(id); }
    void SetButtonEnabled(bool enabled) override { button.SetButtonEnabled(enabled); }
    void SetVersionText(const std::string& text) override { version = text; }
    test::TestButtonView button;
    std::string version;
};

// The size counts the model-name trailer, so the body is size minus kModelNameTrailerBytes; its
// bytes follow i * 7 + 3, truncated to 8 bits, so no two neighbouring bytes are equal.
std::vector<std::uint8_t> ImageOfSize(std::size_t size, const std::string& model = "QZV_TD_WATCH_A") {
    std::vector<std::uint8_t> body(size - kModelNameTrailerBytes);
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return MakeModelNameFirmwareImage(body, model);
}

struct FirmwarePage {
    explicit FirmwarePage(std::vector<sim::SimFault> faults = {},
                          std::chrono::milliseconds limit = test::kTestTransferLimit)
        : sim(test::SimLink::DefaultContent(), test::KeepRequests(std::move(faults)), limit) {
        EXPECT_TRUE(sim.link.Connect().ok());
        operation.SetUp();
    }

    // The window thread's timer tick, then, as the window thread would, the steps its version query posted once
    // that query has ended.
    void Tick() {
        operation.OnTimer();
        host.JoinQuery();
        // The queue is swapped out under the lock and the steps run after it is released, so a
        // step that posts again does not block on the non-recursive postedMutex.
        std::vector<std::function<void()>> steps;
        {
            std::lock_guard lock(postedMutex);
            steps.swap(posted);
        }
        for (const auto& step : steps) step();
    }

    // Counts FirmwareVersion requests among all those the transport kept, the identity query
    // included in the list but not in the count.
    int VersionQueries() const {
        return test::RequestsWith(sim.transport.Requests(), device::Command::FirmwareVersion);
    }

    // Clicks the button with `image` written to a file the dialog answers with, and waits for the worker.
    void Update(const std::vector<std::uint8_t>& image) {
        test::WriteFileBytes(dir / "firmware.bin", image);
        host.openFileAnswer = (dir / "firmware.bin").string();
        operation.OnClick();
        host.JoinWorker();
    }

    void ExpectIdleAgain() const {
        EXPECT_EQ(host.BusyDepth(), 0);
        EXPECT_TRUE(view.button.Enabled());
        EXPECT_EQ(view.button.LastImages(), "pair UploadHover/UploadIdle");
    }

    test::SimLink sim;
    std::atomic<bool> connected{true};
    std::mutex postedMutex;
    std::vector<std::function<void()>> posted;  // before the host, whose query thread posts here until joined
    test::TestPageHost host;
    TestFirmwareView view;
    test::TempDir dir;
    // The presenter hands steps here instead of running them on the query thread; they only run
    // when Tick drains the queue.
    FirmwarePagePresenter operation{{sim.link, connected, host}, view, [this](std::function<void()> step) {
                                        std::lock_guard lock(postedMutex);
                                        posted.push_back(std::move(step));
                                    }};
};

TEST(FirmwarePagePresenter, WritesTheImageWithProgressAndCompletion) {
    FirmwarePage page;
    // 1000 bytes make two blocks, 512 and 488, which is why progress shows a single step at 51
    // before 100.
    const auto image = ImageOfSize(1000);
    page.Update(image);
    EXPECT_EQ(page.host.Progress(), (std::vector<int>{0, 0, 51, 100}));  // the click's reset, blocks 0 and 1
    EXPECT_EQ(page.host.LastProgressText(), "完了しました。");
    EXPECT_EQ(page.sim.transport.Received("firmware.bin"), image);
    EXPECT_TRUE(page.operation.Outcome().finished);
    EXPECT_EQ(page.host.BusyEnters(), 1);
    EXPECT_TRUE(page.host.Messages().empty());
    EXPECT_EQ(page.host.DialogTitles(), (std::vector<std::string>{"開く"}));
    EXPECT_EQ(page.host.LastFilters()[0].patterns, (std::vector<std::string>{"*.bin"}));
    // Idle pair before the click, the pressed image while the transfer runs, and the idle pair
    // once it has ended.
    EXPECT_EQ(page.view.button.Images(),
              (std::vector<std::string>{"pair UploadHover/UploadIdle", "single UploadPressed",
                                        "pair UploadHover/UploadIdle"}));
    page.ExpectIdleAgain();
}

TEST(FirmwarePagePresenter, BlockCountFollowsTheImageSize) {
    for (const std::size_t size : {1024u, 1025u, 512u * 3}) {
        SCOPED_TRACE(size);
        FirmwarePage page;
        page.Update(ImageOfSize(size));
        // Ceiling division by 512: 1024 gives 2 blocks, 1025 gives 3 with one byte in the last,
        // 1536 gives exactly 3.
        const std::uint32_t blocks = static_cast<std::uint32_t>((size + 511) / 512);
        std::vector<std::uint32_t> expected(blocks);
        for (std::uint32_t i = 0; i < blocks; ++i) expected[i] = i;
        EXPECT_EQ(BlockIndexes(page.sim.transport.Requests(), device::Command::FirmwareUpdate), expected);
    }
}

TEST(FirmwarePagePresenter, ABlockGetsTwoAttempts) {
    // Request 1 is the identity query, 2 the opening request, 3 block 0.
    FirmwarePage retried({{sim::FaultKind::BadCrc, 3, 1}});
    retried.Update(ImageOfSize(1000));
    EXPECT_EQ(BlockIndexes(retried.sim.transport.Requests(), device::Command::FirmwareUpdate),
              (std::vector<std::uint32_t>{0, 0, 1}));
    EXPECT_TRUE(retried.operation.Outcome().finished);

    // Two bad CRCs spoil both attempts at block 0, so the upload stops there and block 1 is never
    // sent.
    FirmwarePage failed({{sim::FaultKind::BadCrc, 3, 2}});
    failed.Update(ImageOfSize(1000));
    EXPECT_EQ(BlockIndexes(failed.sim.transport.Requests(), device::Command::FirmwareUpdate),
              (std::vector<std::uint32_t>{0, 0}));
    EXPECT_FALSE(failed.operation.Outcome().finished);
    EXPECT_TRUE(failed.host.Messages().empty());  // silent, like the watch's tool
    EXPECT_NE(failed.host.LastProgressText(), "完了しました。");
    failed.ExpectIdleAgain();
}

TEST(FirmwarePagePresenter, FailuresShowTheirMessageAndSendNothing) {
    struct Row {
        const char* name;
        std::function<void(FirmwarePage&)> act;
        const char* text;
        const char* caption;
    };
    const Row rows[] = {
        {"image for another model", [](FirmwarePage& p) { p.Update(ImageOfSize(1000, "QZV_TD_WATCH_F")); },
         "ファイル読み込みに失敗しました、無効なファームウェアデータです", "エラー"},
        {"file shorter than its trailer",
         [](FirmwarePage& p) {
             // Three bytes are fewer than the model-name trailer, so no model name can be read and
             // the image is refused as invalid.
             p.Update({1, 2, 3});
         },
         "ファイル読み込みに失敗しました、無効なファームウェアデータです", "エラー"},
        {"file missing",
         [](FirmwarePage& p) {
             // The dialog answers with a path that does not exist, so the upload fails at opening
             // the file, with an English message and caption.
             p.host.openFileAnswer = (p.dir / "missing.bin").string();
             p.operation.OnClick();
             p.host.JoinWorker();
         },
         "Failed to Open firmware file", "Error"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FirmwarePage page;
        row.act(page);
        const auto messages = page.host.Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, row.text);
        EXPECT_EQ(messages[0].caption, row.caption);
        EXPECT_EQ(messages[0].kind, MessageKind::Error);
        EXPECT_EQ(test::RequestsWith(page.sim.transport.Requests(), device::Command::FirmwareUpdate), 0);
        EXPECT_FALSE(page.operation.Outcome().finished);
        page.ExpectIdleAgain();
    }
}

TEST(FirmwarePagePresenter, ClickWhileNotConnectedAsksToCheckTheCable) {
    FirmwarePage page;
    page.connected = false;
    // The tick is what lets the page see the dropped connection; without it the click would still
    // act on the earlier connected state.
    page.operation.OnTimer();
    page.operation.OnClick();
    const auto messages = page.host.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "端末とUSBの接続を確認してください");
    EXPECT_EQ(messages[0].caption, " ");
    EXPECT_EQ(messages[0].kind, MessageKind::Plain);
    EXPECT_EQ(page.view.button.Images().back(), "pair UploadOfflineHover/UploadOfflineIdle");
    // The pressed image before the final pair is the offline one too, so the whole click showed
    // the offline look.
    EXPECT_EQ(page.view.button.Images()[page.view.button.Images().size() - 2], "single UploadOfflinePressed");
    EXPECT_TRUE(page.host.DialogTitles().empty());
}

TEST(FirmwarePagePresenter, CancelledDialogRestoresThePageAndLeavesTheBarReset) {
    FirmwarePage page;
    // With openFileAnswer left empty the dialog returns no path; the bar has already been reset to
    // 0 with empty text by the click.
    page.operation.OnClick();  // no answer scripted: the user cancels
    EXPECT_EQ(page.host.Progress(), (std::vector<int>{0}));
    EXPECT_EQ(page.host.ProgressTexts(), (std::vector<std::string>{""}));
    EXPECT_EQ(page.host.BusyEnters(), 0);
    page.ExpectIdleAgain();
}

TEST(FirmwarePagePresenter, RemovalSeenByThePageBeforeABlockIsReported) {
    FirmwarePage page;
    page.connected = false;
    page.operation.OnTimer();  // the page's copy drops after the click was accepted below
    page.connected = true;
    test::WriteFileBytes(page.dir / "f.bin", ImageOfSize(1000));
    // RunUpload is called without the click and dialog, so the page's stale disconnected state
    // from the tick is what stops it before block 0.
    page.operation.RunUpload((page.dir / "f.bin").string());
    const auto messages = page.host.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Device removed!");
    EXPECT_EQ(messages[0].caption, "Error");
    EXPECT_TRUE(BlockIndexes(page.sim.transport.Requests(), device::Command::FirmwareUpdate).empty());
    EXPECT_EQ(page.host.BusyDepth(), 0);
}

TEST(FirmwarePagePresenter, VersionTextFollowsTheConnection) {
    FirmwarePage page;
    // The first tick after connecting asks the version once; the second sees the same connection
    // and sends nothing.
    page.Tick();
    EXPECT_EQ(page.view.version, "ファームウェアバージョン 1.05.007");
    const int queries = page.VersionQueries();
    page.Tick();  // once per connection
    EXPECT_EQ(page.VersionQueries(), queries);

    page.connected = false;
    page.Tick();
    EXPECT_EQ(page.view.version, "");
    EXPECT_EQ(page.view.button.LastImages(), "pair UploadOfflineHover/UploadOfflineIdle");

    page.connected = true;
    page.host.EnterBusy();  // another page's transfer: no query falls between its blocks
    // While the host is busy the tick skips the query, so the text stays empty until a tick after
    // LeaveBusy asks.
    page.Tick();
    EXPECT_EQ(page.view.version, "");
    page.host.LeaveBusy();
    page.Tick();
    EXPECT_EQ(page.view.version, "ファームウェアバージョン 1.05.007");
}

TEST(FirmwarePagePresenter, AVersionQueryTheWatchNeverAnswersHoldsUpNoTickAndClosingEndsIt) {
    // Request 1 is the identity query, 2 the version query; with an hour's limit only a stop can end it.
    FirmwarePage page({{sim::FaultKind::Timeout, 2, 1}}, std::chrono::hours(1));
    page.operation.OnTimer();
    ASSERT_TRUE(test::WaitUntil([&] { return page.VersionQueries() == 1; }));
    // Each tick returns while the query waits, and none asks again.
    for (int tick = 0; tick < 3; ++tick) page.operation.OnTimer();
    EXPECT_TRUE(page.host.QueryRunning());
    EXPECT_EQ(page.host.QueriesStarted(), 1);
    EXPECT_EQ(page.VersionQueries(), 1);

    // Run on its own thread and bounded by 10 s, so a stop that never returns fails the test
    // instead of hanging it.
    auto closing = std::async(std::launch::async, [&] { page.host.StopQuery(); });  // as the closing window does
    ASSERT_EQ(closing.wait_for(10s), std::future_status::ready);
    EXPECT_FALSE(page.sim.link.IsConnected());  // the stop cancelled the read; the monitor would connect again
    EXPECT_EQ(page.view.version, "");
}

TEST(FirmwarePagePresenter, TheVersionIsAskedOncePerConnectionNotOncePerTick) {
    FirmwarePage page({{sim::FaultKind::Timeout, 2, 1}});
    // The link held by a transfer: the query is refused at once, nothing is sent, and a later tick asks.
    {
        const auto transfer = page.sim.link.LockTransfer();
        // The transfer lock is held through the tick, so the version query cannot take the link
        // and the tick ends with nothing sent.
        page.Tick();
    }
    EXPECT_EQ(page.VersionQueries(), 0);
    // This query is request 2, which the timeout fault spoils; it ends within the test limit and
    // leaves the text empty.
    page.Tick();  // the watch stays silent: the query fails
    page.Tick();
    page.Tick();
    EXPECT_EQ(page.VersionQueries(), 1);
    EXPECT_EQ(page.view.version, "");

    // A reconnection between two ticks, which the page's copy of the flag never showed, asks again.
    page.sim.link.Disconnect();
    ASSERT_TRUE(page.sim.link.Connect().ok());
    // The earlier timeout used up its one fault, so the query for the new connection is answered
    // and the text returns.
    page.Tick();
    EXPECT_EQ(page.VersionQueries(), 2);
    EXPECT_EQ(page.view.version, "ファームウェアバージョン 1.05.007");
}

}  // namespace
}  // namespace zomera::pages

/*
 * Exercises LogPagePresenter against a simulated watch reached through a SimLink, with a recording
 * host and view standing in for the window. Each test builds a Page, which connects the link and
 * calls SetUp, then drives the presenter through its handlers; the Save and Erase helpers join the
 * worker before returning. Checks read back the view's list lines and button states, the host's
 * progress positions, messages and busy count, files written to a temporary folder, and the
 * requests the simulated transport kept. Fault rows put bad CRCs on numbered requests, and host
 * hooks let a test drop the connection or sample the view while the worker runs.
 */
#include "pages/log_page_presenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>

#include "core/common/byte_reader.h"
#include "pages/test_log_page_view.h"
#include "support/sim_setup.h"
#include "support/temp_dir.h"
#include "support/test_page_host.h"

namespace zomera::pages {
namespace {

using pages::MessageAnswer;
using pages::MessageKind;

// The header every saved GPS file starts with; the save tests compare the whole file text against
// it plus the expected rows.
constexpr const char* kGpsHeader =
    "date, time, lon, lat, sats, fix type, fix mode, top cn, 2nd cn, 3rd cn, 4th cn, gcid, cid, hole, marked, "
    "auto marked, shot/putt\n";
// The one data row the tests expect from a GpsLog log: dashes in every field except a zero time.
constexpr const char* kNoFixLine = "-, 00:00:00, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -\n";

// A PackedDateTime word put together by hand: year − 2014, month − 1, day − 1, hour, minute, second.
constexpr std::uint32_t Stamp(int year, int month, int day, int hour, int minute, int second) {
    // Fields take 6, 4, 5, 5, 6 and 6 bits from the top. Stamp(2017, 4, 5, 10, 20, 30) is 3 << 26
    // | 3 << 22 | 4 << 17 | 10 << 12 | 20 << 6 | 30.
    return static_cast<std::uint32_t>(year - 2014) << 26 | static_cast<std::uint32_t>(month - 1) << 22 |
           static_cast<std::uint32_t>(day - 1) << 17 | static_cast<std::uint32_t>(hour) << 12 |
           static_cast<std::uint32_t>(minute) << 6 | static_cast<std::uint32_t>(second);
}
// Seconds sit in the low bits, so kApril5th + 1 reads 10:20:31, as the end-word test shows.
constexpr std::uint32_t kApril5th = Stamp(2017, 4, 5, 10, 20, 30);

// A GPS log of `length` bytes whose record 1 carries `time` and fix byte `fix`; record 2 (time 0) ends it.
std::vector<std::uint8_t> GpsLog(std::uint32_t time, std::uint8_t fix, std::size_t length = 48) {
    // Every byte is zero apart from the two stored fields, so record 2's time is zero and ends the
    // log.
    std::vector<std::uint8_t> log(length, 0);
    // Little-endian at offset 16, the place the file name's date and time are taken from in the
    // save test.
    StoreU32Le(log, 16, time);
    log[28] = fix;
    return log;
}

// One play per time, each log stamped with the same time as its directory entry. 525-byte reports
// give 512-byte blocks, while 77-byte reports give 64-byte blocks, 13 bytes less in both cases.
sim::WatchContent WithPlays(const std::vector<std::uint32_t>& times, std::size_t reportLength = 525) {
    auto content = test::SimLink::DefaultContent();
    content.reportLength = reportLength;
    // Row 0 of the device table is not asked for its identity, which a 64-byte payload could not carry.
    if (reportLength < 128) content.modelIndex = 0;
    for (const std::uint32_t time : times) content.plays.push_back({time, GpsLog(time, 0x40), {}});
    return content;
}

// A recording host that also lets a test act at a given moment of the worker.
class HookedHost : public test::TestPageHost {
  public:
    // Records first, so a hook that inspects the host already sees this position.
    void SetProgress(int position) override {
        TestPageHost::SetProgress(position);
        // Runs on whatever thread reports progress; tests use it to drop the connection
        // mid-download or to read Save Selected during an erase.
        if (onProgress) onProgress(position);
    }
    void EnterBusy() override {
        TestPageHost::EnterBusy();
        // Runs after the presenter has entered busy, so the view's button states here are the ones
        // a worker runs with.
        if (onEnterBusy) onEnterBusy();
    }
    // Both hooks are empty by default, and then nothing extra happens.
    std::function<void(int)> onProgress;
    std::function<void()> onEnterBusy;
};

// A kept request decoded: command byte at offset 3, opening flag when byte 4 is 1, and a
// little-endian index at offset 5.
struct Request {
    std::uint8_t command;
    bool opening;
    std::uint32_t index;
};

// One log page on a connected simulated watch, with a recording host and view.
struct Page {
    // Members are built in declaration order, so connected, host, view and sim exist before op
    // takes references to them. Connect comes before SetUp, and that identity query is request 1
    // in the fault tables.
    explicit Page(sim::WatchContent content, sim::SimOptions options = test::KeepRequests(),
                  LogPageConfig config = GpsLogPageConfig())
        : sim(std::move(content), std::move(options)), op({sim.link, connected, host}, view, std::move(config)) {
        EXPECT_TRUE(sim.link.Connect().ok());
        op.SetUp();
    }
    // Joins any worker before members are destroyed, so no worker outlives the host, view or
    // presenter it uses.
    ~Page() { host.JoinWorker(); }

    // The requests after the identity query at connect.
    std::vector<Request> Requests() const {
        std::vector<Request> requests;
        for (const auto& request : sim.transport.Requests())
            if (request[3] != device::CodeOf(device::Command::Identity))
                requests.push_back({request[3], request[4] == 1, *U32LeAt(request, 5)});
        return requests;
    }
    // The folder dialog returns folderAnswer. The selection change comes first because Get List
    // leaves Save Selected disabled and a selection gives it back.
    void Save(int selection, const test::TempDir& folder) {
        host.folderAnswer = folder.path().string();
        view.selection = selection;
        op.OnSelectionChanged();
        op.OnSaveSelected();
        host.JoinWorker();
    }
    // With nothing queued in host.messageAnswers, the confirmation question counts as accepted, as
    // the erase tests rely on.
    void Erase() {
        op.OnClearLog();
        host.JoinWorker();
    }
    // One busy enter with depth back to zero means exactly one worker ran and left busy; both
    // worker buttons must get their enabled state and image back.
    void ExpectIdleAfterOneWorker() const {
        EXPECT_EQ(host.BusyEnters(), 1);
        EXPECT_EQ(host.BusyDepth(), 0);
        EXPECT_TRUE(view.Enabled(LogButton::GetList));
        EXPECT_TRUE(view.Enabled(LogButton::ClearLog));
        EXPECT_EQ(view.Image(LogButton::GetList), LogPagePresenter::kButtonImage);
        EXPECT_EQ(view.Image(LogButton::ClearLog), LogPagePresenter::kButtonImage);
    }
    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (const auto& message : host.Messages()) texts.push_back(message.text);
        return texts;
    }

    // Atomic because the worker reads it while a test or a hook on the worker thread writes it.
    // The presenter keeps its own copy that only OnTimer refreshes, so tests call OnTimer when the
    // pre-worker checks must see a change.
    std::atomic<bool> connected{true};
    HookedHost host;
    TestLogPageView view;
    test::SimLink sim;
    // Declared last, so it is destroyed before the objects it refers to.
    LogPagePresenter op;
};

TEST(LogPagePresenter, SetUpGivesGetListAndClearLogTheirImageAndLeavesSaveSelectedBlank) {
    Page page(WithPlays({}));
    EXPECT_EQ(page.view.Image(LogButton::GetList), ButtonImage::UploadOfflineHover);
    EXPECT_EQ(page.view.Image(LogButton::ClearLog), ButtonImage::UploadOfflineHover);
    EXPECT_EQ(page.view.Image(LogButton::SaveSelected), std::nullopt);
    // Each character is one button's enabled state, y or n; all three start enabled.
    EXPECT_EQ(page.view.EnabledStates(), "yyy");
}

TEST(LogPagePresenter, GetListShowsTheDirectoryInOrder) {
    // The second word is not range-checked: year 2014 + 63 gives 2077, month 15 + 1 gives 16 and
    // day 0 + 1 gives 01. Three 4-byte entries fit one block.
    Page page(WithPlays({kApril5th, 63u << 26 | 15u << 22, Stamp(2026, 12, 31, 23, 59, 58)}));
    page.view.InsertListEntry(0, "stale entry");
    page.op.OnGetList();
    EXPECT_EQ(page.view.Lines(), (std::vector<std::string>{"[ 1 ] 2017-04-05 10:20:30", "[ 2 ] 2077-16-01 00:00:00",
                                                           "[ 3 ] 2026-12-31 23:59:58"}));
    // 0 at the start, 0 before block 0, and 100 at the end.
    EXPECT_EQ(page.host.Progress(), (std::vector<int>{0, 0, 100}));
    EXPECT_EQ(page.host.LastProgressText(), "Complete!");
    EXPECT_FALSE(page.view.Enabled(LogButton::SaveSelected));
    EXPECT_TRUE(page.host.Messages().empty());
    // Get List never enters busy, unlike Save Selected and Clear Log.
    EXPECT_EQ(page.host.BusyEnters(), 0);
    EXPECT_TRUE(page.op.Outcome().finished);
    const auto requests = page.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // Command 4 opens the GPS directory; the one block request that follows has index 0.
    EXPECT_EQ(requests[0].command, 4);
    EXPECT_TRUE(requests[0].opening);
    EXPECT_EQ(requests[0].index, 0u);
    EXPECT_FALSE(requests[1].opening);
    EXPECT_EQ(requests[1].index, 0u);
}

// Even with no entries, the opening request is followed by a read of block 0, and the stale entry
// is cleared.
TEST(LogPagePresenter, AnEmptyDirectoryStillReadsBlockZero) {
    Page page(WithPlays({}));
    page.view.InsertListEntry(0, "stale entry");
    page.op.OnGetList();
    EXPECT_TRUE(page.view.Lines().empty());
    EXPECT_EQ(page.host.LastProgressText(), "Complete!");
    EXPECT_FALSE(page.view.Enabled(LogButton::SaveSelected));
    const auto requests = page.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_FALSE(requests[1].opening);
    EXPECT_EQ(requests[1].index, 0u);
}

TEST(LogPagePresenter, AnEndWordCutsTheListShort) {
    // Entries after the 0xFFFFFFFF word are present on the watch but are never listed.
    Page page(WithPlays({kApril5th, kApril5th + 1, 0xFFFFFFFF, kApril5th + 3, kApril5th + 4}));
    page.op.OnGetList();
    EXPECT_EQ(page.view.Lines(), (std::vector<std::string>{"[ 1 ] 2017-04-05 10:20:30", "[ 2 ] 2017-04-05 10:20:31"}));
}

TEST(LogPagePresenter, SixtyFourBytePayloadMovesTheBarInBlockSteps) {
    // 77-byte reports carry 64-byte payloads: 20 entries are 80 bytes, two blocks.
    Page page(WithPlays(std::vector<std::uint32_t>(20, kApril5th), 77));
    page.op.OnGetList();
    // The position before block 1 is 64 of 80 bytes, which is 80 percent.
    EXPECT_EQ(page.host.Progress(), (std::vector<int>{0, 0, 80, 100}));
    ASSERT_EQ(page.view.Lines().size(), 20u);
    EXPECT_EQ(page.view.Lines().back(), "[ 20 ] 2017-04-05 10:20:30");
}

TEST(LogPagePresenter, GetListWithoutConnectionSendsNothing) {
    Page page(WithPlays({kApril5th}));
    page.connected = false;
    // The tick gives the presenter's copy the false flag, so the check fails before any request is
    // sent.
    page.op.OnTimer();
    page.op.OnGetList();
    const auto messages = page.host.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "No USB Connection!");
    EXPECT_EQ(messages[0].caption, "Error");
    EXPECT_EQ(messages[0].kind, MessageKind::Error);
    EXPECT_TRUE(page.Requests().empty());
    EXPECT_FALSE(page.op.Outcome().finished);
}

TEST(LogPagePresenter, GetListGivesEachBlockTwoTriesAndFailsSilently) {
    struct Row {
        const char* name;
        std::uint64_t faultyRequest, count;
        bool finished;
    };
    // Request 1 is the identity query at connect, 2 the opening request, 3 the first try of block 0.
    const Row rows[] = {{"opening request fails", 2, 1, false},
                        {"block fails once, the second try succeeds", 3, 1, true},
                        {"block fails twice", 3, 2, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Every failure is silent: no message, and the list keeps the entry it had before.
        Page page(WithPlays({kApril5th}), test::KeepRequests({{sim::FaultKind::BadCrc, row.faultyRequest, row.count}}));
        page.view.InsertListEntry(0, "kept entry");
        page.op.OnGetList();
        EXPECT_EQ(page.op.Outcome().finished, row.finished);
        EXPECT_TRUE(page.host.Messages().empty());
        EXPECT_EQ(page.view.Lines(),
                  std::vector<std::string>{row.finished ? "[ 1 ] 2017-04-05 10:20:30" : "kept entry"});
        if (!row.finished) {
            EXPECT_EQ(page.host.Progress().back(), 0);
        }
    }
}

TEST(LogPagePresenter, SaveSelectedDownloadsTheChosenLogIntoACsvFile) {
    auto content = WithPlays({kApril5th});
    // 1100 bytes in 512-byte blocks: three blocks.
    content.plays.push_back({kApril5th, GpsLog(Stamp(2018, 6, 7, 8, 9, 10), 0x40, 1100), {}});
    Page page(content);
    test::TempDir folder;
    page.op.OnGetList();
    page.Save(1, folder);
    const auto file = folder / "TDW-Kast_GPS_20180607_080910.csv";
    EXPECT_EQ(test::ReadFileText(file), std::string(kGpsHeader) + kNoFixLine);
    EXPECT_EQ(page.op.SavedFile(), file);
    EXPECT_TRUE(page.op.Outcome().finished);
    EXPECT_EQ(page.host.DialogTitles(), std::vector<std::string>{"选择保存路径"});
    // Get List's 0, 0, 100, then the download: 0, the positions before blocks 0, 1 and 2, and 100 twice.
    EXPECT_EQ(page.host.Progress(), (std::vector<int>{0, 0, 100, 0, 0, 46, 93, 100, 100}));
    EXPECT_EQ(page.host.LastProgressText(), "Complete!");
    page.ExpectIdleAfterOneWorker();
    EXPECT_TRUE(page.view.Enabled(LogButton::SaveSelected));
    const auto requests = page.Requests();
    ASSERT_EQ(requests.size(), 6u);  // list: opening and block 0; log: opening and blocks 0 to 2
    EXPECT_EQ(requests[2].command, 5);
    EXPECT_TRUE(requests[2].opening);
    EXPECT_EQ(requests[2].index, 1u);  // the second list entry
    // The block requests are requests 3 to 5 and carry their block number as index.
    EXPECT_EQ(requests[5].index, 2u);
}

TEST(LogPagePresenter, SavingTheSameLogTwiceReplacesTheFile) {
    Page page(WithPlays({kApril5th}));
    test::TempDir folder;
    // A 500-byte file already there is wholly replaced rather than kept or appended to.
    test::WriteFileBytes(folder / "TDW-Kast_GPS_20170405_102030.csv", std::vector<std::uint8_t>(500, 'x'));
    page.Save(0, folder);
    page.Save(0, folder);
    EXPECT_EQ(test::ReadFileText(folder / "TDW-Kast_GPS_20170405_102030.csv"), std::string(kGpsHeader) + kNoFixLine);
}

TEST(LogPagePresenter, SaveSelectedStopsBeforeTheWorker) {
    struct Row {
        const char* name;
        bool connected;
        std::optional<int> selection;
        bool folderChosen;
        std::size_t messages, dialogs;
    };
    // The bool field takes 0 and 1 here. Leaving folderAnswer unset acts as a cancelled dialog.
    const Row rows[] = {{"not connected", 0, 0, true, 1, 0},
                        {"nothing selected", 1, std::nullopt, true, 0, 0},
                        {"folder dialog cancelled", 1, 0, false, 0, 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Page page(WithPlays({kApril5th}));
        test::TempDir folder;
        page.connected = row.connected;
        page.op.OnTimer();
        page.view.selection = row.selection;
        if (row.folderChosen) page.host.folderAnswer = folder.path().string();
        page.op.OnSaveSelected();
        page.host.JoinWorker();
        EXPECT_EQ(page.host.Messages().size(), row.messages);
        EXPECT_EQ(page.host.DialogTitles().size(), row.dialogs);
        EXPECT_EQ(page.host.BusyEnters(), 0);
        // Each row stops before the worker: no busy, no requests, and the buttons stay as they
        // were.
        EXPECT_TRUE(page.Requests().empty());
        EXPECT_EQ(page.view.EnabledStates(), "yyy");
        EXPECT_FALSE(page.op.Outcome().finished);
    }
}

TEST(LogPagePresenter, FailedDownloadsWriteNoFileAndRestoreThePage) {
    struct Row {
        const char* name;
        std::vector<sim::SimFault> faults;
        bool removedBeforeFirstBlock;
        int removedAtProgressCall;  // 0: never
        const char* message;        // nullptr: none
    };
    // Request 1 is the identity query, 2 the opening request, 3 and 4 the tries of block 0.
    const Row rows[] = {
        {"opening request fails", {{sim::FaultKind::BadCrc, 2, 1}}, false, 0, nullptr},
        {"block fails twice", {{sim::FaultKind::BadCrc, 3, 2}}, false, 0, nullptr},
        {"flag down though the page's copy is up", {}, true, 0, "Device removed!"},
        {"removed after the first block", {}, false, 2, "Device removed!"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto content = WithPlays({});
        // 2000 bytes in 512-byte blocks.
        content.plays.push_back({kApril5th, GpsLog(kApril5th, 0x40, 2000), {}});  // four blocks
        Page page(content, test::KeepRequests(row.faults));
        test::TempDir folder;
        if (row.removedBeforeFirstBlock) page.connected = false;  // no timer tick: the copy still says connected
        int progressCalls = 0;
        // Counts the worker's SetProgress calls and drops the flag on the chosen one. There is no
        // timer tick, so only checks made inside the worker see the removal.
        page.host.onProgress = [&](int) {
            if (++progressCalls == row.removedAtProgressCall) page.connected = false;
        };
        page.Save(0, folder);
        const auto messages = page.host.Messages();
        ASSERT_EQ(messages.size(), row.message ? 1u : 0u);
        if (row.message) {
            EXPECT_EQ(messages[0].text, row.message);
            EXPECT_EQ(messages[0].caption, "Error");
            EXPECT_EQ(messages[0].kind, MessageKind::Error);
        }
        // Every failure leaves the folder empty, so no partial file is kept, and the page still
        // ends idle with a failure text set.
        EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
        EXPECT_FALSE(page.op.Outcome().finished);
        EXPECT_FALSE(page.op.Outcome().failure.empty());
        EXPECT_NE(page.host.LastProgressText(), "Complete!");
        page.ExpectIdleAfterOneWorker();
        EXPECT_TRUE(page.view.Enabled(LogButton::SaveSelected));
    }
}

TEST(LogPagePresenter, AShortLogFinishesTheBarButIsReportedAsNotSaved) {
    auto content = WithPlays({});
    // A 20-byte log of zeros: the bar reaches Complete!, yet the outcome is not finished and no
    // file or SavedFile exists.
    content.plays.push_back({kApril5th, std::vector<std::uint8_t>(20, 0), {}});
    Page page(content);
    test::TempDir folder;
    page.Save(0, folder);
    EXPECT_EQ(page.host.LastProgressText(), "Complete!");
    EXPECT_TRUE(page.host.Messages().empty());
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    EXPECT_FALSE(page.op.Outcome().finished);
    EXPECT_FALSE(page.op.SavedFile());
    page.ExpectIdleAfterOneWorker();
}

TEST(LogPagePresenter, ButtonsAreDisabledWhileAWorkerRuns) {
    Page page(WithPlays({kApril5th}));
    test::TempDir folder;
    std::string duringDownload, duringErase;
    // Each hook samples the buttons once busy is entered; all three read n during both workers.
    page.host.onEnterBusy = [&] { duringDownload = page.view.EnabledStates(); };
    page.Save(0, folder);
    page.host.onEnterBusy = [&] { duringErase = page.view.EnabledStates(); };
    page.Erase();
    EXPECT_EQ(duringDownload, "nnn");
    EXPECT_EQ(duringErase, "nnn");
    EXPECT_EQ(page.view.EnabledStates(), "yyy");
}

TEST(LogPagePresenter, EraseGivesSaveSelectedBackOnlyWhenItWasEnabledOrAnEntryWasSelected) {
    struct Row {
        const char* name;
        bool listFirst;           // Get List disables Save Selected
        bool selectDuringWorker;  // a selection change while the erase runs
        bool enabledAfter;
    };
    const Row rows[] = {{"enabled before", false, false, true},
                        {"disabled by Get List", true, false, false},
                        {"entry selected during the erase", true, true, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Page page(WithPlays({kApril5th}));
        if (row.listFirst) page.op.OnGetList();
        bool enabledDuring = true;
        // 25 is a position the usual erase steps pass through, so the check runs once while the
        // erase worker is in progress.
        page.host.onProgress = [&](int percent) {
            if (percent != 25) return;
            if (row.selectDuringWorker) page.op.OnSelectionChanged();
            enabledDuring = page.view.Enabled(LogButton::SaveSelected);
        };
        page.Erase();
        EXPECT_FALSE(enabledDuring);
        // Save Selected comes back only if it was enabled before the erase or a selection arrived
        // while the erase ran.
        EXPECT_EQ(page.view.Enabled(LogButton::SaveSelected), row.enabledAfter);
        EXPECT_TRUE(page.view.Enabled(LogButton::GetList));
        EXPECT_TRUE(page.view.Enabled(LogButton::ClearLog));
    }
}

TEST(LogPagePresenter, ClearLogAnsweredWithCancelDoesNothing) {
    // The ints convert to bool; in both cases the question is asked before the connection is
    // checked.
    for (const bool connected : {1, 0}) {
        SCOPED_TRACE(connected ? "connected" : "not connected");
        Page page(WithPlays({kApril5th}));
        page.connected = connected;
        page.op.OnTimer();
        page.host.messageAnswers = {MessageAnswer::Cancel};
        page.Erase();
        const auto messages = page.host.Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, "Clear all GPS log?");
        EXPECT_EQ(messages[0].caption, "Confirm");
        EXPECT_EQ(messages[0].kind, MessageKind::Question);
        EXPECT_TRUE(page.Requests().empty());
        EXPECT_EQ(page.host.BusyEnters(), 0);
        // A cancelled erase leaves the watch's plays untouched.
        EXPECT_EQ(page.sim.transport.Content().plays.size(), 1u);
    }
}

TEST(LogPagePresenter, ClearLogConfirmedWithoutConnectionNamesIt) {
    Page page(WithPlays({kApril5th}));
    page.connected = false;
    page.op.OnTimer();
    page.Erase();
    // The confirmation comes first, and the connection error follows only after it is accepted.
    EXPECT_EQ(page.MessageTexts(), (std::vector<std::string>{"Clear all GPS log?", "No USB Connection!"}));
    EXPECT_EQ(page.host.Messages()[1].kind, MessageKind::Error);
    EXPECT_TRUE(page.Requests().empty());
    EXPECT_EQ(page.host.BusyEnters(), 0);
}

TEST(LogPagePresenter, ErasePollsUntilTheWatchAnswers100) {
    struct Row {
        const char* name;
        std::vector<std::uint8_t> percents;
        std::vector<int> progress;
    };
    const Row rows[] = {
        {"the watch's usual steps", {}, {0, 0, 25, 50, 75, 100, 100}},
        {"first poll already 100", {100}, {0, 100, 100}},
        {"a byte above 100 goes to the bar and polling goes on", {10, 150, 100}, {0, 10, 150, 100, 100}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto content = WithPlays({kApril5th});
        content.erasePercents = row.percents;
        Page page(content);
        page.view.InsertListEntry(0, "listed before the erase");
        page.Erase();
        EXPECT_EQ(page.host.Progress(), row.progress);
        EXPECT_EQ(page.host.LastProgressText(), "Complete!");
        EXPECT_TRUE(page.view.Lines().empty());
        EXPECT_EQ(page.MessageTexts(), std::vector<std::string>{"Clear all GPS log?"});
        EXPECT_TRUE(page.op.Outcome().finished);
        page.ExpectIdleAfterOneWorker();
        const auto requests = page.Requests();
        ASSERT_EQ(requests.size(), row.progress.size() - 1);  // the opening request and one per poll
        EXPECT_EQ(requests[0].command, 8);
        EXPECT_TRUE(requests[0].opening);
        for (std::size_t poll = 1; poll < requests.size(); ++poll) {
            EXPECT_EQ(requests[poll].command, 8);
            EXPECT_FALSE(requests[poll].opening);
            // Poll indices count up from 0 after the opening request.
            EXPECT_EQ(requests[poll].index, poll - 1);
        }
        // Once the erase completes, the simulated watch holds no plays.
        EXPECT_TRUE(page.sim.transport.Content().plays.empty());
    }
}

TEST(LogPagePresenter, FailedErasesNameTheirFailureAndKeepTheList) {
    struct Row {
        const char* name;
        std::vector<sim::SimFault> faults;
        bool removed;
        const char* message;
    };
    // Request 1 is the identity query, 2 the opening request, 3 and 4 the tries of poll 0.
    const Row rows[] = {
        {"opening request fails", {{sim::FaultKind::BadCrc, 2, 1}}, false, "Failed to start erase!"},
        {"poll fails twice", {{sim::FaultKind::BadCrc, 3, 2}}, false, "Erase failed!"},
        {"flag down though the page's copy is up", {}, true, "Device removed!"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Page page(WithPlays({kApril5th}), test::KeepRequests(row.faults));
        page.view.InsertListEntry(0, "kept entry");
        if (row.removed) page.connected = false;
        page.Erase();
        EXPECT_EQ(page.MessageTexts(), (std::vector<std::string>{"Clear all GPS log?", row.message}));
        EXPECT_EQ(page.host.Messages()[1].caption, "Error");
        EXPECT_EQ(page.host.Messages()[1].kind, MessageKind::Error);
        EXPECT_EQ(page.view.Lines(), std::vector<std::string>{"kept entry"});
        EXPECT_FALSE(page.op.Outcome().finished);
        EXPECT_NE(page.host.LastProgressText(), "Complete!");
        page.ExpectIdleAfterOneWorker();
    }
}

TEST(LogPagePresenter, TheGSensorPageUsesCommands6To9AndItsOwnFileAndQuestion) {
    auto content = test::SimLink::DefaultContent();
    // A 40-byte G-sensor log with its time at offset 4 rather than offset 16.
    std::vector<std::uint8_t> log(32 + 8, 0);
    StoreU32Le(log, 4, kApril5th);
    content.gSensorLogs.push_back({kApril5th, log, {}});
    Page page(content, test::KeepRequests(), GSensorLogPageConfig());
    test::TempDir folder;
    page.op.OnGetList();
    EXPECT_EQ(page.view.Lines(), std::vector<std::string>{"[ 1 ] 2017-04-05 10:20:30"});
    page.Save(0, folder);
    // The file name uses ACC where the GPS page uses GPS.
    EXPECT_EQ(page.op.SavedFile(), folder / "TDW-Kast_ACC_20170405_102030.csv");
    EXPECT_TRUE(std::filesystem::exists(folder / "TDW-Kast_ACC_20170405_102030.csv"));
    page.Erase();
    EXPECT_EQ(page.MessageTexts(), std::vector<std::string>{"Clear all G-Sensor log?"});
    EXPECT_TRUE(page.sim.transport.Content().gSensorLogs.empty());
    std::vector<std::uint8_t> openings;
    for (const auto& request : page.Requests())
        if (request.opening) openings.push_back(request.command);
    // The G-sensor page opens its list with command 6, downloads with 7 and erases with 9.
    EXPECT_EQ(openings, (std::vector<std::uint8_t>{6, 7, 9}));
}

}  // namespace
}  // namespace zomera::pages

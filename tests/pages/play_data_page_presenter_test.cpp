/*
 * Drives the play data page's presenter against a simulated watch, a hooked test host and a
 * recording view. It checks what each import or test dump leaves behind: the files, progress
 * values and texts, message boxes, button image histories and the command sequence sent to the
 * watch. PlayPage connects the simulation, sets the presenter up and names the save answer. Each
 * test then clicks import or test dump and joins the worker before reading any result, so no check
 * races the run. Expected CSV text is built by hand from the line formats, and fault request
 * numbers count from the identity query at connect, which is request 1.
 */
#include "pages/play_data_page_presenter.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/common/output_file.h"
#include "core/playdata/play_archive_csv.h"
#include "support/play_data_builder.h"
#include "support/sim_setup.h"
#include "support/temp_dir.h"
#include "support/test_page_host.h"

namespace zomera::pages {
namespace {

using playdata::PlayArchive;
using playdata::WriteArchiveCsv;
using test::PackTime;
using test::PlayBuilder;
using test::SimLink;
using test::TempDir;

// The progress text a successful import or test dump ends with; no failing run may show it, and a
// watch with nothing to import ends on kNoPlayData instead.
constexpr const char* kDone = "完了しました。";
constexpr const char* kNoPlayData = "プレーデータがありません。";
// Image histories are compared as the strings the button recorder keeps: "pair" with hover/idle
// for SetImages, "single" with one image for SetImage.
constexpr const char* kConnectedPair = "pair ImportHover/ImportIdle";
constexpr const char* kNotConnectedPair = "pair ImportOfflineHover/ImportOfflineIdle";

// Each CSV opens with the UTF-8 byte order mark and the quoted format line; the extension test
// also uses this to tell a CSV from a map file.
constexpr std::string_view kFileStart = "\xEF\xBB\xBF\"LUMOBAND_2\"\n";
constexpr std::string_view kGpsHeader =
    "\"date\",\"time\",\"lon\",\"lat\",\"sats\",\"fix type\",\"fix mode\",\"gcid\",\"cid\",\"hole\"\n";
constexpr std::string_view kSwingHeader =
    "\"SWING\"\n\"headspeed\",\"ballspeed\",\"distance\",\"meet\",\"club\",\"date\",\"time\"\n";

// Request numbers on the simulated watch with plays of one block each (the identity query at connect is 1).
constexpr std::uint64_t kPlayCountRequest = 2;
constexpr std::uint64_t kSwingCountRequest = 3;
// With one block per play, each play takes an opening request and a block request: play 1 uses 4
// and 5, play 2 uses 6 and 7, play 3 uses 8 and 9.
constexpr std::uint64_t kSecondPlayOpening = 6;
constexpr std::uint64_t kSecondPlayBlock = 7;

// A play of golf course `name` on 2024-05-`day` with one track point at 10:00:00 (fix mode 3, fix type 3).
std::vector<std::uint8_t> OnePointPlay(const std::string& name, int day) {
    test::PlayEntryFields point;
    point.time = PackTime(2024, 5, day, 10, 0, 0);
    point.fixMode = 3;
    point.fixType = 3;
    return PlayBuilder().Names({name}).Entry(256, 0, point).Bytes();
}

// What that play looks like in the file, written out by hand from the file's line formats.
std::string OnePointPlayText(int number, const std::string& name, int day) {
    // The zero padding is written by hand, so `day` must be 1 to 9: day 2 gives "20240502_100000"
    // and "2024-05-02", but day 12 would give "202405012".
    const std::string date = "2024050" + std::to_string(day);
    return "\"SESSION" + std::to_string(number) + "\",\"" + date + "_100000\",\"" + name + "\"\n\"GPS\"\n" +
           std::string(kGpsHeader) + "\"2024-05-0" + std::to_string(day) +
           "\",\"10:00:00\",\"0.000000\",\"0.000000\",\"0\",\"3\",\"3\",\"0\",\"0\",\"0\"\n";
}

// One swing at 2024-05-06 11:00:00 whose values kOneSwingRow lists in file order: head speed, ball
// speed, distance, meet, club, then date and time.
std::vector<std::uint8_t> OneSwing() {
    test::SwingFields swing;
    swing.time = PackTime(2024, 5, 6, 11, 0, 0);
    swing.headSpeed = 40;
    swing.ballSpeed = 50;
    swing.distance = 200;
    swing.meet = 3;
    swing.club = 1;
    return test::SwingRecords({swing});
}
constexpr std::string_view kOneSwingRow = "\"40\",\"50\",\"200\",\"3\",\"1\",\"2024-05-06\",\"11:00:00\"\n";

sim::WatchContent Content(std::vector<std::vector<std::uint8_t>> plays,
                          std::optional<std::vector<std::uint8_t>> swing = std::nullopt) {
    // Every play is stamped 2024-05-01 10:00:00 whatever its own entry says; a missing swing means
    // the watch holds no swing records, and then no swing download is asked for.
    sim::WatchContent content = SimLink::DefaultContent();
    for (auto& play : plays) content.plays.push_back({PackTime(2024, 5, 1, 10, 0, 0), std::move(play), {}});
    content.swing = std::move(swing);
    return content;
}

sim::WatchContent ThreePlays() {
    // Three one-block plays on days 1 to 3 plus one swing: requests 2 and 3 are the count queries,
    // 4 to 9 the plays, and the swing records follow.
    return Content({OnePointPlay("Alpha", 1), OnePointPlay("Bravo", 2), OnePointPlay("Charlie", 3)}, OneSwing());
}

// The page host with hooks into progress and message boxes, to act at a chosen moment of a run.
class HookedHost : public test::TestPageHost {
  public:
    // Joins in the derived destructor, before onProgress and onMessage are destroyed, so a run
    // still going cannot call a hook that no longer exists.
    ~HookedHost() override { JoinWorker(); }
    void SetProgress(int position) override {
        TestPageHost::SetProgress(position);
        // The base host records the position first, so a hook can compare it with the transport's
        // request count at that moment of the run.
        if (onProgress) onProgress(position);
    }
    pages::MessageAnswer ShowMessage(const std::string& text, const std::string& caption,
                                     pages::MessageKind kind) override {
        // The hook runs before the base host records the message and answers, that is while the
        // box counts as open; the click test ticks the timer there.
        if (onMessage) onMessage();
        return TestPageHost::ShowMessage(text, caption, kind);
    }
    std::function<void(int)> onProgress;
    std::function<void()> onMessage;
};

class RecordingPlayView : public PlayDataPageView {
  public:
    void SetImages(pages::ButtonImage hover, pages::ButtonImage idle) override { button.SetImages(hover, idle); }
    void SetImage(pages::ButtonImage image) override { button.SetImage(image); }
    void SetButtonEnabled(bool enabled) override { button.SetButtonEnabled(enabled); }
    // Only this flag lives outside the button recorder; it is atomic so the test can load it on
    // its own thread after the run.
    void SetTestBinEnabled(bool enabled) override { testBinEnabled.store(enabled); }

    test::TestButtonView button;
    std::atomic<bool> testBinEnabled{true};
};

// A connected simulated watch, the page and a folder for its files.
struct PlayPage {
    // Connecting before SetUp makes the first recorded image pair the connected one; plays.csv is
    // the default answer that Csv reads back.
    explicit PlayPage(sim::WatchContent content, sim::SimOptions options = test::KeepRequests())
        : sim(std::move(content), std::move(options)),
          operation({sim.link, connected, host}, view, dir / "test.bin", dir / "rounds") {
        EXPECT_TRUE(sim.link.Connect().ok());
        operation.SetUp();
        host.saveFileAnswer = (dir / "plays.csv").string();
    }

    // Clicks the import button and waits for the worker, if one started.
    void Import() {
        operation.OnImportClicked();
        host.JoinWorker();
    }
    // Imports into `file` of the folder with the save dialog's filter number `filter`; the file's text.
    std::string ImportAs(const std::string& file, int filter) {
        host.saveFileAnswer = (dir / file).string();
        host.chosenSaveFilter = filter;
        Import();
        return test::ReadFileText(dir / file);
    }
    void Dump() {
        operation.OnTestBinClicked();
        host.JoinWorker();
    }
    std::string Csv() const { return test::ReadFileText(dir / "plays.csv"); }
    std::vector<std::uint8_t> Commands() const {
        std::vector<std::uint8_t> commands;
        // Byte 3 of each recorded request is taken as its command. For example, 200, 4, 18 are the
        // identity query and the two count queries.
        for (const auto& request : sim.transport.Requests()) commands.push_back(request[3]);
        return commands;
    }
    // Idle again: busy state left, the import button enabled with the connected pair.
    void ExpectIdleConnected() const {
        // Depth 0 means each busy enter was matched by a leave, on whatever path the run ended.
        EXPECT_EQ(host.BusyDepth(), 0);
        EXPECT_EQ(view.button.LastImages(), kConnectedPair);
        EXPECT_TRUE(view.button.Enabled());
    }

    TempDir dir;
    SimLink sim;
    std::atomic<bool> connected{true};
    HookedHost host;
    RecordingPlayView view;
    // Members initialize in declaration order, and the constructor hands dir, sim, connected, host
    // and view to `operation`, so it must stay declared last.
    PlayDataPagePresenter operation;
};

bool Contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

TEST(PlayDataPagePresenter, ImportsEveryPlayAndTheSwingRecordsIntoOneFile) {
    PlayPage page(Content({OnePointPlay("Alpha", 1), OnePointPlay("Bravo", 2)}, OneSwing()));
    // An existing file is replaced without a question.
    test::WriteFileBytes(page.dir / "plays.csv", std::vector<std::uint8_t>(5000, 'x'));
    page.Import();

    // Equality over the whole file shows the 5000 old bytes were truncated, not partly
    // overwritten.
    EXPECT_EQ(page.Csv(), std::string(kFileStart) + OnePointPlayText(1, "Alpha", 1) + OnePointPlayText(2, "Bravo", 2) +
                              std::string(kSwingHeader) + std::string(kOneSwingRow));
    EXPECT_EQ(page.host.LastProgressText(), kDone);
    EXPECT_TRUE(page.host.Messages().empty());
    // One busy enter for the whole run, not one per play.
    EXPECT_EQ(page.host.BusyEnters(), 1);
    page.ExpectIdleConnected();
    const auto outcome = page.operation.Outcome();
    EXPECT_TRUE(outcome.finished);
    EXPECT_TRUE(outcome.dropped.empty());
    // Two one-block plays give four requests with command 5, an opening and a block each; the
    // swing records add two with 19.
    EXPECT_EQ(page.Commands(), (std::vector<std::uint8_t>{200, 4, 18, 5, 5, 5, 5, 19, 19}));
}

struct LibraryRow {
    const char* name;
    std::vector<sim::SimFault> faults;
    std::size_t keptRounds;
};

TEST(PlayDataPagePresenter, KeepsRoundsThatGiveTheSameCsvAgain) {
    const LibraryRow rows[] = {
        {"every play arrives", {}, 3},
        {"play 2 is left out", {{sim::FaultKind::BadCrc, kSecondPlayOpening, 1}}, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A bad CRC on request 6, the second play's opening, leaves only two rounds to keep.
        PlayPage page(ThreePlays(), test::KeepRequests(row.faults));
        page.Import();
        EXPECT_EQ(page.host.LastProgressText(), kDone);
        EXPECT_TRUE(page.operation.LibraryWarning().empty());
        ASSERT_EQ(page.operation.RoundsAdded().size(), row.keptRounds);

        // The kept rounds, with the swing records received, convert to the very file the import wrote.
        const rounds::RoundLibrary library(page.dir / "rounds");
        // Starts from the swing records the run received. The model index and payload size come
        // from each loaded round, and front() takes the one play each round is expected to hold.
        PlayArchive again{0, 0, {}, page.operation.Received().swing};
        for (const std::string& id : page.operation.RoundsAdded()) {
            const auto round = library.Load(id);
            ASSERT_TRUE(round.ok()) << round.error().detail;
            EXPECT_EQ(round->archive.payloadSize, page.sim.link.PayloadSize());
            again.modelIndex = round->archive.modelIndex;
            again.payloadSize = round->archive.payloadSize;
            again.plays.push_back(round->archive.plays.front());
        }
        {
            auto file = OutputFile::Create(page.dir / "again.csv");
            ASSERT_TRUE(file.ok());
            EXPECT_TRUE(WriteArchiveCsv(again, **file).ok());
        }
        // Byte equality with the import's own file shows the library keeps everything the CSV
        // shows.
        EXPECT_EQ(test::ReadFileText(page.dir / "again.csv"), page.Csv());
    }
}

TEST(PlayDataPagePresenter, LibraryThatCannotBeWrittenLeavesTheImportWhole) {
    PlayPage page(ThreePlays());
    test::WriteFileBytes(page.dir / "rounds", std::vector<std::uint8_t>{'x'});  // a file where the folder goes
    page.Import();

    // Saving rounds fails, yet the import is still finished with nothing dropped; the failure
    // shows only as a warning that names the folder.
    const auto outcome = page.operation.Outcome();
    EXPECT_TRUE(outcome.finished);
    EXPECT_TRUE(outcome.dropped.empty());
    EXPECT_EQ(page.host.LastProgressText(), kDone);
    EXPECT_TRUE(Contains(page.Csv(), "\"SESSION3\""));
    EXPECT_TRUE(page.operation.RoundsAdded().empty());
    EXPECT_TRUE(Contains(page.operation.LibraryWarning(), (page.dir / "rounds").string()));
}

TEST(PlayDataPagePresenter, GpxAndKmlFiltersWriteMapFilesFromTheSameRequests) {
    PlayPage csvPage(ThreePlays());
    csvPage.Import();
    struct MapRow {
        const char* name;
        int filter;
        const char* file;
        std::string_view start;
    } const rows[] = {{"GPX", 2, "plays.gpx", "<gpx version=\"1.1\""}, {"KML", 3, "plays.kml", "<kml xmlns="}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PlayPage page(ThreePlays());
        const std::string text = page.ImportAs(row.file, row.filter);
        EXPECT_TRUE(page.operation.Outcome().finished);
        // GPX and KML need the same requests as CSV; the filter only changes what gets written.
        EXPECT_EQ(page.Commands(), csvPage.Commands());
        EXPECT_TRUE(Contains(text, row.start));
        // One GPX track or one KML folder per play, the golf course's name in its title.
        EXPECT_TRUE(Contains(text, "Alpha 2024-05-01") && Contains(text, "Charlie 2024-05-03"));
        // Only the chosen file is written; no CSV is left beside it.
        EXPECT_FALSE(std::filesystem::exists(page.dir / "plays.csv"));
        EXPECT_EQ(page.operation.RoundsAdded().size(), 3u);
    }
}

TEST(PlayDataPagePresenter, ATypedGpxOrKmlExtensionChoosesTheFormat) {
    // Filter numbers in the order the save dialog lists them, as SaveDialogOffersCsvFiles checks.
    constexpr int kCsv = 0, kAll = 1, kGpx = 2, kKml = 3;
    constexpr std::string_view kGpxStart = "<gpx version=\"1.1\"";
    constexpr std::string_view kKmlStart = "<kml xmlns=";
    struct TypedRow {
        const char* name;
        const char* typed;
        int filter;
        std::string_view start;
    } const rows[] = {
        {".gpx under the CSV filter writes GPX", "round.gpx", kCsv, kGpxStart},
        {".KML in capitals under the CSV filter writes KML", "round.KML", kCsv, kKmlStart},
        {".gpx under the KML filter writes GPX", "round.gpx", kKml, kGpxStart},
        {".kml under all files writes KML", "round.kml", kAll, kKmlStart},
        {".csv keeps the GPX filter's choice", "round.csv", kGpx, kGpxStart},
        {"no extension keeps the KML filter's choice", "round", kKml, kKmlStart},
        {"no extension keeps the CSV filter's choice", "round", kCsv, kFileStart},
        {"another extension keeps the CSV filter's choice", "round.txt", kCsv, kFileStart},
    };
    // A typed .gpx or .kml, in any letter case, overrides the filter; .csv, another extension or
    // none keeps the filter's choice.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PlayPage page(ThreePlays());
        const std::string text = page.ImportAs(row.typed, row.filter);
        EXPECT_TRUE(page.operation.Outcome().finished);
        EXPECT_TRUE(Contains(text, row.start)) << text.substr(0, 200);
        // For CSV rows, containment is not enough: the marker must open the file.
        if (row.start == kFileStart) {
            EXPECT_TRUE(text.starts_with(kFileStart));
        }
    }
}

TEST(PlayDataPagePresenter, SaveDialogOffersCsvFilesAndANameFromTheLocalTime) {
    PlayPage page(ThreePlays());
    page.host.now = {2017, 4, 5, 9, 3, 2};
    // No answer means the save dialog is cancelled.
    page.host.saveFileAnswer.reset();
    page.Import();

    // The name comes from host.now: 2017-04-05 09:03:02 gives "20170405_090302.csv", each field
    // zero-padded.
    EXPECT_EQ(page.host.LastProposedName(), "20170405_090302.csv");
    const auto filters = page.host.LastFilters();
    ASSERT_EQ(filters.size(), 4u);
    EXPECT_EQ(filters[0].label, "CSV Files(*.csv)");
    EXPECT_EQ(filters[0].patterns, std::vector<std::string>{"*.csv"});
    EXPECT_EQ(filters[1].label, "All File(*.*)");
    // The map exports follow the two filters of the watch's tool.
    EXPECT_EQ(filters[2].label, "GPX Files(*.gpx)");
    EXPECT_EQ(filters[2].patterns, std::vector<std::string>{"*.gpx"});
    EXPECT_EQ(filters[3].label, "KML Files(*.kml)");
    EXPECT_EQ(filters[3].patterns, std::vector<std::string>{"*.kml"});
    // Cancelled: nothing downloaded, nothing written, the page idle again.
    EXPECT_EQ(page.host.BusyEnters(), 0);
    // Only the identity query and the two count queries: they run before the dialog, and a cancel
    // stops the run there.
    EXPECT_EQ(page.Commands(), (std::vector<std::uint8_t>{200, 4, 18}));
    EXPECT_FALSE(std::filesystem::exists(page.dir / "plays.csv"));
    // The pressed image during the click, then the connected pair restored.
    EXPECT_EQ(page.view.button.Images(),
              (std::vector<std::string>{kConnectedPair, "single ImportPressed", kConnectedPair}));
    page.ExpectIdleConnected();
    // A cancelled run is not finished, unlike a run that finds no play data.
    EXPECT_FALSE(page.operation.Outcome().finished);
}

struct PlayFaultRow {
    const char* name;
    sim::SimFault fault;
    bool secondPlayWritten;
};

TEST(PlayDataPagePresenter, FailingPlayIsLeftOutAndTheNextFollowsWithItsOwnNumber) {
    const PlayFaultRow rows[] = {
        {"opening request of play 2 fails", {sim::FaultKind::BadCrc, kSecondPlayOpening, 1}, false},
        {"block of play 2 fails twice", {sim::FaultKind::BadCrc, kSecondPlayBlock, 2}, false},
        {"block of play 2 fails once, the second attempt arrives", {sim::FaultKind::BadCrc, kSecondPlayBlock, 1}, true},
        {"block of play 2 times out twice", {sim::FaultKind::Timeout, kSecondPlayBlock, 2}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PlayPage page(ThreePlays(), test::KeepRequests({row.fault}));
        page.Import();

        const std::string csv = page.Csv();
        EXPECT_TRUE(Contains(csv, OnePointPlayText(1, "Alpha", 1)));
        // When play 2 is missing, play 3 still keeps SESSION3, so numbers follow the watch's play
        // order, not the count of plays written.
        EXPECT_EQ(Contains(csv, OnePointPlayText(2, "Bravo", 2)), row.secondPlayWritten);
        EXPECT_EQ(Contains(csv, "SESSION2"), row.secondPlayWritten);
        EXPECT_TRUE(Contains(csv, OnePointPlayText(3, "Charlie", 3)));
        EXPECT_TRUE(Contains(csv, std::string(kSwingHeader) + std::string(kOneSwingRow)));
        EXPECT_EQ(page.host.LastProgressText(), kDone);
        EXPECT_TRUE(page.host.Messages().empty());
        page.ExpectIdleConnected();
        const auto outcome = page.operation.Outcome();
        EXPECT_TRUE(outcome.finished);
        if (row.secondPlayWritten) {
            EXPECT_TRUE(outcome.dropped.empty());
        } else {
            ASSERT_EQ(outcome.dropped.size(), 1u);
            // rfind at position 0 acts as a starts-with check.
            EXPECT_EQ(outcome.dropped[0].rfind("play 2 ", 0), 0u) << outcome.dropped[0];
        }
    }
}

// How the watch goes away during the second play (two blocks, so there is a moment between its blocks).
enum class Removal { UnplugBetweenBlocks, FlagClearedLinkStaysUp, UnplugDuringBlockExchange };

struct RemovalRow {
    const char* name;
    Removal removal;
    std::size_t removedMessages;
};

TEST(PlayDataPagePresenter, RemovalShowsDeviceRemovedAtMostOnceAndTheRunStillEnds) {
    const RemovalRow rows[] = {
        {"unplugged between two blocks", Removal::UnplugBetweenBlocks, 1},
        {"connected flag cleared while the link stays up", Removal::FlagClearedLinkStaysUp, 1},
        {"unplugged during a block exchange fails silently", Removal::UnplugDuringBlockExchange, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::uint8_t> twoBlocks = OnePointPlay("Bravo", 2);
        // Padding to 1000 bytes makes the second play two blocks of 512, as in the progress test.
        twoBlocks.resize(1000, 0);
        auto content = Content({OnePointPlay("Alpha", 1), twoBlocks, OnePointPlay("Charlie", 3)}, OneSwing());
        std::vector<sim::SimFault> faults;
        // In this row the unplug is a transport fault on request 7, the first block of play 2,
        // rather than an action in the progress hook.
        if (row.removal == Removal::UnplugDuringBlockExchange)
            faults.push_back({sim::FaultKind::Unplug, kSecondPlayBlock, 1});
        PlayPage page(std::move(content), test::KeepRequests(faults));
        // What a removal notification does: the link is released and the connected flag cleared.
        page.sim.link.SetRemovalObserver([&](const std::string&) {
            page.sim.link.Disconnect();
            page.connected.store(false);
        });
        bool removed = false;
        page.host.onProgress = [&](int) {
            // Block 0 of play 2 has arrived; block 1 is not asked for yet.
            if (removed || page.sim.transport.RequestCount() != kSecondPlayBlock) return;
            removed = true;
            if (row.removal == Removal::UnplugBetweenBlocks) {
                // Unplugs the transport and releases the link directly; the flag-cleared row only
                // clears the connected flag and leaves the link up.
                page.sim.transport.Unplug(false);
                page.sim.link.Disconnect();
            }
            if (row.removal != Removal::UnplugDuringBlockExchange) page.connected.store(false);
        };
        page.Import();

        const auto messages = page.host.Messages();
        // At most one "Device removed!" box, and none when the loss shows only as a failed block
        // exchange.
        ASSERT_EQ(messages.size(), row.removedMessages);
        for (const auto& message : messages) {
            EXPECT_EQ(message.text, "Device removed!");
            EXPECT_EQ(message.caption, "Error");
            EXPECT_EQ(message.kind, pages::MessageKind::Error);
        }
        const std::string csv = page.Csv();
        EXPECT_TRUE(Contains(csv, OnePointPlayText(1, "Alpha", 1)));
        // After a removal nothing later is written: play 2, play 3 and the swing section are all
        // missing.
        EXPECT_FALSE(Contains(csv, "SESSION2"));
        EXPECT_FALSE(Contains(csv, "SESSION3"));
        EXPECT_FALSE(Contains(csv, "SWING"));
        EXPECT_EQ(page.host.LastProgressText(), kDone);
        // The connected pair after the run, although no watch is connected.
        page.ExpectIdleConnected();
        const auto outcome = page.operation.Outcome();
        EXPECT_TRUE(outcome.finished);
        // Three drops in order: the interrupted play, the play never asked for, then the swing
        // records.
        ASSERT_EQ(outcome.dropped.size(), 3u);
        EXPECT_EQ(outcome.dropped[0].rfind("play 2 ", 0), 0u);
        EXPECT_EQ(outcome.dropped[1].rfind("play 3 ", 0), 0u);
        EXPECT_EQ(outcome.dropped[2].rfind("swing records ", 0), 0u);
    }
}

TEST(PlayDataPagePresenter, ProgressFollowsTheBlocksUnderTheTransferLock) {
    // S = 1000 bytes in blocks of P = 512: two blocks, 1·512·100 / 1000 = 51.2 after the second.
    std::vector<std::uint8_t> play = OnePointPlay("Alpha", 1);
    play.resize(1000, 0);
    PlayPage page(Content({play}));
    std::vector<bool> lockHeld;
    page.host.onProgress = [&](int) {
        // Asked from another thread: the holder may be this very thread.
        lockHeld.push_back(
            !std::async(std::launch::async, [&] { return page.sim.link.TryLockTransfer().owns_lock(); }).get());
    };
    page.Import();

    EXPECT_EQ(page.host.Progress(), (std::vector<int>{0, 0, 0, 51, 100}));
    // The first progress comes before the transfer lock is taken and the last after it is
    // released; the three between come while the worker holds it.
    EXPECT_EQ(lockHeld, (std::vector<bool>{false, true, true, true, false}));
    // No swing records: no swing download asked for.
    EXPECT_EQ(page.Commands(), (std::vector<std::uint8_t>{200, 4, 18, 5, 5, 5}));
    EXPECT_TRUE(Contains(page.Csv(), OnePointPlayText(1, "Alpha", 1)));
}

TEST(PlayDataPagePresenter, NoPlaysAndNoSwingRecordsSayNoPlayData) {
    PlayPage page(Content({}));
    page.Import();

    // Progress still ends at 100 although nothing was downloaded.
    EXPECT_EQ(page.host.Progress().back(), 100);
    EXPECT_EQ(page.host.LastProgressText(), kNoPlayData);
    EXPECT_TRUE(page.host.DialogTitles().empty());
    // No dialog and no busy state: the count queries find the empty watch before either would
    // start.
    EXPECT_EQ(page.host.BusyEnters(), 0);
    EXPECT_FALSE(std::filesystem::exists(page.dir / "plays.csv"));
    page.ExpectIdleConnected();
    EXPECT_TRUE(page.operation.Outcome().finished);
}

TEST(PlayDataPagePresenter, SwingRecordsOnlyGiveTheFileStartAndTheSwingSection) {
    PlayPage page(Content({}, OneSwing()));
    page.Import();

    EXPECT_EQ(page.Csv(), std::string(kFileStart) + std::string(kSwingHeader) + std::string(kOneSwingRow));
    // With no plays, only the swing records' two requests follow the count queries.
    EXPECT_EQ(page.Commands(), (std::vector<std::uint8_t>{200, 4, 18, 19, 19}));
    EXPECT_EQ(page.host.LastProgressText(), kDone);
    EXPECT_TRUE(page.operation.Outcome().finished);
}

TEST(PlayDataPagePresenter, ClickWithoutWatchAsksToCheckTheConnection) {
    PlayPage page(ThreePlays());
    page.connected.store(false);
    // This tick stores the page's copy of the flag as not connected.
    page.operation.OnTimer();
    // Plugged in less than a timer tick ago: the page's copy still says no watch.
    page.connected.store(true);
    // Ticks the timer while the message box is open, so the tick sees the watch again.
    page.host.onMessage = [&] { page.operation.OnTimer(); };
    page.Import();

    const auto messages = page.host.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "端末とUSBの接続を確認してください");
    EXPECT_EQ(messages[0].caption, " ");
    EXPECT_EQ(messages[0].kind, pages::MessageKind::Plain);
    // The timer ran while the box was open: the pair of the connection at the moment it closed.
    EXPECT_EQ(page.view.button.Images(),
              (std::vector<std::string>{kConnectedPair, kNotConnectedPair, "single ImportOfflinePressed",
                                        kConnectedPair, kConnectedPair}));
    // Only the identity query at connect was sent: the click stopped at the page's copy of the
    // flag.
    EXPECT_EQ(page.sim.transport.RequestCount(), 1u);
    EXPECT_EQ(page.host.BusyEnters(), 0);
    EXPECT_FALSE(page.operation.Outcome().finished);
}

struct ImportFailureRow {
    const char* name;
    std::vector<sim::SimFault> faults;
    std::string output;  // relative to the test folder, or absolute
    int busyEnters;
};

TEST(PlayDataPagePresenter, EveryFailureLeavesThePageIdleWithoutDoneText) {
    const ImportFailureRow rows[] = {
        {"play count query fails", {{sim::FaultKind::BadCrc, kPlayCountRequest, 1}}, "plays.csv", 0},
        {"swing count query fails", {{sim::FaultKind::BadCrc, kSwingCountRequest, 1}}, "plays.csv", 0},
        {"output file cannot be created", {}, "no-such-folder/plays.csv", 1},
        {"byte order mark cannot be written", {}, "/dev/full", 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PlayPage page(ThreePlays(), test::KeepRequests(row.faults));
        page.host.saveFileAnswer = (page.dir / row.output).string();
        page.Import();

        // Query failures end the run before busy is entered; file failures come after one busy
        // enter.
        EXPECT_EQ(page.host.BusyEnters(), row.busyEnters);
        page.ExpectIdleConnected();
        const auto texts = page.host.ProgressTexts();
        EXPECT_EQ(std::count(texts.begin(), texts.end(), kDone), 0);
        EXPECT_TRUE(page.host.Messages().empty());
        const auto outcome = page.operation.Outcome();
        EXPECT_FALSE(outcome.finished);
        EXPECT_FALSE(outcome.failure.empty());
        // Nothing past the queries: no download was opened.
        const auto commands = page.Commands();
        EXPECT_EQ(std::count(commands.begin(), commands.end(), 5), 0);
    }
}

TEST(PlayDataPagePresenter, ButtonFollowsTheConnectionOnEachTick) {
    PlayPage page(ThreePlays());
    page.connected.store(false);
    page.operation.OnTimer();
    page.operation.OnTimer();
    page.connected.store(true);
    page.operation.OnTimer();
    // A tick that finds the state unchanged sets no images, so two not-connected ticks record one
    // pair.
    EXPECT_EQ(page.view.button.Images(), (std::vector<std::string>{kConnectedPair, kNotConnectedPair, kConnectedPair}));
}

TEST(PlayDataPagePresenter, TestDumpOfOneByteWritesOneWholeBlock) {
    sim::WatchContent content = ThreePlays();
    content.dump = std::vector<std::uint8_t>{0x5A};
    PlayPage page(std::move(content));
    page.Dump();

    const auto dump = test::ReadFileBytes(page.dir / "test.bin");
    // The dump is written in whole 512-byte blocks: one byte on the watch still gives 512 bytes,
    // that byte first.
    ASSERT_EQ(dump.size(), 512u);
    EXPECT_EQ(dump[0], 0x5A);
    EXPECT_EQ(page.host.Progress(), (std::vector<int>{0, 0, 100}));
    EXPECT_EQ(page.host.ProgressTexts(), (std::vector<std::string>{"", kDone}));
    // The identity query, then one request with command 20 and two with 21.
    EXPECT_EQ(page.Commands(), (std::vector<std::uint8_t>{200, 20, 21, 21}));
    EXPECT_TRUE(page.view.testBinEnabled.load());
    EXPECT_EQ(page.host.BusyDepth(), 0);
    EXPECT_TRUE(page.operation.Outcome().finished);
}

struct DumpFailureRow {
    const char* name;
    bool dumpOnWatch;
    std::vector<sim::SimFault> faults;
    std::string dumpFile;
    int busyEnters;
    bool doneText;  // the end step shows it on every path once test.bin exists
};

TEST(PlayDataPagePresenter, EveryTestDumpFailureReenablesTheButtonAndLeavesBusy) {
    const DumpFailureRow rows[] = {
        {"watch holds no test dump", false, {}, "test.bin", 0, false},
        {"test dump query fails", true, {{sim::FaultKind::BadCrc, 2, 1}}, "test.bin", 0, false},
        {"test dump opening request fails", true, {{sim::FaultKind::BadCrc, 3, 1}}, "test.bin", 1, true},
        {"test dump block fails twice", true, {{sim::FaultKind::BadCrc, 4, 2}}, "test.bin", 1, true},
        {"test.bin cannot be created", true, {}, "no-such-folder/test.bin", 1, false},
        {"test.bin cannot be written", true, {}, "/dev/full", 1, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        sim::WatchContent content = SimLink::DefaultContent();
        // 700 bytes is more than one 512-byte block.
        if (row.dumpOnWatch) content.dump = std::vector<std::uint8_t>(700, 0x11);
        TempDir dir;
        SimLink sim(std::move(content), test::KeepRequests(row.faults));
        ASSERT_TRUE(sim.link.Connect().ok());
        std::atomic<bool> connected{true};
        test::TestPageHost host;
        RecordingPlayView view;
        // Built without PlayPage so each row can choose the dump path, including a missing folder
        // and /dev/full.
        PlayDataPagePresenter operation({sim.link, connected, host}, view, dir / row.dumpFile);
        operation.OnTestBinClicked();
        host.JoinWorker();

        EXPECT_TRUE(view.testBinEnabled.load());
        EXPECT_EQ(host.BusyEnters(), row.busyEnters);
        EXPECT_EQ(host.BusyDepth(), 0);
        EXPECT_EQ(host.LastProgressText() == kDone, row.doneText);
        // No failure path counts as finished, and each one leaves a failure text.
        EXPECT_FALSE(operation.Outcome().finished);
        EXPECT_FALSE(operation.Outcome().failure.empty());
    }
}

}  // namespace
}  // namespace zomera::pages

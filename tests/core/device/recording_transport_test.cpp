// RecordingTransport and ReplayTransport: a recorded session replays; damaged and hostile logs are refused.
#include "core/device/recording_transport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>

#include "core/device/block_transfer.h"
#include "core/device/device_link.h"
#include "core/sim/sim_transport.h"
#include "support/child_process.h"
#include "support/sim_setup.h"
#include "support/temp_dir.h"

namespace zomera::device {
namespace {

// Connects, reads the version block and downloads the first play; returns what was read.
std::vector<std::uint8_t> RunSession(HidTransport& transport, std::uint32_t playIndex = 0) {
    // The first block fills bytes 0 to 511 and the play's two blocks fill 512 to 1535. The replay
    // must see the requests in this exact order.
    DeviceLink link(transport, test::kTestTransferLimit);
    // Any failing step returns an empty vector, which the callers check to tell a broken session
    // from a completed one.
    if (!link.Connect().ok()) return {};
    std::vector<std::uint8_t> received(512 * 3);
    link.SetCurrentCommand(device::Command::FirmwareVersion);
    if (!link.ReadBlock(received, 0).ok()) return {};
    const auto size = link.OpeningRequest(device::Command::GpsLog, playIndex, std::nullopt);
    if (!size || !DownloadBlocks(link, std::span(received).subspan(512), 2, BlockLoop{}).ok()) return {};
    return received;
}

sim::WatchContent ContentWithAPlay() {
    auto content = test::SimLink::DefaultContent();
    std::vector<std::uint8_t> play(900);
    // i * 11 wraps modulo 256, so the play bytes vary and a replay answering from the wrong offset
    // would not match the live run.
    for (std::size_t i = 0; i < play.size(); ++i) play[i] = static_cast<std::uint8_t>(i * 11);
    content.plays.push_back({1, play, {}});
    return content;
}

TEST(RecordingTransport, AReplayAnswersTheRecordedSessionAndStopsWhereARequestDiffers) {
    test::TempDir dir;
    const auto log = dir / "session.log";
    std::vector<std::uint8_t> live;
    {
        auto recording =
            RecordingTransport::Create(std::make_unique<sim::SimTransport>(ContentWithAPlay(), sim::SimOptions{}), log);
        ASSERT_TRUE(recording.ok());
        live = RunSession(**recording);
    }
    ASSERT_FALSE(live.empty());
    EXPECT_EQ(live[5], 1);  // major version

    auto replay = ReplayTransport::Load(log);
    ASSERT_TRUE(replay.ok()) << replay.error().detail;
    // Replaying the identical sequence of requests must return the live session's bytes exactly.
    EXPECT_EQ(RunSession(**replay), live);

    // The same session asking for another play: its opening request differs from the recording.
    auto diverging = ReplayTransport::Load(log);
    ASSERT_TRUE(diverging.ok());
    DeviceLink link(**diverging, test::kTestTransferLimit);
    ASSERT_TRUE(link.Connect().ok());
    std::vector<std::uint8_t> block(512);
    link.SetCurrentCommand(device::Command::FirmwareVersion);
    ASSERT_TRUE(link.ReadBlock(block, 0).ok());
    // Asking for play 1 instead of 0 changes the opening request, and the replay answers that
    // mismatch with BadReply. The detail counts this request as number 3.
    const auto opened = link.OpeningRequest(device::Command::GpsLog, 1, std::nullopt);
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().kind, ErrorKind::BadReply) << opened.error().detail;
    EXPECT_NE(opened.error().detail.find("replay: request 3 differs"), std::string::npos) << opened.error().detail;
}

TEST(RecordingTransport, DamagedLogsAreRefused) {
    // Each text breaks the log differently: a write field that is not hex, an interface line short
    // of fields, lengths that are not numbers, and an unknown keyword.
    for (const std::string text : {"write 0g ok\n", "interface /dev/x 10c4\n", "lengths a b c\n", "hello\n"}) {
        SCOPED_TRACE(text);
        test::TempDir dir;
        test::WriteFileBytes(dir / "log", {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
        EXPECT_FALSE(ReplayTransport::Load(dir / "log").ok());
    }
}

constexpr const char* kInterfaceLines = "interface /dev/x 10c4 8adb 0001 ff00 0001\nopen /dev/x ok\n";
// 64 MiB expressed in KiB. It is far below the 2 GB sparse row's size, so that file cannot be
// refused by reading it into memory.
constexpr long kReplayMemoryCeilingKiB = 64 * 1024;

void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

struct HostileLogRow {
    const char* name;
    std::function<std::filesystem::path(const test::TempDir&)> make;
    const char* says;
};

// The text is captured by value so the row owns it. The file is only written when the row runs,
// inside that row's own temporary folder.
std::function<std::filesystem::path(const test::TempDir&)> LogOf(std::string text) {
    return [text](const test::TempDir& dir) {
        WriteText(dir / "huge.log", text);
        return dir / "huge.log";
    };
}

// 65537 is one past the longest report, which is 65535 data bytes plus the report-id byte. The
// other rows give non-regular paths, an over-long line and an oversized file. Each row's says must
// appear in an InvalidFile error.
const HostileLogRow kHostileLogRows[] = {
    {"length near 2^64", LogOf(std::string(kInterfaceLines) + "lengths 18446744073709551565 18446744073709551565 0\n"),
     "line 3: report length 18446744073709551565 is beyond what a HID report can be"},
    {"length near 2^40", LogOf(std::string(kInterfaceLines) + "lengths 1099511627789 1099511627789 0\n"),
     "line 3: report length 1099511627789"},
    {"length of 4 GB", LogOf(std::string(kInterfaceLines) + "lengths 4000000077 4000000077 0\n"),
     "line 3: report length 4000000077"},
    {"one byte past the HID limit", LogOf(std::string(kInterfaceLines) + "lengths 65537 65537 0\n"),
     "line 3: report length 65537"},
    {"an endless device", [](const test::TempDir&) { return std::filesystem::path("/dev/zero"); },
     "is not a regular file"},
    {"a FIFO",
     [](const test::TempDir& dir) {
         ::mkfifo((dir / "fifo").c_str(), 0600);
         return dir / "fifo";
     },
     "is not a regular file"},
    {"a folder", [](const test::TempDir& dir) { return dir.path(); }, "is a folder"},
    {"a line of 2 MiB", LogOf(std::string(kInterfaceLines) + "write " + std::string(2 << 20, 'a')),
     "line 3 is longer than 1 MiB"},
    {"a 2 GB sparse file",
     [](const test::TempDir& dir) {
         WriteText(dir / "sparse.log", "");
         // resize_file grows the file to 2 GiB without writing its bytes, so the refusal has to
         // come from the size.
         std::filesystem::resize_file(dir / "sparse.log", 2ull << 30);
         return dir / "sparse.log";
     },
     "is larger than 128 MiB"},
};

TEST(ReplayTransport, RefusesHostileLogsByLineInBoundedMemory) {
    for (const auto& row : kHostileLogRows) {
        SCOPED_TRACE(row.name);
        test::TempDir dir;
        const auto path = row.make(dir);
        // The outcome carries an exit status, expected to be 0, and the peak memory reached. The
        // memory is checked only where kPeakMemoryIsMeaningful holds.
        const auto outcome = test::RunRefusalInChild(
            test::ErrorOf<std::unique_ptr<ReplayTransport>>([&] { return ReplayTransport::Load(path); }),
            ErrorKind::InvalidFile, row.says);
        EXPECT_EQ(outcome.exitStatus, 0);
        if (test::kPeakMemoryIsMeaningful) {
            EXPECT_LT(outcome.peakMemoryKiB, kReplayMemoryCeilingKiB);
        }
        // The peak is recorded as a property for every row, even where it is not checked.
        RecordProperty(row.name, std::to_string(outcome.peakMemoryKiB));
    }
}

}  // namespace
}  // namespace zomera::device

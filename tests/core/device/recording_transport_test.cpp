#include "core/sim/recording_transport.h"

#include <gtest/gtest.h>

#include "core/device/block_transfer.h"
#include "core/device/device_link.h"
#include "core/sim/sim_transport.h"
#include "support/sim_setup.h"
#include "support/temp_dir.h"

namespace zomera::device {
namespace {

// Connects, reads the version block and downloads the first play; returns what was read.
std::vector<std::uint8_t> RunSession(HidTransport& transport, std::uint32_t playIndex = 0) {
    DeviceLink link(transport, test::kTestTransferLimit);
    if (!link.Connect().ok()) return {};
    std::vector<std::uint8_t> received(512 * 3);
    link.SetCurrentCommand(1);
    if (!link.ReadBlock(received, 0).ok()) return {};
    const auto size = link.OpeningRequest(5, playIndex, std::nullopt);
    if (!size || !DownloadBlocks(link, std::span(received).subspan(512), 2, BlockLoop{}).ok()) return {};
    return received;
}

sim::WatchContent ContentWithAPlay() {
    auto content = test::SimLink::DefaultContent();
    std::vector<std::uint8_t> play(900);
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
    EXPECT_EQ(RunSession(**replay), live);

    // The same session asking for another play: its opening request differs from the recording.
    auto diverging = ReplayTransport::Load(log);
    ASSERT_TRUE(diverging.ok());
    DeviceLink link(**diverging, test::kTestTransferLimit);
    ASSERT_TRUE(link.Connect().ok());
    std::vector<std::uint8_t> block(512);
    link.SetCurrentCommand(1);
    ASSERT_TRUE(link.ReadBlock(block, 0).ok());
    const auto opened = link.OpeningRequest(5, 1, std::nullopt);
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().kind, ErrorKind::BadReply) << opened.error().detail;
    EXPECT_NE(opened.error().detail.find("replay: request 3 differs"), std::string::npos) << opened.error().detail;
}

TEST(RecordingTransport, DamagedLogsAreRefused) {
    for (const std::string text : {"write 0g ok\n", "interface /dev/x 10c4\n", "lengths a b c\n", "hello\n"}) {
        SCOPED_TRACE(text);
        test::TempDir dir;
        test::WriteFileBytes(dir / "log", {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
        EXPECT_FALSE(ReplayTransport::Load(dir / "log").ok());
    }
}

}  // namespace
}  // namespace zomera::device

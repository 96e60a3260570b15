// SimulatedWatch: answers, uploads kept or refused, lists and logs.
#include "core/sim/simulated_watch.h"

#include <gtest/gtest.h>

#include "core/common/byte_reader.h"
#include "core/device/block_transfer.h"
#include "support/sim_setup.h"
#include "support/temp_dir.h"

namespace zomera::sim {
namespace {

using device::BlockLoop;
using test::SimLink;

TEST(SimulatedWatch, IgnoresRequestsWithABadChecksumOrLength) {
    SimulatedWatch watch(SimLink::DefaultContent(), nullptr);
    // Seal stamps the command and checksum into a 525-byte frame, the length this watch expects,
    // so the untouched request is answered.
    std::vector<std::uint8_t> request(525, 0);
    device::CommandFrame(525).Seal(request, device::Command::FirmwareVersion);
    EXPECT_TRUE(watch.Answer(request).has_value());
    // Flipping one bit of a byte breaks the checksum, and the same request now gets no answer at
    // all.
    request[100] ^= 1;
    EXPECT_FALSE(watch.Answer(request).has_value());
    // A request one byte short of the frame length is refused even though its bytes are otherwise
    // valid.
    EXPECT_FALSE(watch.Answer(std::span(request).first(524)).has_value());
}

TEST(SimulatedWatch, SavesExactlyTheAnnouncedUploadBytes) {
    test::TempDir dir;
    SimOptions options;
    options.receivedFolder = dir.path() / "received";
    SimLink sim(SimLink::DefaultContent(), options);
    ASSERT_TRUE(sim.link.Connect().ok());
    std::vector<std::uint8_t> image(1000);
    // Multiplying by 7 and truncating to a byte gives a pattern that is not uniform, so a block
    // that is shifted, repeated or dropped would show in the comparison.
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7);
    // The opening request announces 1000 bytes. That ends part way through a block, so the padding
    // of the last block must not be kept.
    ASSERT_TRUE(sim.link.OpeningRequest(device::Command::FirmwareUpdate, 0, 1000).ok());
    ASSERT_TRUE(device::UploadBlocks(sim.link, image, BlockLoop{}).ok());
    // The upload is checked in two places: the copy the transport holds under kReceivedFirmware,
    // and the file written into the received folder.
    EXPECT_EQ(sim.transport.Received(kReceivedFirmware), image);
    EXPECT_EQ(test::ReadFileBytes(dir.path() / "received" / "firmware.bin"), image);
}

// A watch that cannot keep what it received fails the request that completed it, so the update job fails.
TEST(SimulatedWatch, AFailedSaveFailsTheUpload) {
    test::TempDir dir;
    test::WriteFileBytes(dir / "received", std::vector<std::uint8_t>{1});  // a file where the folder belongs
    SimOptions options;
    options.receivedFolder = dir / "received";
    SimLink sim(SimLink::DefaultContent(), options);
    ASSERT_TRUE(sim.link.Connect().ok());
    const std::vector<std::uint8_t> image(1000, 5);
    ASSERT_TRUE(sim.link.OpeningRequest(device::Command::FirmwareUpdate, 0, 1000).ok());
    // The failure comes back from UploadBlocks itself, not from a later step, so the caller sees
    // it on the block that completed the image.
    const Status uploaded = device::UploadBlocks(sim.link, image, BlockLoop{});
    ASSERT_FALSE(uploaded.ok());
    // The detail has to name firmware.bin so the user can tell which file could not be kept.
    EXPECT_NE(uploaded.error().detail.find("firmware.bin"), std::string::npos) << uploaded.error().detail;
}

TEST(SimulatedWatch, AnUploadLargerThanItKeepsFailsAtItsLastBlock) {
    std::optional<std::string> kept;
    // The keeper only records the name it was asked to keep. The test expects it is never called,
    // because the oversized upload is refused before saving.
    SimulatedWatch watch(SimLink::DefaultContent(), [&](const std::string& name, std::span<const std::uint8_t>) {
        kept = name;
        return Status{};
    });
    const device::CommandFrame frame(525);
    // One byte over 64 MiB, which is the limit the failure text must name.
    const std::uint32_t size = (64u << 20) + 1;
    std::vector<std::uint8_t> request(525, 0);
    // Sets the opening flag by hand and stores the announced size little-endian at the payload
    // offset.
    request[device::CommandFrame::kOpeningFlag] = 1;
    StoreU32Le(request, device::CommandFrame::kPayload, size);
    frame.Seal(request, device::Command::FirmwareUpdate);
    ASSERT_TRUE(watch.Answer(request).has_value());
    // (size - 1) / payload size is the zero-based index of the block holding the last byte. With a
    // 512-byte payload that would be (64 MiB) / 512 = 131072.
    const std::uint32_t lastBlock = (size - 1) / static_cast<std::uint32_t>(frame.PayloadSize());
    // A fresh zeroed frame without the opening flag asks for a data block at lastBlock. No earlier
    // block is sent.
    request.assign(525, 0);
    StoreU32Le(request, device::CommandFrame::kBlockIndex, lastBlock);
    frame.Seal(request, device::Command::FirmwareUpdate);
    // The block is still answered. The failure is held by the watch until TakeFailure collects it,
    // so it must be fetched separately.
    ASSERT_TRUE(watch.Answer(request).has_value());
    const auto failure = watch.TakeFailure();
    ASSERT_TRUE(failure.has_value());
    EXPECT_NE(failure->detail.find("64 MiB"), std::string::npos);
    EXPECT_FALSE(kept.has_value());
}

TEST(SimulatedWatch, ServesListsAndLogsPaddedWithZeros) {
    auto content = SimLink::DefaultContent();
    // The first play is 600 bytes, more than one 512-byte block, so it spans two blocks. The times
    // are easy to spot in the list bytes.
    content.plays = {{0x11111111, std::vector<std::uint8_t>(600, 0xA5), {}}, {0x22222222, {1, 2, 3}, {}}};
    SimLink sim(content);
    ASSERT_TRUE(sim.link.Connect().ok());

    // For a list, the opening answer is the number of entries, here 2.
    EXPECT_EQ(*sim.link.OpeningRequest(device::Command::GpsLogList, 0, std::nullopt), 2u);
    std::vector<std::uint8_t> list(512);
    ASSERT_TRUE(device::DownloadBlocks(sim.link, list, 1, BlockLoop{}).ok());
    // The list block holds each play's time as a 4-byte little-endian value in order. After the
    // last entry it is zero, not garbage.
    EXPECT_EQ(U32LeAt(list, 0), 0x11111111u);
    EXPECT_EQ(U32LeAt(list, 4), 0x22222222u);
    EXPECT_EQ(U32LeAt(list, 8), 0u);

    EXPECT_EQ(*sim.link.OpeningRequest(device::Command::GpsLog, 0, std::nullopt), 600u);
    // The buffer is pre-filled with 0xFF, so zeros from byte 600 on prove that the watch padded
    // the second block itself.
    std::vector<std::uint8_t> play(1024, 0xFF);
    ASSERT_TRUE(device::DownloadBlocks(sim.link, play, 2, BlockLoop{}).ok());
    EXPECT_EQ(play[599], 0xA5);
    EXPECT_EQ(play[600], 0);
    EXPECT_EQ(play[1023], 0);

    // An index past the list answers a size of 0 instead of failing the request.
    EXPECT_EQ(*sim.link.OpeningRequest(device::Command::GpsLog, 7, std::nullopt), 0u);  // no such play
}

TEST(SimulatedWatch, EraseReportsProgressThenEmptiesTheList) {
    auto content = SimLink::DefaultContent();
    content.gSensorLogs = {{1, {1}, {}}, {2, {2}, {}}};
    SimLink sim(content);
    ASSERT_TRUE(sim.link.Connect().ok());
    ASSERT_TRUE(sim.link.OpeningRequest(device::Command::GSensorLogErase, 0, std::nullopt).ok());
    std::vector<int> percents;
    // Every percent reported until 100 is collected. The watch reports steps of 25 starting at 0,
    // and after the erase the list count is 0.
    ASSERT_TRUE(device::PollProgress(
                    sim.link, [&](std::uint8_t p) { percents.push_back(p); }, BlockLoop{}, 100)
                    .ok());
    EXPECT_EQ(percents, (std::vector<int>{0, 25, 50, 75, 100}));
    EXPECT_EQ(*sim.link.OpeningRequest(device::Command::GSensorLogList, 0, std::nullopt), 0u);
}

TEST(SimulatedWatch, QueriesAndSingleReadsAndWrites) {
    auto content = SimLink::DefaultContent();
    // Three 256-byte records plus 10 leftover bytes. The record count answers 3, while the size
    // answers all 778 bytes.
    content.swing = std::vector<std::uint8_t>(3 * 256 + 10, 1);
    content.params[0] = 0x42;
    SimLink sim(content);
    ASSERT_TRUE(sim.link.Connect().ok());
    EXPECT_EQ(*sim.link.OpeningRequest(device::Command::SwingRecordCount, 0, std::nullopt), 3u);  // whole records
    EXPECT_EQ(*sim.link.OpeningRequest(device::Command::SwingRecords, 0, std::nullopt), 778u);
    EXPECT_EQ(*sim.link.OpeningRequest(device::Command::TestDumpQuery, 0, std::nullopt), 0u);  // no dump

    std::vector<std::uint8_t> block(512);
    // ReadBlock and WriteBlock take no command, so the current command must be set on the link
    // before each single read or write.
    sim.link.SetCurrentCommand(device::Command::SwingParameterRead);
    ASSERT_TRUE(sim.link.ReadBlock(block, 0).ok());
    EXPECT_EQ(block[0], 0x42);
    block.assign(512, 0x77);
    sim.link.SetCurrentCommand(device::Command::SwingParameterWrite);
    ASSERT_TRUE(sim.link.WriteBlock(block, 0).ok());
    // A whole 512-byte block was written, but only kSwingParameterBytes of it are kept.
    const auto params = sim.transport.Received(kReceivedParams);
    ASSERT_TRUE(params.has_value());
    EXPECT_EQ(params->size(), kSwingParameterBytes);
    sim.link.SetCurrentCommand(device::Command::SwingParameterRead);
    ASSERT_TRUE(sim.link.ReadBlock(block, 0).ok());
    // Reading back shows the written 0x77 up to byte 113 and zero from byte 114, so the bytes
    // beyond the kept parameters were not stored.
    EXPECT_EQ(block[113], 0x77);
    EXPECT_EQ(block[114], 0);
}

}  // namespace
}  // namespace zomera::sim

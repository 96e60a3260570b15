// Demo rounds: made from the demo content with the link's block arithmetic, so they equal a real download.
#include "support/demo_rounds.h"

#include <gtest/gtest.h>

#include "core/device/block_transfer.h"
#include "core/device/command_frame.h"
#include "core/rounds/round_library.h"
#include "core/sim/demo_content.h"

namespace zomera::test {

// The padding uses the link's own PayloadSizeFor and BlockCount for the demo report length, so
// each play has the same block layout a real transfer of that length would deliver.
playdata::PlayArchive DemoPlayArchive() {
    const sim::WatchContent content = sim::DemoContent();
    playdata::PlayArchive archive;
    archive.modelIndex = static_cast<std::uint16_t>(content.modelIndex);
    archive.payloadSize = static_cast<std::uint32_t>(device::PayloadSizeFor(content.reportLength));
    for (std::uint32_t index = 0; index < content.plays.size(); ++index) {
        const std::vector<std::uint8_t>& bytes = content.plays[index].data;
        playdata::ReceivedPlay play{index, {static_cast<std::uint32_t>(bytes.size()), bytes}};
        // The size field keeps the play's true length, while the bytes are zero-padded to
        // BlockCount whole payloads.
        play.data.bytes.resize(std::size_t{device::BlockCount(bytes.size(), archive.payloadSize)} *
                               archive.payloadSize);
        archive.plays.push_back(std::move(play));
    }
    return archive;
}

void AddDemoRounds(const std::filesystem::path& root) {
    rounds::RoundLibrary library(root);
    const auto added = library.Add(DemoPlayArchive());
    // ASSERT_* leaves only this helper, not the calling test, so a caller that must stop on
    // failure has to check for a fatal failure itself.
    ASSERT_TRUE(added.ok()) << added.error().detail;
    // Both demo plays must come back as newly added rounds.
    ASSERT_EQ(added->added.size(), 2u);
}

}  // namespace zomera::test

// The shared block loops; retries and the stop question live here once.
#include "core/device/block_transfer.h"

#include <string>
#include <vector>

namespace zomera::device {
namespace {

// Runs `attempt` up to the loop's number of tries; the last failure names the block.
Status TryBlock(const BlockLoop& loop, std::uint32_t block, std::uint32_t blockCount,
                const std::function<Status()>& attempt) {
    // beforeBlock runs once per block, not once per try, and its error goes up without the block
    // context.
    if (loop.beforeBlock)
        if (Status goOn = loop.beforeBlock(block); !goOn) return goOn;
    Status result;
    // An attemptsPerBlock of zero or below still gets one try. Only the last try's error is kept.
    for (int tries = 0; tries < std::max(loop.attemptsPerBlock, 1); ++tries) {
        result = attempt();
        if (result) break;
    }
    // The context reads, for example, "block 3 of 10"; a blockCount of 0, as PollProgress passes,
    // gives just "block 3".
    if (!result)
        return result.error().WithContext("block " + std::to_string(block) +
                                          (blockCount ? " of " + std::to_string(blockCount) : std::string()));
    // afterBlock runs only after a block succeeded.
    if (loop.afterBlock) loop.afterBlock(block);
    return {};
}

}  // namespace

Status UploadBlocks(DeviceLink& link, std::span<const std::uint8_t> data, const BlockLoop& loop) {
    const std::size_t payloadSize = link.PayloadSize();
    // A payload size of 0 means no connection. It also keeps BlockCount and the size check in
    // DownloadBlocks from dividing by zero.
    if (payloadSize == 0) return Error{ErrorKind::Removed, "watch not connected"};
    // With 1000 bytes and a 512-byte payload there are 2 blocks, the second carrying 488 bytes.
    // Empty data gives 0 blocks and succeeds without writing.
    const std::uint32_t blockCount = BlockCount(data.size(), payloadSize);
    for (std::uint32_t block = 0; block < blockCount; ++block) {
        const std::size_t offset = std::size_t{block} * payloadSize;
        const auto chunk = data.subspan(offset, std::min(payloadSize, data.size() - offset));
        // The lambda captures chunk and block by reference, which is fine because TryBlock calls
        // it before this iteration ends.
        Status sent = TryBlock(loop, block, blockCount, [&] { return link.WriteBlock(chunk, block); });
        if (!sent) return sent;
    }
    return {};
}

Status DownloadBlocks(DeviceLink& link, std::span<std::uint8_t> destination, std::uint32_t blockCount,
                      const BlockLoop& loop) {
    const std::size_t payloadSize = link.PayloadSize();
    if (payloadSize == 0) return Error{ErrorKind::Removed, "watch not connected"};
    // Dividing avoids overflow in blockCount·P. A 1000-byte buffer with a 512-byte payload holds 1
    // block, so announcing 2 fails here.
    if (destination.size() / payloadSize < blockCount)
        return Error{ErrorKind::Io, "receiving buffer smaller than the announced blocks"};
    for (std::uint32_t block = 0; block < blockCount; ++block) {
        const auto slot = destination.subspan(std::size_t{block} * payloadSize, payloadSize);
        Status read = TryBlock(loop, block, blockCount, [&] { return link.ReadBlock(slot, block); });
        if (!read) return read;
    }
    return {};
}

Status PollProgress(DeviceLink& link, const std::function<void(std::uint8_t percent)>& onPercent, const BlockLoop& loop,
                    std::uint32_t maxPolls) {
    const std::size_t payloadSize = link.PayloadSize();
    if (payloadSize == 0) return Error{ErrorKind::Removed, "watch not connected"};
    // The one reply buffer is reused for every poll, and the poll number goes out as the block
    // index.
    std::vector<std::uint8_t> reply(payloadSize);
    for (std::uint32_t poll = 0; poll < maxPolls; ++poll) {
        Status read = TryBlock(loop, poll, 0, [&] { return link.ReadBlock(reply, poll); });
        if (!read) return read;
        if (onPercent) onPercent(reply[0]);
        // Only exactly 100 ends the poll. A maxPolls of 0 returns Timeout without reading.
        if (reply[0] == 100) return {};
    }
    return Error{ErrorKind::Timeout, "the watch did not finish after " + std::to_string(maxPolls) + " polls"};
}

}  // namespace zomera::device

// The block loops every page shares: upload, download and progress poll, with attempts per block and callbacks.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "core/common/result.h"
#include "core/device/device_link.h"

namespace zomera::device {

// How one loop runs. The callbacks run on the calling thread between blocks, with no link lock held.
struct BlockLoop {
    int attemptsPerBlock = 1;  // tries of one block, without a pause, before the loop fails
    // Asked before each block (its index); an error stops the loop with that error, e.g. when the watch was
    // removed or a stop was requested.
    std::function<Status(std::uint32_t block)> beforeBlock;
    // Told after each block that went through (its index), e.g. to move the progress bar.
    std::function<void(std::uint32_t block)> afterBlock;
};

// Number of P-byte blocks that carry `byteCount` bytes.
constexpr std::uint32_t BlockCount(std::uint64_t byteCount, std::size_t payloadSize) {
    return payloadSize == 0 ? 0 : static_cast<std::uint32_t>((byteCount + payloadSize - 1) / payloadSize);
}

// Writes `data` as blocks 0 … N−1 with the link's current command (the opening request went first); the last
// block's bytes past the data travel as zeros.
Status UploadBlocks(DeviceLink& link, std::span<const std::uint8_t> data, const BlockLoop& loop);

// Reads blocks 0 … blockCount−1 with the current command into `destination` at i·P; `destination` must hold
// blockCount·P bytes.
Status DownloadBlocks(DeviceLink& link, std::span<std::uint8_t> destination, std::uint32_t blockCount,
                      const BlockLoop& loop);

// Polls blocks 0, 1, 2 … with the current command until payload byte 0 reads 100, telling `onPercent`
// each value read. `maxPolls` bounds a watch that never finishes.
Status PollProgress(DeviceLink& link, const std::function<void(std::uint8_t percent)>& onPercent, const BlockLoop& loop,
                    std::uint32_t maxPolls);

}  // namespace zomera::device

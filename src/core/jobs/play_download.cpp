// The play data page's download: opening request, whole-block buffer and the shared block loop.
#include "core/jobs/play_download.h"

#include <new>
#include <optional>

#include "core/device/block_transfer.h"

namespace zomera::playdata {
namespace {

// A block that fails is asked for once more before the download gives up.
constexpr int kAttemptsPerBlock = 2;

}  // namespace

DownloadResult DownloadWhole(device::DeviceLink& link, std::uint32_t code, std::uint32_t index,
                             const DownloadSteps& steps) {
    DownloadResult result;
    // Held from the opening request to the last block: the watch answers blocks for the transfer it opened last,
    // so no other caller's exchange may fall in between.
    const auto transfer = link.LockTransfer();
    const auto opened = link.OpeningRequest(code, index, 0);
    if (!opened) {
        result.failure = opened.error().WithContext("opening request").detail;
        return result;
    }
    DownloadedData& data = result.data;
    data.byteCount = *opened;
    const std::size_t payloadSize = link.PayloadSize();
    const std::uint32_t blockCount = device::BlockCount(data.byteCount, payloadSize);
    data.size = std::size_t{blockCount} * payloadSize;
    // Left uninitialised: every byte is received before anyone reads it, and an announced size costs memory only
    // as its blocks arrive.
    try {
        data.bytes = std::make_unique_for_overwrite<std::uint8_t[]>(data.size);
    } catch (const std::bad_alloc&) {
        data.size = 0;
        result.failure = "cannot hold the " + std::to_string(data.byteCount) + " bytes the watch announced";
        return result;
    }
    steps.host.SetProgress(0);

    bool removalNoticed = false;
    std::optional<Error> sinkError;
    device::BlockLoop loop;
    loop.attemptsPerBlock = kAttemptsPerBlock;
    loop.beforeBlock = [&](std::uint32_t) {
        removalNoticed = steps.connected.load() == 0;
        return !removalNoticed && !sinkError;
    };
    const auto payload32 = static_cast<std::uint32_t>(payloadSize);
    loop.afterBlock = [&](std::uint32_t block) {
        // The share before this block, in 32-bit arithmetic as the watch's users know it: 0 after block 0.
        steps.host.SetProgress(static_cast<int>(block * payload32 * 100u / data.byteCount));
        if (!steps.onBlock) return;
        Status kept = steps.onBlock(block, data.Bytes().subspan(std::size_t{block} * payloadSize, payloadSize));
        if (!kept) sinkError = kept.error();
    };
    const Status read = device::DownloadBlocks(link, {data.bytes.get(), data.size}, blockCount, loop);
    if (removalNoticed) {
        result.end = DownloadEnd::RemovalNoticed;
        result.failure = "the watch was removed";
    } else if (sinkError) {
        result.failure = sinkError->detail;
    } else if (!read) {
        result.failure = read.error().detail;
    } else {
        result.end = DownloadEnd::Complete;
    }
    return result;
}

}  // namespace zomera::playdata

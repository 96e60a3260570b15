// The download and upload transfers every job shares, with the stop and presence checks before each block.
#include "core/jobs/block_transfers.h"

#include <new>
#include <optional>
#include <string>

namespace zomera::jobs {

device::BlockLoop LoopFor(device::DeviceLink& link, const JobControl& control, int attemptsPerBlock) {
    device::BlockLoop loop;
    loop.attemptsPerBlock = attemptsPerBlock;
    loop.beforeBlock = [&link, &control](std::uint32_t block) -> Status {
        if (control.stop.stop_requested())
            return Error{ErrorKind::Cancelled, "stopped before block " + std::to_string(block)};
        const bool present = control.watchPresent ? control.watchPresent() : link.IsConnected();
        if (!present) return Error{ErrorKind::Removed, "the watch was removed before block " + std::to_string(block)};
        return {};
    };
    return loop;
}

Result<std::uint32_t> Query(device::DeviceLink& link, device::Command command, std::uint32_t index) {
    // A query is a transfer without blocks; it must not fall between another transfer's blocks either.
    const auto transfer = link.LockTransfer();
    return link.OpeningRequest(command, index, 0);
}

Result<DownloadedData> DownloadTransfer(device::DeviceLink& link, const DownloadRequest& request,
                                        const JobControl& control) {
    // Held from the opening request to the last block: the watch answers blocks for the transfer it opened last,
    // so no other caller's exchange may fall in between.
    const auto transfer = link.LockTransfer();
    const auto opened = link.OpeningRequest(request.command, request.index, 0);
    if (!opened) return opened.error().WithContext("opening request");
    DownloadedData data;
    data.byteCount = *opened;
    const std::size_t payloadSize = link.PayloadSize();
    const std::uint64_t readBytes =
        std::max<std::uint64_t>(std::uint64_t{data.byteCount} * request.bytesPerUnit, request.minimumBytes);
    const std::uint32_t blockCount = device::BlockCount(readBytes, payloadSize);
    data.size = std::size_t{blockCount} * payloadSize;
    // Left uninitialised: every byte is received before anyone reads it, and an announced size costs memory only
    // as its blocks arrive.
    try {
        data.bytes = std::make_unique_for_overwrite<std::uint8_t[]>(data.size);
    } catch (const std::bad_alloc&) {
        return Error{ErrorKind::Io, "cannot hold the " + std::to_string(data.byteCount) + " bytes the watch announced"};
    }
    Progress progress = request.progress;
    progress.blockCount = blockCount;
    if (request.reportBufferReady && control.progress) control.progress(progress);

    std::optional<Error> sinkError;
    device::BlockLoop loop = LoopFor(link, control, request.attemptsPerBlock);
    const auto checkWatch = loop.beforeBlock;
    loop.beforeBlock = [&](std::uint32_t block) -> Status {
        if (sinkError) return *sinkError;
        return checkWatch(block);
    };
    loop.afterBlock = [&](std::uint32_t block) {
        // The share before this block: 0 after block 0. The play data page counts it in 32 bits.
        if (request.progressIn32Bits)
            progress.percent =
                static_cast<int>(block * static_cast<std::uint32_t>(payloadSize) * 100u / data.byteCount);
        else
            progress.percent = static_cast<int>(std::uint64_t{block} * payloadSize * 100 / readBytes);
        progress.block = block + 1;
        if (control.progress) control.progress(progress);
        if (!request.onBlock) return;
        Status kept = request.onBlock(block, data.Bytes().subspan(std::size_t{block} * payloadSize, payloadSize));
        if (!kept) sinkError = kept.error();
    };
    const Status read = device::DownloadBlocks(link, {data.bytes.get(), data.size}, blockCount, loop);
    if (!read) return read.error();
    if (sinkError) return *sinkError;
    return data;
}

Status UploadTransfer(device::DeviceLink& link, device::Command command, int attemptsPerBlock,
                      std::span<const std::uint8_t> data, const JobControl& control) {
    // Held for the whole transfer, so the firmware page's version query never falls between its blocks.
    const auto transfer = link.LockTransfer();
    const auto size = static_cast<std::uint32_t>(data.size());
    if (const auto opened = link.OpeningRequest(command, 0, size); !opened)
        return opened.error().WithContext("opening request");
    const auto payloadSize = static_cast<std::uint32_t>(link.PayloadSize());
    Progress progress{JobStage::Upload, 0, 0, 0, device::BlockCount(size, payloadSize), 0};
    device::BlockLoop loop = LoopFor(link, control, attemptsPerBlock);
    // The position before this block's share, in 32-bit arithmetic like the watch's tool: 0 after block 0.
    loop.afterBlock = [&](std::uint32_t block) {
        progress.percent = static_cast<int>(block * payloadSize * 100u / size);
        progress.block = block + 1;
        if (control.progress) control.progress(progress);
    };
    return device::UploadBlocks(link, data, loop);
}

}  // namespace zomera::jobs

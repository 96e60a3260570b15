// The two shapes every transfer of the watch takes, held under the link's transfer lock from the opening request
// to the last block: a download of the bytes the watch announces, and an upload of a whole image.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "core/common/result.h"
#include "core/device/block_transfer.h"
#include "core/device/device_link.h"
#include "core/jobs/job_control.h"

namespace zomera::jobs {

// What a download brought: the count S the watch announced and N·P bytes holding the N whole blocks as
// received, so the bytes after S are whatever the watch sent.
struct DownloadedData {
    std::uint32_t byteCount = 0;
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0;

    std::span<const std::uint8_t> Bytes() const { return {bytes.get(), size}; }
};

struct DownloadRequest {
    device::Command command{};  // every job names its own
    std::uint32_t index = 0;
    int attemptsPerBlock = 2;
    // The announced word counts units of this many bytes (a log directory announces its entries).
    std::uint32_t bytesPerUnit = 1;
    // At least this many bytes are read even when the watch announces fewer (a log directory reads block 0
    // when it is empty).
    std::uint64_t minimumBytes = 0;
    // The blocks' share of the announced size in 32-bit arithmetic, as the play data page shows it; otherwise
    // 64-bit.
    bool progressIn32Bits = false;
    // The play data page's bar also goes to 0 once the receiving buffer is ready, before any block.
    bool reportBufferReady = false;
    Progress progress;  // stage and item of the reports
    // Told each block after its progress report (e.g. to write it on at once); an error stops the download there.
    std::function<Status(std::uint32_t block, std::span<const std::uint8_t> bytes)> onBlock;
};

// Opening request with payload word 0 = 0, a buffer of whole blocks, then the blocks, with a progress report after
// each block. The transfer lock is released on return.
Result<DownloadedData> DownloadTransfer(device::DeviceLink& link, const DownloadRequest& request,
                                        const JobControl& control);

// Opening request with payload word 0 = the data's size, then the data as blocks with `attemptsPerBlock` tries
// each. Reports progress after each block, in 32-bit arithmetic as the watch's tool counts it.
Status UploadTransfer(device::DeviceLink& link, device::Command command, int attemptsPerBlock,
                      std::span<const std::uint8_t> data, const JobControl& control);

// The block loop's checks before each block: the stop request and the watch's presence.
device::BlockLoop LoopFor(device::DeviceLink& link, const JobControl& control, int attemptsPerBlock);

// A transfer that is only an opening request: a count or size the watch answers, under the transfer lock.
Result<std::uint32_t> Query(device::DeviceLink& link, device::Command command, std::uint32_t index = 0);

}  // namespace zomera::jobs

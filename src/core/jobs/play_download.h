// PlayDownload: one download of the play data page (a play, the swing records or the test dump): the opening
// request, a buffer of whole blocks, and the blocks with the page's removal check and progress.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "pages/page_host.h"
#include "core/common/result.h"
#include "core/device/device_link.h"

namespace zomera::playdata {

// What a download brought: the byte count S the watch announced and N·P bytes holding the N whole blocks as
// received, so the bytes after S are whatever the watch sent.
struct DownloadedData {
    std::uint32_t byteCount = 0;
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0;

    std::span<const std::uint8_t> Bytes() const { return {bytes.get(), size}; }
};

enum class DownloadEnd {
    Complete,        // every block arrived
    RemovalNoticed,  // the connected flag was clear before a block: the page tells the user
    Failed,          // the opening request, the buffer, a block (twice) or the block sink failed: the page is silent
};

struct DownloadResult {
    DownloadEnd end = DownloadEnd::Failed;
    DownloadedData data;  // whole only when end is Complete
    std::string failure;  // what stopped it otherwise
};

struct DownloadSteps {
    std::atomic<int>& connected;  // g_connected, read before every block
    app::PageHost& host;          // moved to 0 once the buffer is ready, then ⌊b·P·100 / S⌋ after block b
    // Told each block after its progress (e.g. to write it on at once); an error stops the download there.
    std::function<Status(std::uint32_t block, std::span<const std::uint8_t> bytes)> onBlock;
};

// Runs the opening request of `code` with block index `index` (payload word 0 = 0), then blocks 0 … N−1 with two
// attempts each, all under the link's transfer lock, which is released on return: the caller shows its messages
// with no lock held.
DownloadResult DownloadWhole(device::DeviceLink& link, std::uint32_t code, std::uint32_t index,
                             const DownloadSteps& steps);

}  // namespace zomera::playdata

// The log pages: Get List, Save Selected with its download worker, Clear Log with its erase worker.
#include "pages/log_page_operation.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <span>
#include <string>

#include "pages/page_texts.h"
#include "core/common/byte_reader.h"
#include "core/common/packed_date_time.h"
#include "core/device/block_transfer.h"

namespace zomera::pages {
namespace {

constexpr const char* kNoConnectionText = "No USB Connection!";
constexpr const char* kConfirmCaption = "Confirm";
constexpr const char* kStartEraseFailedText = "Failed to start erase!";
constexpr const char* kEraseFailedText = "Erase failed!";
constexpr const char* kCompleteText = "Complete!";
constexpr const char* kFolderTitle = "选择保存路径";
constexpr int kAttemptsPerBlock = 2;
// A directory word with every bit set ends the list before the reply's entry count is reached.
constexpr std::uint32_t kDirectoryEnd = 0xFFFFFFFFu;
// The erase is polled for as long as the watch stays connected; the bound only keeps the poll index in range.
constexpr std::uint32_t kMaxErasePolls = 0xFFFFFFFFu;
// All three buttons are disabled together whenever a worker starts.
constexpr LogButton kAllButtons[] = {LogButton::GetList, LogButton::SaveSelected, LogButton::ClearLog};

// "[ 1 ] 2017-04-05 10:20:30": the list line of directory entry `position` (0-based).
std::string ListLine(std::size_t position, std::uint32_t word) {
    const auto time = PackedDateTime::Decode(word);
    // snprintf truncates rather than overruns if the fields ever need more than 63 characters.
    char line[64];
    std::snprintf(line, sizeof line, "[ %zu ] %02d-%02d-%02d %02d:%02d:%02d", position + 1, time.year, time.month,
                  time.day, time.hour, time.minute, time.second);
    return line;
}

// The receiving buffer of a transfer: B blocks of P bytes. Left uninitialised, as every block read fills its P
// bytes and the bytes are used only after all blocks went through.
struct BlockBuffer {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0;

    std::span<std::uint8_t> Span() { return {bytes.get(), size}; }
};

// Nothing when the memory cannot be had (the block count comes from the watch's reply).
std::optional<BlockBuffer> AllocateBlocks(std::uint32_t blockCount, std::size_t payloadSize) {
    // The buffer holds whole blocks, so it can be longer than the data. For example, 3 blocks of
    // 64 bytes make 192 bytes.
    const std::size_t size = std::size_t{blockCount} * payloadSize;
    try {
        // make_unique_for_overwrite leaves the bytes uninitialised. A size the allocator refuses
        // raises bad_alloc, which becomes nullopt.
        return BlockBuffer{std::make_unique_for_overwrite<std::uint8_t[]>(size), size};
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

}  // namespace

LogPageOperation::LogPageOperation(app::PageContext context, LogPageView& view, LogPageConfig config)
    : context_(context), view_(view), config_(std::move(config)) {}

// Save Selected gets its image only once a list entry is selected.
void LogPageOperation::SetUp() {
    view_.SetButtonImage(LogButton::GetList, kButtonImage);
    view_.SetButtonImage(LogButton::ClearLog, kButtonImage);
    connectedCopy_.store(context_.connected.load() != 0);
}

// The copy is refreshed on every tick, and the click handlers decide by it, not by the live flag.
void LogPageOperation::OnTimer() {
    connectedCopy_.store(context_.connected.load() != 0);
}

// saveEnabled_ remembers that a selection exists, so RestoreButtons can enable Save Selected again
// after an erase.
void LogPageOperation::OnSelectionChanged() {
    view_.SetButtonImage(LogButton::SaveSelected, kButtonImage);
    saveEnabled_.store(true);
    // While a worker runs the button stays disabled; its end step enables it.
    if (!workerRunning_.load()) view_.SetButtonEnabled(LogButton::SaveSelected, true);
}

std::optional<std::filesystem::path> LogPageOperation::SavedFile() const {
    std::lock_guard lock(savedMutex_);
    return savedFile_;
}

// The list is read in place on the calling thread, with no worker. The transfer lock is held only
// inside the braces, and the list view is filled after it is released.
void LogPageOperation::OnGetList() {
    outcome_.Reset();
    if (!connectedCopy_.load()) {
        context_.host.ShowMessage(kNoConnectionText, app::kErrorCaption, app::MessageStyle::Error);
        outcome_.Fail("no watch connected");
        return;
    }
    context_.host.SetProgress(0);
    context_.host.SetProgressText("");
    device::DeviceLink& link = context_.link;
    std::uint32_t entries = 0;
    std::optional<BlockBuffer> directory;
    {
        const auto transfer = link.LockTransfer();
        const auto opened = link.OpeningRequest(config_.listCommand, 0, 0);
        if (!opened) {
            outcome_.Fail(opened.error().WithContext("log list: opening request").detail);
            return;
        }
        // The reply to the opening request is the number of directory entries, four bytes each.
        entries = *opened;
        const std::size_t payloadSize = link.PayloadSize();
        // At least one block: an empty directory still reads block 0.
        const std::uint64_t size = std::max<std::uint64_t>(std::uint64_t{4} * entries, payloadSize);
        const std::uint32_t blockCount = device::BlockCount(size, payloadSize);
        directory = AllocateBlocks(blockCount, payloadSize);
        if (!directory) {
            outcome_.Fail("log list: cannot hold " + std::to_string(entries) + " entries");
            return;
        }
        device::BlockLoop loop;
        loop.attemptsPerBlock = kAttemptsPerBlock;
        // The position before this block's share: 0 after block 0, 100 only once the loop is done.
        loop.afterBlock = [&](std::uint32_t block) {
            // The product is taken in 64 bits so that it cannot overflow. With 64-byte payloads
            // and a size of 400, block 1 shows 64*100/400 = 16.
            context_.host.SetProgress(static_cast<int>(std::uint64_t{block} * payloadSize * 100 / size));
        };
        if (const Status read = device::DownloadBlocks(link, directory->Span(), blockCount, loop); !read) {
            outcome_.Fail(read.error().WithContext("log list").detail);
            return;
        }
    }
    context_.host.SetProgress(100);
    context_.host.SetProgressText(kCompleteText);
    view_.ClearList();
    // A new list drops the old selection, so Save Selected stays off until an entry is selected
    // again.
    saveEnabled_.store(false);
    view_.SetButtonEnabled(LogButton::SaveSelected, false);
    for (std::uint32_t i = 0; i < entries; ++i) {
        // Entries stop at the end marker, or where a word can no longer be read from the buffer.
        const auto word = U32LeAt(directory->Span(), std::size_t{4} * i);
        if (!word || *word == kDirectoryEnd) break;
        // The list index doubles as the directory position, and that position is what a later save
        // sends as the entry.
        view_.InsertListEntry(static_cast<int>(i), ListLine(i, *word));
    }
    outcome_.Finish();
}

void LogPageOperation::OnSaveSelected() {
    outcome_.Reset();
    {
        std::lock_guard lock(savedMutex_);
        // The saved path is cleared first, so a run that fails leaves no path behind.
        savedFile_.reset();
    }
    if (!connectedCopy_.load()) {
        context_.host.ShowMessage(kNoConnectionText, app::kErrorCaption, app::MessageStyle::Error);
        outcome_.Fail("no watch connected");
        return;
    }
    const auto selected = view_.CurrentSelection();
    // A negative selection means no entry is selected.
    if (!selected || *selected < 0) {
        outcome_.Fail("no log selected");
        return;
    }
    const auto folder = context_.host.ChooseFolder(kFolderTitle);
    if (!folder) {
        outcome_.Fail("no folder chosen");
        return;
    }
    // The entry and folder are captured by value, because the worker outlives this handler.
    StartWorker([this, entry = static_cast<std::uint32_t>(*selected), path = std::filesystem::path(*folder)] {
        RunDownload(entry, path);
    });
}

void LogPageOperation::OnClearLog() {
    outcome_.Reset();
    // The question comes first, the connection test second.
    if (context_.host.ShowMessage(config_.clearQuestion, kConfirmCaption, app::MessageStyle::Question) !=
        app::MessageAnswer::Ok) {
        outcome_.Fail("erase not confirmed");
        return;
    }
    if (!connectedCopy_.load()) {
        context_.host.ShowMessage(kNoConnectionText, app::kErrorCaption, app::MessageStyle::Error);
        outcome_.Fail("no watch connected");
        return;
    }
    StartWorker([this] { RunErase(); });
}

void LogPageOperation::StartWorker(std::function<void()> work) {
    // The running flag is set before the buttons are disabled, so a selection change made
    // meanwhile does not re-enable Save Selected.
    workerRunning_.store(true);
    for (const LogButton button : kAllButtons) view_.SetButtonEnabled(button, false);
    context_.host.StartWorker(std::move(work));
}

// This runs on the worker. The link is locked for the whole download, and the outcome is decided
// only after the lock is released.
void LogPageOperation::RunDownload(std::uint32_t entry, const std::filesystem::path& folder) {
    context_.host.EnterBusy();
    context_.host.SetProgress(0);
    context_.host.SetProgressText("");
    device::DeviceLink& link = context_.link;
    std::uint32_t length = 0;
    std::optional<BlockBuffer> log;
    bool removed = false;
    Status received;
    {
        const auto transfer = link.LockTransfer();
        // The entry is the list position, and the reply is the log's length in bytes.
        const auto opened = link.OpeningRequest(config_.readCommand, entry, 0);
        if (!opened) {
            received = opened.error().WithContext("log " + std::to_string(entry + 1) + ": opening request");
        } else {
            length = *opened;
            const std::size_t payloadSize = link.PayloadSize();
            const std::uint32_t blockCount = device::BlockCount(length, payloadSize);
            log = AllocateBlocks(blockCount, payloadSize);
            if (!log) {
                received = Error{ErrorKind::Io, "cannot hold a log of " + std::to_string(length) + " bytes"};
            } else {
                device::BlockLoop loop;
                loop.attemptsPerBlock = kAttemptsPerBlock;
                // The connected flag itself, not the page's copy: a removal shows before the next block.
                loop.beforeBlock = [&](std::uint32_t) { return !(removed = context_.connected.load() == 0); };
                loop.afterBlock = [&](std::uint32_t block) {
                    // The share is counted against the log's length, not the padded buffer. With
                    // length 1000 and 64-byte payloads, block 5 shows 32.
                    context_.host.SetProgress(static_cast<int>(std::uint64_t{block} * payloadSize * 100 / length));
                };
                received = device::DownloadBlocks(link, log->Span(), blockCount, loop);
            }
        }
    }
    // A removal takes precedence over the transfer's own error, so the user sees the removed
    // message.
    if (removed) {
        context_.host.ShowMessage(app::kDeviceRemovedText, app::kErrorCaption, app::MessageStyle::Error);
        outcome_.Fail("the watch was removed");
    } else if (!received) {
        outcome_.Fail(received.error().detail);
    } else {
        context_.host.SetProgress(100);
        context_.host.SetProgressText(kCompleteText);
        // The padding of the last block is cut off. For example, a 1000-byte log in a 1024-byte
        // buffer gives 1000 bytes.
        const auto data = log->Span().first(length);
        const auto name = config_.csvFileName(data);
        // The file is written even when no name comes back; the name is tested first when the
        // outcome is decided.
        const bool written = config_.saveCsv(folder, data);
        // "Complete!" whatever the file writing gave; the outcome tells the difference.
        context_.host.SetProgress(100);
        context_.host.SetProgressText(kCompleteText);
        if (!name) {
            outcome_.Fail("log " + std::to_string(entry + 1) + " of " + std::to_string(length) +
                          " bytes is too short for a CSV file");
        } else if (!written) {
            outcome_.Fail("cannot write " + (folder / *name).string());
        } else {
            std::lock_guard lock(savedMutex_);
            savedFile_ = folder / *name;
            outcome_.Finish();
        }
    }
    // The buffer is freed before the buttons come back.
    log.reset();
    RestoreButtons(true);
    context_.host.LeaveBusy();
}

// This runs on the worker. The erase sends no data; it only polls the watch's progress while the
// link stays locked.
void LogPageOperation::RunErase() {
    context_.host.SetProgress(0);
    context_.host.SetProgressText("");
    context_.host.EnterBusy();
    device::DeviceLink& link = context_.link;
    // started tells a refused opening request apart from a failure during polling, and each gets
    // its own message.
    bool started = false;
    bool removed = false;
    Status erased;
    {
        const auto transfer = link.LockTransfer();
        const auto opened = link.OpeningRequest(config_.eraseCommand, 0, 0);
        if (!opened) {
            erased = opened.error().WithContext("erase: opening request");
        } else {
            started = true;
            device::BlockLoop loop;
            loop.attemptsPerBlock = kAttemptsPerBlock;
            // Each poll records a removal when the flag reads 0 and returns false then.
            loop.beforeBlock = [&](std::uint32_t) { return !(removed = context_.connected.load() == 0); };
            // Any byte goes to the bar as it is; only 100 ends the polling.
            erased = device::PollProgress(
                link, [&](std::uint8_t percent) { context_.host.SetProgress(percent); }, loop, kMaxErasePolls);
        }
    }
    // The order of these tests decides which one message is shown: a start failure first, then a
    // removal, then a failed poll.
    if (!started) {
        context_.host.ShowMessage(kStartEraseFailedText, app::kErrorCaption, app::MessageStyle::Error);
        outcome_.Fail(erased.error().detail);
    } else if (removed) {
        context_.host.ShowMessage(app::kDeviceRemovedText, app::kErrorCaption, app::MessageStyle::Error);
        outcome_.Fail("the watch was removed");
    } else if (!erased) {
        context_.host.ShowMessage(kEraseFailedText, app::kErrorCaption, app::MessageStyle::Error);
        outcome_.Fail(erased.error().WithContext("erase poll").detail);
    } else {
        context_.host.SetProgress(100);
        context_.host.SetProgressText(kCompleteText);
        // The erased entries can no longer be read, so the list is emptied.
        view_.ClearList();
        outcome_.Finish();
    }
    RestoreButtons(false);
    context_.host.LeaveBusy();
}

// The running flag is cleared first, so selection changes from now on enable Save Selected
// directly.
void LogPageOperation::RestoreButtons(bool afterDownload) {
    workerRunning_.store(false);
    view_.SetButtonImage(LogButton::GetList, kButtonImage);
    view_.SetButtonEnabled(LogButton::GetList, true);
    view_.SetButtonImage(LogButton::ClearLog, kButtonImage);
    view_.SetButtonEnabled(LogButton::ClearLog, true);
    if (afterDownload) {
        saveEnabled_.store(true);
        view_.SetButtonImage(LogButton::SaveSelected, kButtonImage);
        view_.SetButtonEnabled(LogButton::SaveSelected, true);
    } else if (saveEnabled_.load()) {
        view_.SetButtonEnabled(LogButton::SaveSelected, true);
    }
}

}  // namespace zomera::pages

// Log directory, log download and erase, over the shared transfers.
#include "core/jobs/log_jobs.h"

#include <string>

#include "core/common/byte_reader.h"
#include "core/jobs/block_transfers.h"

namespace zomera::jobs {
namespace {

constexpr int kAttemptsPerBlock = 2;
// The directory word that ends the list early.
constexpr std::uint32_t kDirectoryEnd = 0xFFFFFFFFu;
constexpr std::uint32_t kDirectoryEntryBytes = 4;
// The erase is polled for as long as the watch stays connected; the bound only keeps the poll index in range.
constexpr std::uint32_t kMaxErasePolls = 0xFFFFFFFFu;

}  // namespace

// Any kind other than Gps gets the G-sensor commands.
LogCommands CommandsOf(LogKind kind) {
    using device::Command;
    if (kind == LogKind::Gps) return {Command::GpsLogList, Command::GpsLog, Command::GpsLogErase};
    return {Command::GSensorLogList, Command::GSensorLog, Command::GSensorLogErase};
}

Result<std::vector<std::uint32_t>> ReadLogList(device::DeviceLink& link, LogKind kind, const JobControl& control) {
    DownloadRequest request;
    request.command = CommandsOf(kind).list;
    request.attemptsPerBlock = kAttemptsPerBlock;
    // The announced count is entries, so 10 entries make 40 bytes to read.
    request.bytesPerUnit = kDirectoryEntryBytes;
    // An empty directory still reads block 0.
    request.minimumBytes = link.PayloadSize();
    request.progress.stage = JobStage::LogList;
    auto directory = DownloadTransfer(link, request, control);
    if (!directory) return directory.error().WithContext("log list");
    std::vector<std::uint32_t> words;
    // Bounded by the announced entry count; the loop also stops at a word that cannot be read or
    // at the end marker.
    for (std::uint32_t i = 0; i < directory->byteCount; ++i) {
        const auto word = U32LeAt(directory->Bytes(), std::size_t{kDirectoryEntryBytes} * i);
        if (!word || *word == kDirectoryEnd) break;
        words.push_back(*word);
    }
    return words;
}

Result<std::vector<std::uint8_t>> DownloadLog(device::DeviceLink& link, LogKind kind, std::uint32_t entry,
                                              const JobControl& control) {
    DownloadRequest request;
    request.command = CommandsOf(kind).read;
    request.index = entry;
    request.attemptsPerBlock = kAttemptsPerBlock;
    // The progress item is 1-based, so entry 0 reports as item 1.
    request.progress = {JobStage::Log, entry + 1, 0, 0, 0, 0};
    auto log = DownloadTransfer(link, request, control);
    // Widened to 64 bits so entry 0xFFFFFFFF prints as 4294967296 instead of wrapping to 0.
    if (!log) return log.error().WithContext("log " + std::to_string(std::uint64_t{entry} + 1));
    // The buffer holds whole blocks; only the announced byteCount bytes belong to the log.
    const auto bytes = log->Bytes().first(log->byteCount);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

EraseResult EraseLogs(device::DeviceLink& link, LogKind kind, const JobControl& control) {
    // The lock is held from the erase request through every poll, so no other exchange falls in
    // between.
    const auto transfer = link.LockTransfer();
    if (const auto opened = link.OpeningRequest(CommandsOf(kind).erase, 0, 0); !opened)
        return {false, opened.error().WithContext("erase: opening request")};
    Progress progress{JobStage::Erase, 0, 0, 0, 0, 0};
    // Any byte is reported as it is; only 100 ends the polling.
    const Status polled = device::PollProgress(
        link,
        [&](std::uint8_t percent) {
            progress.percent = percent;
            // Counts the polls, so the first poll reports block 1.
            ++progress.block;
            if (control.progress) control.progress(progress);
        },
        LoopFor(link, control, kAttemptsPerBlock), kMaxErasePolls);
    // started is true even when polling fails, since the watch already took the erase request.
    if (!polled) return {true, polled.error().WithContext("erase poll")};
    return {true, {}};
}

}  // namespace zomera::jobs

// Play data queries and downloads over the shared download transfer.
#include "core/jobs/play_jobs.h"

#include <string>

namespace zomera::jobs {
namespace {

using device::Command;

// A block that fails is asked for once more before the download gives up.
constexpr int kAttemptsPerBlock = 2;

// Every play data download shares these settings: two attempts per block, progress reckoned in 32
// bits, a report once the buffer is ready, and the caller's progress record as the template the
// transfer fills in.
DownloadRequest PlayDataRequest(Command command, std::uint32_t index, Progress progress) {
    DownloadRequest request;
    request.command = command;
    request.index = index;
    request.attemptsPerBlock = kAttemptsPerBlock;
    request.progressIn32Bits = true;
    request.reportBufferReady = true;
    request.progress = progress;
    return request;
}

// The whole download, then its end reported as 100.
Result<DownloadedData> DownloadWhole(device::DeviceLink& link, const DownloadRequest& request,
                                     const JobControl& control) {
    auto data = DownloadTransfer(link, request, control);
    // Only a download that succeeded reports the closing 100. A failed one leaves the last block's
    // progress as the final report.
    if (data && control.progress) {
        Progress done = request.progress;
        // Block and block count are set equal so the final report shows the last block as reached.
        done.blockCount = done.block = device::BlockCount(data->byteCount, link.PayloadSize());
        done.percent = 100;
        control.progress(done);
    }
    return data;
}

}  // namespace

Result<PlayDataCounts> QueryPlayDataCounts(device::DeviceLink& link) {
    // The recorded plays are the GPS logs: the list's opening request counts them.
    const auto plays = Query(link, Command::GpsLogList);
    // Each failure names the query that failed. The swing count is not asked when the play count
    // query fails.
    if (!plays) return plays.error().WithContext("play count query");
    const auto swings = Query(link, Command::SwingRecordCount);
    if (!swings) return swings.error().WithContext("swing count query");
    return PlayDataCounts{*plays, *swings};
}

Result<DownloadedData> DownloadPlay(device::DeviceLink& link, std::uint32_t index, std::uint32_t playCount,
                                    const JobControl& control) {
    // The progress record carries the 1-based play number beside the play count: play index 0 of 3
    // shows as 1 of 3.
    const auto request = PlayDataRequest(Command::GpsLog, index, {JobStage::Play, index + 1, playCount, 0, 0, 0});
    return DownloadWhole(link, request, control);
}

Result<DownloadedData> DownloadSwingRecords(device::DeviceLink& link, const JobControl& control) {
    // The swing records have no index of their own, so the request always uses 0.
    return DownloadWhole(link, PlayDataRequest(Command::SwingRecords, 0, {JobStage::SwingRecords, 0, 0, 0, 0, 0}),
                         control);
}

Result<std::uint32_t> QueryTestDump(device::DeviceLink& link) {
    const auto size = Query(link, Command::TestDumpQuery);
    if (!size) return size.error().WithContext("test dump query");
    return size;
}

Status DownloadTestDump(device::DeviceLink& link, OutputSink& file, const JobControl& control) {
    auto request = PlayDataRequest(Command::TestDump, 0, {JobStage::TestDump, 0, 0, 0, 0, 0});
    // Blocks go to the file whole as they arrive, including any bytes past the announced size. A
    // failed write turns the file's failure into this block's error.
    request.onBlock = [&file](std::uint32_t block, std::span<const std::uint8_t> bytes) -> Status {
        if (file.Write({reinterpret_cast<const char*>(bytes.data()), bytes.size()})) return {};
        return WriteFailure(file, "cannot write block " + std::to_string(block));
    };
    const auto dump = DownloadWhole(link, request, control);
    // On success the bytes are already in the file, so the returned buffer is dropped.
    if (!dump) return dump.error().WithContext("test dump");
    return {};
}

}  // namespace zomera::jobs

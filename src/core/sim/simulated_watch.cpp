// The simulated watch's command handling: uploads, downloads, queries, erase progress and single reads/writes.
#include "core/sim/simulated_watch.h"

#include <algorithm>

#include "core/common/byte_reader.h"
#include "core/device/device_identity.h"

namespace zomera::sim {
namespace {

using device::Command;
using device::CommandFrame;

// Default answers to the log erase polls, used when the content sets no erasePercents of its own:
// each poll takes the next step and the last step repeats, so the fifth poll reports 100 and
// finishes the erase.
constexpr std::uint8_t kErasePercents[] = {0, 25, 50, 75, 100};
// Uploads larger than this are not kept (the watch's flash is far smaller); blocks are still acknowledged, and
// the last one fails the transfer.
constexpr std::uint32_t kMaxUploadBytes = 64u << 20;

// Builds the list download as one 4-byte little-endian time word per log, in content order; two
// logs with times 5 and 9 give the eight bytes 05 00 00 00 09 00 00 00, and no logs give an empty
// list.
std::vector<std::uint8_t> LogList(const std::vector<RecordedLog>& logs) {
    std::vector<std::uint8_t> list(logs.size() * 4);
    for (std::size_t i = 0; i < logs.size(); ++i) StoreU32Le(list, 4 * i, logs[i].time);
    return list;
}

// An index past the end gives null, which OnOpening turns into an empty download whose size answer
// is 0.
const std::vector<std::uint8_t>* LogAt(const std::vector<RecordedLog>& logs, std::uint32_t index) {
    return index < logs.size() ? &logs[index].data : nullptr;
}

}  // namespace

// The frame takes its length from the content, so every request must be exactly reportLength bytes
// long.
SimulatedWatch::SimulatedWatch(WatchContent content, ReceivedSink onReceived)
    : content_(std::move(content)), onReceived_(std::move(onReceived)), frame_(content_.reportLength) {}

// The checks run in order (length, start and end marks, then checksum), and any failure means no
// reply at all.
std::optional<std::vector<std::uint8_t>> SimulatedWatch::Answer(std::span<const std::uint8_t> request) {
    const std::size_t length = frame_.ReportLength();
    if (request.size() != length || !device::CanCarryFrame(length)) return std::nullopt;
    if (request[CommandFrame::kStart] != device::kStartMark || request[frame_.End()] != device::kEndMark)
        return std::nullopt;
    // The checksum is stored high byte first: 0x12 at ChecksumHigh and 0x34 at ChecksumLow read as
    // 0x1234.
    const std::uint16_t stored =
        static_cast<std::uint16_t>(request[frame_.ChecksumHigh()] << 8 | request[frame_.ChecksumLow()]);
    if (frame_.Checksum(request) != stored) return std::nullopt;

    const auto command = static_cast<Command>(request[CommandFrame::kCommand]);
    const std::uint32_t index = *U32LeAt(request, CommandFrame::kBlockIndex);
    const auto received = request.subspan(CommandFrame::kPayload, frame_.PayloadSize());

    // The reply starts all zero, so whatever a handler leaves unwritten is zero padding, and the
    // block index is echoed back unchanged.
    std::vector<std::uint8_t> reply(length, 0);
    std::copy_n(request.begin() + CommandFrame::kBlockIndex, 4, reply.begin() + CommandFrame::kBlockIndex);
    const std::span<std::uint8_t> payload(reply.data() + CommandFrame::kPayload, frame_.PayloadSize());
    // Opening flag 1 starts a transfer or a query, and its first payload word goes in as word0
    // (the announced size of an upload); any other flag value is handled as a block of a transfer.
    if (request[CommandFrame::kOpeningFlag] == 1)
        OnOpening(command, index, *U32LeAt(received, 0), payload);
    else
        OnBlock(command, index, received, payload);
    // Sealed only after the handler has filled the payload, using the request's command.
    frame_.Seal(reply, command);
    return reply;
}

// The word written at payload 0 is the answer: a count, a byte size or a query result, and 0 for
// commands not handled here.
void SimulatedWatch::OnOpening(Command command, std::uint32_t index, std::uint32_t word0,
                               std::span<std::uint8_t> payload) {
    std::uint32_t answer = 0;
    const std::vector<std::uint8_t>* selected = nullptr;
    std::vector<std::uint8_t> list;
    switch (command) {
        case Command::FirmwareUpdate:
        case Command::CourseUpdate:
            // Reopening an update replaces any partial upload and forgets an earlier failure; the
            // reserve is capped so a huge announced size does not reserve that much memory.
            uploads_[command] = Upload{word0, {}};
            failedUploads_.erase(command);
            uploads_[command].bytes.reserve(std::min(word0, kMaxUploadBytes));
            break;
        case Command::GpsLogList:
            list = LogList(content_.plays);
            answer = static_cast<std::uint32_t>(content_.plays.size());
            break;
        case Command::GpsLog:
            selected = LogAt(content_.plays, index);
            break;
        case Command::GSensorLogList:
            list = LogList(content_.gSensorLogs);
            answer = static_cast<std::uint32_t>(content_.gSensorLogs.size());
            break;
        case Command::GSensorLog:
            selected = LogAt(content_.gSensorLogs, index);
            break;
        case Command::GpsLogErase:
        case Command::GSensorLogErase:
            erasePolls_[command] = 0;
            break;
        case Command::SwingRecordCount:
            answer = content_.SwingCountAnswer();
            break;
        case Command::SwingRecords:
            selected = content_.swing ? &*content_.swing : nullptr;
            break;
        case Command::TestDumpQuery:
            answer = content_.dump && !content_.dump->empty() ? 1 : 0;
            break;
        case Command::TestDump:
            selected = content_.dump ? &*content_.dump : nullptr;
            break;
        default:
            break;
    }
    // Lists are served as built; single files are copied, so an erase that clears the content
    // later cannot change a download in progress. A missing file gives an empty download and a
    // size answer of 0: GpsLog index 3 with two plays answers 0.
    if (command == Command::GpsLogList || command == Command::GSensorLogList) {
        downloads_[command] = std::move(list);
    } else if (command == Command::GpsLog || command == Command::GSensorLog || command == Command::SwingRecords ||
               command == Command::TestDump) {
        downloads_[command] = selected ? *selected : std::vector<std::uint8_t>{};
        answer = static_cast<std::uint32_t>(downloads_[command].size());
    }
    StoreU32Le(payload, 0, answer);
}

// The offset is the block index times the payload size, computed in 64 bits so it cannot overflow:
// with a 500-byte payload and 1200 bytes of data, block 2 copies the last 200 bytes and leaves the
// rest zero. Without an opening request nothing is written.
void SimulatedWatch::ServeDownload(Command command, std::uint32_t index, std::span<std::uint8_t> payload) const {
    const auto found = downloads_.find(command);
    if (found == downloads_.end()) return;
    const std::vector<std::uint8_t>& data = found->second;
    const std::uint64_t offset = std::uint64_t{index} * payload.size();
    if (offset >= data.size()) return;  // past the end: zero bytes, like the padding of the last block
    const std::size_t count = std::min<std::uint64_t>(payload.size(), data.size() - offset);
    std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(offset), count, payload.begin());
}

void SimulatedWatch::OnBlock(Command command, std::uint32_t index, std::span<const std::uint8_t> received,
                             std::span<std::uint8_t> payload) {
    switch (command) {
        case Command::FirmwareVersion:
            // The version bytes go out as minor, major, build at payload bytes 4 to 6, which
            // differs from the stored major, minor, build order.
            payload[4] = content_.firmwareVersion[1];  // minor
            payload[5] = content_.firmwareVersion[0];  // major
            payload[6] = content_.firmwareVersion[2];  // build
            break;
        case Command::FirmwareUpdate:
        case Command::CourseUpdate: {
            // A retry of the block that completed a failed upload fails the same way.
            if (const auto failed = failedUploads_.find(command); failed != failedUploads_.end()) {
                failure_ = failed->second;
                break;
            }
            auto found = uploads_.find(command);
            if (found == uploads_.end()) break;
            Upload& upload = found->second;
            // A block lies at index times the block size; with a size of 1000 and 500-byte blocks,
            // block 1 covers bytes 500 to 999 and is the last one. Blocks beyond the announced
            // size are ignored.
            const std::uint64_t offset = std::uint64_t{index} * received.size();
            if (offset >= upload.size) break;
            const std::size_t count = std::min<std::uint64_t>(received.size(), upload.size - offset);
            const bool last = offset + count == upload.size;
            // An oversized upload still has its blocks acknowledged but stores none of them; only
            // its last block records the failure, and retries keep repeating it.
            if (upload.size > kMaxUploadBytes) {
                if (last) {
                    failure_ = Error{ErrorKind::Io, "an upload of " + std::to_string(upload.size) +
                                                        " bytes is more than the simulated watch keeps (64 MiB)"};
                    failedUploads_[command] = *failure_;
                    uploads_.erase(found);
                }
                break;
            }
            // Growing the buffer to the block's end accepts blocks in any order, and any gap stays
            // zero.
            if (upload.bytes.size() < offset + count) upload.bytes.resize(offset + count);
            std::copy_n(received.begin(), count, upload.bytes.begin() + static_cast<std::ptrdiff_t>(offset));
            if (last) {
                // Keep may set failure_ when the sink fails, and that failure is then remembered
                // so a retry of this last block fails the same way.
                Keep(command == Command::FirmwareUpdate ? kReceivedFirmware : kReceivedCourse, upload.bytes);
                if (failure_) failedUploads_[command] = *failure_;
                uploads_.erase(found);
            }
            break;
        }
        case Command::GpsLogList:
        case Command::GpsLog:
        case Command::GSensorLogList:
        case Command::GSensorLog:
        case Command::SwingRecords:
        case Command::TestDump:
            ServeDownload(command, index, payload);
            break;
        case Command::GpsLogErase:
        case Command::GSensorLogErase: {
            auto found = erasePolls_.find(command);
            if (found == erasePolls_.end()) break;
            // Polls that come before any opening request, or after the erase has finished, answer
            // 0. The counter moves one step per poll and is clamped at the last entry, so a
            // sequence that never reaches 100 never finishes the erase.
            const std::span<const std::uint8_t> percents = content_.erasePercents.empty()
                                                               ? std::span<const std::uint8_t>(kErasePercents)
                                                               : std::span<const std::uint8_t>(content_.erasePercents);
            payload[0] = percents[std::min(found->second++, percents.size() - 1)];
            if (payload[0] == 100) FinishErase(command);
            break;
        }
        case Command::SwingParameterWrite: {
            // The block is cleared first, so a payload shorter than 114 bytes leaves the remaining
            // parameters at zero; the new block is then kept as params.bin.
            std::fill(content_.params.begin(), content_.params.end(), 0);
            std::copy_n(received.begin(), std::min(received.size(), content_.params.size()), content_.params.begin());
            Keep(kReceivedParams, content_.params);
            break;
        }
        case Command::SwingParameterRead:
            std::copy_n(content_.params.begin(), std::min(payload.size(), content_.params.size()), payload.begin());
            break;
        case Command::Identity: {
            // ParseContent keeps modelIndex below kSupportedDeviceCount, and the identity bytes
            // are cut to the payload size.
            const auto identity = device::SupportedDeviceTable()[content_.modelIndex].ToBytes();
            std::copy_n(identity.begin(), std::min(payload.size(), identity.size()), payload.begin());
            break;
        }
        default:
            break;
    }
}

// Without a sink nothing is kept and nothing fails; a sink error is left in failure_ for
// TakeFailure.
void SimulatedWatch::Keep(const char* name, std::span<const std::uint8_t> bytes) {
    if (!onReceived_) return;
    if (Status kept = onReceived_(name, bytes); !kept) failure_ = kept.error();
}

// Clearing the logs means later list openings for that kind answer a count of 0.
void SimulatedWatch::FinishErase(Command command) {
    erasePolls_.erase(command);
    (command == Command::GpsLogErase ? content_.plays : content_.gSensorLogs).clear();
}

}  // namespace zomera::sim

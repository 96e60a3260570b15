// The simulated watch's command handling: uploads, downloads, queries, erase progress and single reads/writes.
#include "core/sim/simulated_watch.h"

#include <algorithm>

#include "core/common/byte_reader.h"
#include "core/device/device_identity.h"

namespace zomera::sim {
namespace {

using device::CommandFrame;

constexpr std::uint8_t kErasePercents[] = {0, 25, 50, 75, 100};
// Uploads larger than this are not kept (the watch's flash is far smaller); blocks are still acknowledged, and
// the last one fails the transfer.
constexpr std::uint32_t kMaxUploadBytes = 64u << 20;

std::vector<std::uint8_t> LogList(const std::vector<RecordedLog>& logs) {
    std::vector<std::uint8_t> list(logs.size() * 4);
    for (std::size_t i = 0; i < logs.size(); ++i) StoreU32Le(list, 4 * i, logs[i].time);
    return list;
}

const std::vector<std::uint8_t>* LogAt(const std::vector<RecordedLog>& logs, std::uint32_t index) {
    return index < logs.size() ? &logs[index].data : nullptr;
}

}  // namespace

SimulatedWatch::SimulatedWatch(WatchContent content, ReceivedSink onReceived)
    : content_(std::move(content)), onReceived_(std::move(onReceived)), frame_(content_.reportLength) {}

std::optional<std::vector<std::uint8_t>> SimulatedWatch::Answer(std::span<const std::uint8_t> request) {
    const std::size_t length = frame_.ReportLength();
    if (request.size() != length || !device::CanCarryFrame(length)) return std::nullopt;
    if (request[CommandFrame::kStart] != device::kStartMark || request[frame_.End()] != device::kEndMark)
        return std::nullopt;
    const std::uint16_t stored =
        static_cast<std::uint16_t>(request[frame_.ChecksumHigh()] << 8 | request[frame_.ChecksumLow()]);
    if (frame_.Checksum(request) != stored) return std::nullopt;

    const std::uint8_t command = request[CommandFrame::kCommand];
    const std::uint32_t index = *U32LeAt(request, CommandFrame::kBlockIndex);
    const auto received = request.subspan(CommandFrame::kPayload, frame_.PayloadSize());

    std::vector<std::uint8_t> reply(length, 0);
    std::copy_n(request.begin() + CommandFrame::kBlockIndex, 4, reply.begin() + CommandFrame::kBlockIndex);
    const std::span<std::uint8_t> payload(reply.data() + CommandFrame::kPayload, frame_.PayloadSize());
    if (request[CommandFrame::kOpeningFlag] == 1)
        OnOpening(command, index, *U32LeAt(received, 0), payload);
    else
        OnBlock(command, index, received, payload);
    frame_.Seal(reply, command);
    return reply;
}

void SimulatedWatch::OnOpening(std::uint8_t command, std::uint32_t index, std::uint32_t word0,
                               std::span<std::uint8_t> payload) {
    std::uint32_t answer = 0;
    const std::vector<std::uint8_t>* selected = nullptr;
    std::vector<std::uint8_t> list;
    switch (command) {
        case 2:
        case 3:
            uploads_[command] = Upload{word0, {}};
            failedUploads_.erase(command);
            uploads_[command].bytes.reserve(std::min(word0, kMaxUploadBytes));
            break;
        case 4:
            list = LogList(content_.plays);
            answer = static_cast<std::uint32_t>(content_.plays.size());
            break;
        case 5:
            selected = LogAt(content_.plays, index);
            break;
        case 6:
            list = LogList(content_.gSensorLogs);
            answer = static_cast<std::uint32_t>(content_.gSensorLogs.size());
            break;
        case 7:
            selected = LogAt(content_.gSensorLogs, index);
            break;
        case 8:
        case 9:
            erasePolls_[command] = 0;
            break;
        case 18:
            answer = content_.SwingCountAnswer();
            break;
        case 19:
            selected = content_.swing ? &*content_.swing : nullptr;
            break;
        case 20:
            answer = content_.dump && !content_.dump->empty() ? 1 : 0;
            break;
        case 21:
            selected = content_.dump ? &*content_.dump : nullptr;
            break;
        default:
            break;
    }
    if (command == 4 || command == 6) {
        downloads_[command] = std::move(list);
    } else if (command == 5 || command == 7 || command == 19 || command == 21) {
        downloads_[command] = selected ? *selected : std::vector<std::uint8_t>{};
        answer = static_cast<std::uint32_t>(downloads_[command].size());
    }
    StoreU32Le(payload, 0, answer);
}

void SimulatedWatch::ServeDownload(std::uint8_t command, std::uint32_t index, std::span<std::uint8_t> payload) const {
    const auto found = downloads_.find(command);
    if (found == downloads_.end()) return;
    const std::vector<std::uint8_t>& data = found->second;
    const std::uint64_t offset = std::uint64_t{index} * payload.size();
    if (offset >= data.size()) return;  // past the end: zero bytes, like the padding of the last block
    const std::size_t count = std::min<std::uint64_t>(payload.size(), data.size() - offset);
    std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(offset), count, payload.begin());
}

void SimulatedWatch::OnBlock(std::uint8_t command, std::uint32_t index, std::span<const std::uint8_t> received,
                             std::span<std::uint8_t> payload) {
    switch (command) {
        case 1:
            payload[4] = content_.firmwareVersion[1];  // minor
            payload[5] = content_.firmwareVersion[0];  // major
            payload[6] = content_.firmwareVersion[2];  // build
            break;
        case 2:
        case 3: {
            // A retry of the block that completed a failed upload fails the same way.
            if (const auto failed = failedUploads_.find(command); failed != failedUploads_.end()) {
                failure_ = failed->second;
                break;
            }
            auto found = uploads_.find(command);
            if (found == uploads_.end()) break;
            Upload& upload = found->second;
            const std::uint64_t offset = std::uint64_t{index} * received.size();
            if (offset >= upload.size) break;
            const std::size_t count = std::min<std::uint64_t>(received.size(), upload.size - offset);
            const bool last = offset + count == upload.size;
            if (upload.size > kMaxUploadBytes) {
                if (last) {
                    failure_ = Error{ErrorKind::Io, "an upload of " + std::to_string(upload.size) +
                                                        " bytes is more than the simulated watch keeps (64 MiB)"};
                    failedUploads_[command] = *failure_;
                    uploads_.erase(found);
                }
                break;
            }
            if (upload.bytes.size() < offset + count) upload.bytes.resize(offset + count);
            std::copy_n(received.begin(), count, upload.bytes.begin() + static_cast<std::ptrdiff_t>(offset));
            if (last) {
                Keep(command == 2 ? kReceivedFirmware : kReceivedCourse, upload.bytes);
                if (failure_) failedUploads_[command] = *failure_;
                uploads_.erase(found);
            }
            break;
        }
        case 4:
        case 5:
        case 6:
        case 7:
        case 19:
        case 21:
            ServeDownload(command, index, payload);
            break;
        case 8:
        case 9: {
            auto found = erasePolls_.find(command);
            if (found == erasePolls_.end()) break;
            const std::span<const std::uint8_t> percents = content_.erasePercents.empty()
                                                               ? std::span<const std::uint8_t>(kErasePercents)
                                                               : std::span<const std::uint8_t>(content_.erasePercents);
            payload[0] = percents[std::min(found->second++, percents.size() - 1)];
            if (payload[0] == 100) FinishErase(command);
            break;
        }
        case 14: {
            std::fill(content_.params.begin(), content_.params.end(), 0);
            std::copy_n(received.begin(), std::min(received.size(), content_.params.size()), content_.params.begin());
            Keep(kReceivedParams, content_.params);
            break;
        }
        case 15:
            std::copy_n(content_.params.begin(), std::min(payload.size(), content_.params.size()), payload.begin());
            break;
        case 200: {
            const auto identity = device::SupportedDeviceTable()[content_.modelIndex].ToBytes();
            std::copy_n(identity.begin(), std::min(payload.size(), identity.size()), payload.begin());
            break;
        }
        default:
            break;
    }
}

void SimulatedWatch::Keep(const char* name, std::span<const std::uint8_t> bytes) {
    if (!onReceived_) return;
    if (Status kept = onReceived_(name, bytes); !kept) failure_ = kept.error();
}

void SimulatedWatch::FinishErase(std::uint8_t command) {
    erasePolls_.erase(command);
    (command == 8 ? content_.plays : content_.gSensorLogs).clear();
}

}  // namespace zomera::sim

// SimulatedWatch: the watch's side of the command protocol, answering each request frame from its content.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/device/command_frame.h"
#include "core/device/commands.h"
#include "core/sim/watch_content.h"

namespace zomera::sim {

// Names of what the watch keeps of what it receives.
constexpr const char* kReceivedFirmware = "firmware.bin";
constexpr const char* kReceivedCourse = "course.bin";
constexpr const char* kReceivedParams = "params.bin";

// Told each time the watch has received a whole file (name as above); a failure to keep it fails that request.
using ReceivedSink = std::function<Status(const std::string& name, std::span<const std::uint8_t> bytes)>;

// Not thread-safe: the transport serialises requests.
class SimulatedWatch {
  public:
    SimulatedWatch(WatchContent content, ReceivedSink onReceived);

    std::size_t ReportLength() const { return content_.reportLength; }
    const WatchContent& Content() const { return content_; }

    // The reply report to one request report, or nothing when the request is not a valid frame (wrong length,
    // marks or checksum), as the watch ignores those.
    std::optional<std::vector<std::uint8_t>> Answer(std::span<const std::uint8_t> request);

    // Why the watch could not keep what the last request completed (the sink failed, or the upload was larger
    // than it keeps); cleared by the call. The transport fails that request with it.
    std::optional<Error> TakeFailure() { return std::exchange(failure_, std::nullopt); }

  private:
    struct Upload {
        std::uint32_t size = 0;
        std::vector<std::uint8_t> bytes;
    };

    void OnOpening(device::Command command, std::uint32_t index, std::uint32_t word0, std::span<std::uint8_t> payload);
    void OnBlock(device::Command command, std::uint32_t index, std::span<const std::uint8_t> received,
                 std::span<std::uint8_t> payload);
    void ServeDownload(device::Command command, std::uint32_t index, std::span<std::uint8_t> payload) const;
    void FinishErase(device::Command command);
    void Keep(const char* name, std::span<const std::uint8_t> bytes);

    WatchContent content_;
    ReceivedSink onReceived_;
    device::CommandFrame frame_;
    std::map<device::Command, Upload> uploads_;                       // the firmware and course updates
    std::map<device::Command, std::vector<std::uint8_t>> downloads_;  // what the last opening request selected
    std::map<device::Command, std::size_t> erasePolls_;               // the two log erases
    std::optional<Error> failure_;
    std::map<device::Command, Error> failedUploads_;  // until the next opening request of that command
};

}  // namespace zomera::sim

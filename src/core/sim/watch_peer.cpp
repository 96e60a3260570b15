// The simulated watch's answers with their faults: a wrong checksum, command or index, a short, late or missing
// reply, or a removal instead of an answer.
#include "core/sim/watch_peer.h"

#include "core/sim/watch_content.h"

#include "core/common/byte_reader.h"
#include "core/device/command_frame.h"

namespace zomera::sim {

using device::CommandFrame;

// The watch is built with a callback into this peer, so each file it receives passes through
// SaveReceived; options_ is declared before watch_, so it is already moved in when the watch is
// built.
WatchPeer::WatchPeer(WatchContent content, SimOptions options)
    : options_(std::move(options)),
      watch_(std::move(content), [this](const std::string& name, std::span<const std::uint8_t> bytes) {
          return SaveReceived(name, bytes);
      }) {}

// The memory copy comes first, and a later file of the same name replaces it; without a
// receivedFolder that copy is all there is, and the status is success.
Status WatchPeer::SaveReceived(const std::string& name, std::span<const std::uint8_t> bytes) {
    received_[name].assign(bytes.begin(), bytes.end());
    if (!options_.receivedFolder) return {};
    return SaveReceivedFile(*options_.receivedFolder, name, bytes);
}

std::optional<std::vector<std::uint8_t>> WatchPeer::Received(const std::string& name) const {
    const auto found = received_.find(name);
    if (found == received_.end()) return std::nullopt;
    return found->second;
}

// Request numbers start at 1 and count every request, including those the watch fails on, so a
// fault table entry names the Nth request as sent.
PeerAnswer WatchPeer::Take(std::span<const std::uint8_t> request) {
    const std::uint64_t number = ++requestCount_;
    if (options_.keepRequests) requests_.emplace_back(request.begin(), request.end());
    auto reply = watch_.Answer(request);
    // A failure to keep a file wins over any fault: the peer then neither answers nor unplugs.
    if (auto failure = watch_.TakeFailure()) return {std::nullopt, false, std::move(failure)};
    const auto fault = FaultFor(options_.faults, number);
    if (fault == FaultKind::Unplug) return {std::nullopt, true};
    // No reply from the watch, or a Timeout fault, gives an empty answer: no reply, no unplug, no
    // failure.
    if (!reply || fault == FaultKind::Timeout) return {};
    return {Shape(std::move(*reply), fault), false};
}

PeerReply WatchPeer::Shape(std::vector<std::uint8_t> reply, std::optional<FaultKind> fault) const {
    const CommandFrame frame(reply.size());
    // The count starts at the full length and the delay at the configured latency; only the fault
    // cases below change them.
    PeerReply shaped{{}, reply.size(), options_.latency};
    // Recomputes the checksum over the altered bytes and stores it high byte then low byte, so the
    // changed command, index or type is the only defect the reader meets; BadCrc deliberately
    // skips this.
    auto reseal = [&] {
        const std::uint16_t crc = frame.Checksum(reply);
        reply[frame.ChecksumHigh()] = static_cast<std::uint8_t>(crc >> 8);
        reply[frame.ChecksumLow()] = static_cast<std::uint8_t>(crc);
    };
    // No fault maps to Timeout, which falls to the default case and leaves the reply as the watch
    // gave it.
    switch (fault.value_or(FaultKind::Timeout)) {
        case FaultKind::Late:
            shaped.delay += options_.lateDelay;
            break;
        case FaultKind::BadCrc:
            // XOR with 0xFF always changes the byte, for example 0x3C becomes 0xC3.
            reply[frame.ChecksumLow()] ^= 0xFF;
            break;
        case FaultKind::BadCommand:
            ++reply[CommandFrame::kCommand];
            reseal();
            break;
        case FaultKind::BadIndex:
            // The block index is read as a little-endian 32-bit value, raised by one and written
            // back, for example 7 becomes 8.
            StoreU32Le(reply, CommandFrame::kBlockIndex, *U32LeAt(reply, CommandFrame::kBlockIndex) + 1);
            reseal();
            break;
        case FaultKind::Short:
            // The bytes keep their full length, but one fewer is sent.
            --shaped.count;
            break;
        case FaultKind::Type2:
            reply[CommandFrame::kFrameType] = 2;
            reseal();
            break;
        default:
            break;
    }
    shaped.bytes = std::move(reply);
    return shaped;
}

}  // namespace zomera::sim

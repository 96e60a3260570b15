// WatchPeer: the simulated watch behind any node: each request answered, shaped by the fault table, and kept.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/sim/sim_faults.h"
#include "core/sim/simulated_watch.h"
#include "core/sim/watch_content.h"

namespace zomera::sim {

struct SimOptions {
    std::chrono::milliseconds latency{0};  // delay of every reply
    // How late a "late" reply comes; just past the link's 3000 ms limit unless a test shortens both.
    std::chrono::milliseconds lateDelay{3500};
    std::vector<SimFault> faults;
    std::optional<std::filesystem::path> receivedFolder;  // where received files are saved; none: memory only
    bool keepRequests = false;                            // keep a copy of every request report, for tests
    std::string path = "/dev/hidraw-sim0";
    // The device lock's name (HidTransport::LockKey): a content folder's absolute path, so two processes that
    // simulate one folder take turns like two on one real watch; none for the demo watch and tests.
    std::optional<std::string> lockKey;
};

// One reply as the watch sends it: `count` of its bytes go out (fewer than its length for a short reply), after
// `delay`.
struct PeerReply {
    std::vector<std::uint8_t> bytes;
    std::size_t count = 0;
    std::chrono::milliseconds delay{0};
};

struct PeerAnswer {
    std::optional<PeerReply> reply;  // none: the watch stays silent
    bool unplug = false;             // the watch is removed instead of answering
    std::optional<Error> failure;    // the watch could not keep what it received; it does not answer
};

// Not thread-safe: whoever carries the reports (the simulated transport, an emulated node) serialises requests.
class WatchPeer {
  public:
    WatchPeer(WatchContent content, SimOptions options);

    // Request reports are Windows-shaped: byte 0 is the report id 0, then the frame; replies likewise.
    PeerAnswer Take(std::span<const std::uint8_t> request);

    std::size_t ReportLength() const { return watch_.ReportLength(); }
    const SimOptions& Options() const { return options_; }
    std::uint64_t RequestCount() const { return requestCount_; }
    const std::vector<std::vector<std::uint8_t>>& Requests() const { return requests_; }
    // The last file of that name the watch received (see the kReceived… names).
    std::optional<std::vector<std::uint8_t>> Received(const std::string& name) const;
    const WatchContent& Content() const { return watch_.Content(); }

  private:
    Status SaveReceived(const std::string& name, std::span<const std::uint8_t> bytes);
    PeerReply Shape(std::vector<std::uint8_t> reply, std::optional<FaultKind> fault) const;

    SimOptions options_;
    SimulatedWatch watch_;
    std::uint64_t requestCount_ = 0;
    std::vector<std::vector<std::uint8_t>> requests_;
    std::map<std::string, std::vector<std::uint8_t>> received_;
};

}  // namespace zomera::sim

// The simulated watch's transport: replies queue with their arrival times; faults shape them; removal is real.
#include "core/sim/sim_transport.h"

#include <algorithm>
#include <deque>

#include "core/common/byte_reader.h"
#include "core/device/command_frame.h"
#include "core/device/device_identity.h"
#include "core/sim/watch_content.h"

namespace zomera::sim {

using Clock = std::chrono::steady_clock;

struct SimTransport::State {
    State(WatchContent content, SimOptions simOptions)
        : options(std::move(simOptions)),
          watch(std::move(content), [this](const std::string& name, std::span<const std::uint8_t> bytes) {
              return SaveReceived(name, bytes);
          }) {}

    struct Reply {
        Clock::time_point arrives;
        std::vector<std::uint8_t> bytes;
        std::size_t count;
    };

    Status SaveReceived(const std::string& name, std::span<const std::uint8_t> bytes) {
        received[name].assign(bytes.begin(), bytes.end());
        if (!options.receivedFolder) return {};
        return SaveReceivedFile(*options.receivedFolder, name, bytes);
    }

    // Removes the watch; returns the callbacks to call once the lock is released.
    std::vector<device::RemovalCallback> UnplugLocked() {
        if (!plugged) return {};
        plugged = false;
        ++generation;
        replies.clear();
        changed.notify_all();
        std::vector<device::RemovalCallback> callbacks;
        for (const auto& [id, callback] : removalWatches) callbacks.push_back(callback);
        return callbacks;
    }

    void Notify(const std::vector<device::RemovalCallback>& callbacks) {
        for (const auto& callback : callbacks) callback(options.path);
    }

    const SimOptions options;
    mutable std::mutex mutex;
    std::condition_variable changed;
    SimulatedWatch watch;
    bool plugged = true;
    std::uint64_t generation = 0;  // bumped by each unplug; a device opened earlier is gone
    std::uint64_t requestCount = 0;
    std::deque<Reply> replies;
    std::vector<std::vector<std::uint8_t>> requests;
    std::map<std::string, std::vector<std::uint8_t>> received;
    std::map<int, device::RemovalCallback> removalWatches;
    int nextWatchId = 0;
};

namespace {

using device::CommandFrame;

class SimDevice : public device::HidDevice {
  public:
    SimDevice(std::shared_ptr<SimTransport::State> state, std::uint64_t generation)
        : state_(std::move(state)), generation_(generation) {}

    Result<device::ReportLengths> Lengths() override {
        const std::size_t length = state_->watch.ReportLength();
        return device::ReportLengths{length, length, 0};
    }

    Status Write(std::span<const std::uint8_t> report, std::chrono::milliseconds) override {
        std::vector<device::RemovalCallback> removed;
        {
            std::lock_guard lock(state_->mutex);
            if (Status usable = UsableLocked(); !usable) return usable;
            const std::uint64_t number = ++state_->requestCount;
            if (state_->options.keepRequests) state_->requests.emplace_back(report.begin(), report.end());
            auto reply = state_->watch.Answer(report);
            // Not Io: the link lets the read decide after an Io write error, and this request has no answer. The
            // watch refusing the block is what the job sees.
            if (auto failure = state_->watch.TakeFailure())
                return Error{ErrorKind::BadReply,
                             "the simulated watch cannot keep what it received: " + failure->detail};
            const auto fault = FaultFor(state_->options.faults, number);
            if (fault == FaultKind::Unplug) {
                removed = state_->UnplugLocked();
            } else if (reply && fault != FaultKind::Timeout) {
                Queue(std::move(*reply), fault);
            }
        }
        state_->Notify(removed);
        return {};
    }

    Result<std::size_t> Read(std::span<std::uint8_t> report, std::chrono::milliseconds limit) override {
        const auto deadline = Clock::now() + limit;
        std::unique_lock lock(state_->mutex);
        for (;;) {
            if (Status usable = UsableLocked(); !usable) return usable.error();
            const auto now = Clock::now();
            auto next = std::min_element(state_->replies.begin(), state_->replies.end(),
                                         [](const auto& a, const auto& b) { return a.arrives < b.arrives; });
            if (next != state_->replies.end() && next->arrives <= now) {
                const std::size_t count = std::min(next->count, report.size());
                std::copy_n(next->bytes.begin(), count, report.begin());
                state_->replies.erase(next);
                return count;
            }
            if (now >= deadline) return Error{ErrorKind::Timeout, "no reply within the time limit"};
            const auto wake = next != state_->replies.end() ? std::min(deadline, next->arrives) : deadline;
            state_->changed.wait_until(lock, wake);
        }
    }

    void DiscardQueuedInput() override {
        std::lock_guard lock(state_->mutex);
        const auto now = Clock::now();
        std::erase_if(state_->replies, [&](const auto& reply) { return reply.arrives <= now; });
    }

    void Cancel() override {
        std::lock_guard lock(state_->mutex);
        cancelled_ = true;
        state_->changed.notify_all();
    }

  private:
    Status UsableLocked() const {
        if (cancelled_) return Error{ErrorKind::Cancelled, "transfer cancelled"};
        if (!state_->plugged || state_->generation != generation_)
            return Error{ErrorKind::Removed, "the watch was removed"};
        return {};
    }

    void Queue(std::vector<std::uint8_t> reply, std::optional<FaultKind> fault) {
        const CommandFrame frame(reply.size());
        std::size_t count = reply.size();
        auto arrives = Clock::now() + state_->options.latency;
        auto reseal = [&] {
            const std::uint16_t crc = frame.Checksum(reply);
            reply[frame.ChecksumHigh()] = static_cast<std::uint8_t>(crc >> 8);
            reply[frame.ChecksumLow()] = static_cast<std::uint8_t>(crc);
        };
        switch (fault.value_or(FaultKind::Timeout)) {
            case FaultKind::Late:
                arrives += state_->options.lateDelay;
                break;
            case FaultKind::BadCrc:
                reply[frame.ChecksumLow()] ^= 0xFF;
                break;
            case FaultKind::BadCommand:
                ++reply[CommandFrame::kCommand];
                reseal();
                break;
            case FaultKind::BadIndex:
                StoreU32Le(reply, CommandFrame::kBlockIndex, *U32LeAt(reply, CommandFrame::kBlockIndex) + 1);
                reseal();
                break;
            case FaultKind::Short:
                --count;
                break;
            case FaultKind::Type2:
                reply[CommandFrame::kFrameType] = 2;
                reseal();
                break;
            default:
                break;
        }
        state_->replies.push_back({arrives, std::move(reply), count});
        state_->changed.notify_all();
    }

    std::shared_ptr<SimTransport::State> state_;
    const std::uint64_t generation_;
    bool cancelled_ = false;  // guarded by state_->mutex
};

class SimRemovalWatch : public device::RemovalWatch {
  public:
    SimRemovalWatch(std::shared_ptr<SimTransport::State> state, int id) : state_(std::move(state)), id_(id) {}
    ~SimRemovalWatch() override {
        std::lock_guard lock(state_->mutex);
        state_->removalWatches.erase(id_);
    }

  private:
    std::shared_ptr<SimTransport::State> state_;
    int id_;
};

}  // namespace

SimTransport::SimTransport(WatchContent content, SimOptions options)
    : state_(std::make_shared<State>(std::move(content), std::move(options))) {}

SimTransport::~SimTransport() = default;

std::vector<device::HidInterfaceInfo> SimTransport::Enumerate() {
    std::lock_guard lock(state_->mutex);
    if (!state_->plugged) return {};
    const auto& row = device::SupportedDeviceTable()[state_->watch.Content().modelIndex];
    return {device::HidInterfaceInfo{state_->options.path,
                                     device::HidAttributes{row.vendorId, row.productId, row.version}, 0xFF00, 0x0001}};
}

Result<std::unique_ptr<device::HidDevice>> SimTransport::Open(const std::string& path) {
    std::lock_guard lock(state_->mutex);
    if (!state_->plugged || path != state_->options.path) return Error{ErrorKind::Removed, "no such device " + path};
    return std::unique_ptr<device::HidDevice>(std::make_unique<SimDevice>(state_, state_->generation));
}

Result<std::vector<std::uint8_t>> SimTransport::ReportDescriptor(const std::string& path) {
    std::lock_guard lock(state_->mutex);
    if (!state_->plugged || path != state_->options.path) return Error{ErrorKind::Removed, "no such device " + path};
    // One vendor-defined collection with an input and an output report of L − 1 data bytes.
    const std::size_t count = state_->watch.ReportLength() - 1;
    const auto low = static_cast<std::uint8_t>(count), high = static_cast<std::uint8_t>(count >> 8);
    return std::vector<std::uint8_t>{0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x75, 0x08, 0x96, low,
                                     high, 0x09, 0x01, 0x81, 0x02, 0x09, 0x01, 0x91, 0x02, 0xC0};
}

std::unique_ptr<device::RemovalWatch> SimTransport::WatchRemovals(device::RemovalCallback onRemoved) {
    std::lock_guard lock(state_->mutex);
    const int id = state_->nextWatchId++;
    state_->removalWatches[id] = std::move(onRemoved);
    return std::make_unique<SimRemovalWatch>(state_, id);
}

void SimTransport::Plug() {
    std::lock_guard lock(state_->mutex);
    state_->plugged = true;
}

void SimTransport::Unplug(bool notify) {
    std::vector<device::RemovalCallback> removed;
    {
        std::lock_guard lock(state_->mutex);
        removed = state_->UnplugLocked();
    }
    if (notify) state_->Notify(removed);
}

bool SimTransport::IsPlugged() const {
    std::lock_guard lock(state_->mutex);
    return state_->plugged;
}

std::uint64_t SimTransport::RequestCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->requestCount;
}

std::vector<std::vector<std::uint8_t>> SimTransport::Requests() const {
    std::lock_guard lock(state_->mutex);
    return state_->requests;
}

std::optional<std::vector<std::uint8_t>> SimTransport::Received(const std::string& name) const {
    std::lock_guard lock(state_->mutex);
    const auto found = state_->received.find(name);
    if (found == state_->received.end()) return std::nullopt;
    return found->second;
}

WatchContent SimTransport::Content() const {
    std::lock_guard lock(state_->mutex);
    return state_->watch.Content();
}

}  // namespace zomera::sim

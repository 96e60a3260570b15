// The simulated watch's transport: replies queue with their arrival times; removal is real.
#include "core/sim/sim_transport.h"

#include <algorithm>
#include <deque>

#include "core/device/device_identity.h"
#include "core/sim/watch_content.h"

namespace zomera::sim {

using Clock = std::chrono::steady_clock;

// Shared by the transport, each device it opens and each removal watch, and every field is guarded
// by `mutex`. `changed` wakes Read when a reply is queued, the watch is unplugged or a device is
// cancelled.
struct SimTransport::State {
    State(WatchContent content, SimOptions simOptions) : peer(std::move(content), std::move(simOptions)) {}

    // `arrives` is when the reply becomes readable, and `count` is how many bytes of `bytes` a
    // Read hands over.
    struct Reply {
        Clock::time_point arrives;
        std::vector<std::uint8_t> bytes;
        std::size_t count;
    };

    // Removes the watch; returns the callbacks to call once the lock is released.
    std::vector<device::RemovalCallback> UnplugLocked() {
        // A second unplug is a no-op that returns no callbacks, so observers hear one removal per
        // unplug.
        if (!plugged) return {};
        plugged = false;
        // Bumping generation disables every device opened earlier, even after a later Plug.
        // Clearing replies drops answers still in flight.
        ++generation;
        replies.clear();
        changed.notify_all();
        std::vector<device::RemovalCallback> callbacks;
        // The callbacks are copied out, not called here, because the caller holds the
        // non-recursive mutex. A callback that reached the transport, for instance by destroying
        // its SimRemovalWatch, would lock that mutex again.
        for (const auto& [id, callback] : removalWatches) callbacks.push_back(callback);
        return callbacks;
    }

    void Notify(const std::vector<device::RemovalCallback>& callbacks) {
        for (const auto& callback : callbacks) callback(peer.Options().path);
    }

    mutable std::mutex mutex;
    std::condition_variable changed;
    WatchPeer peer;
    bool plugged = true;
    std::uint64_t generation = 0;  // bumped by each unplug; a device opened earlier is gone
    std::deque<Reply> replies;
    std::map<int, device::RemovalCallback> removalWatches;
    int nextWatchId = 0;
};

namespace {

// A handle bound to the generation it was opened in. It stops reaching the peer after any unplug,
// and once cancelled it stays disabled.
class SimDevice : public device::HidDevice {
  public:
    SimDevice(std::shared_ptr<SimTransport::State> state, std::uint64_t generation)
        : state_(std::move(state)), generation_(generation) {}

    Result<device::ReportLengths> Lengths() override {
        const std::size_t length = state_->peer.ReportLength();
        return device::ReportLengths{length, length, 0};
    }

    // The time limit is ignored. The write completes at once and the peer's answer is queued with
    // its delay, so timing faults show up only in Read.
    Status Write(std::span<const std::uint8_t> report, std::chrono::milliseconds) override {
        std::vector<device::RemovalCallback> removed;
        {
            std::lock_guard lock(state_->mutex);
            if (Status usable = UsableLocked(); !usable) return usable;
            auto answer = state_->peer.Take(report);
            // Not Io: the link lets the read decide after an Io write error, and this request has no answer. The
            // watch refusing the block is what the job sees.
            if (answer.failure)
                return Error{ErrorKind::BadReply,
                             "the simulated watch cannot keep what it received: " + answer.failure->detail};
            // An unplug fault removes the watch and queues no reply. The callbacks run after the
            // lock scope ends.
            if (answer.unplug) {
                removed = state_->UnplugLocked();
            } else if (answer.reply) {
                auto& reply = *answer.reply;
                // The arrival time is now plus the peer's delay. For example, a 300 ms delay makes
                // the reply readable 300 ms after this write.
                state_->replies.push_back({Clock::now() + reply.delay, std::move(reply.bytes), reply.count});
                state_->changed.notify_all();
            }
        }
        state_->Notify(removed);
        return {};
    }

    // Loops until a reply has arrived, the deadline passes or the device becomes unusable. The
    // loop also absorbs spurious wakeups.
    Result<std::size_t> Read(std::span<std::uint8_t> report, std::chrono::milliseconds limit) override {
        const auto deadline = Clock::now() + limit;
        std::unique_lock lock(state_->mutex);
        for (;;) {
            if (Status usable = UsableLocked(); !usable) return usable.error();
            const auto now = Clock::now();
            // Replies are chosen by earliest arrival rather than queue order, because delays
            // differ and a delayed reply can be overtaken by a later, prompt one.
            auto next = std::min_element(state_->replies.begin(), state_->replies.end(),
                                         [](const auto& a, const auto& b) { return a.arrives < b.arrives; });
            if (next != state_->replies.end() && next->arrives <= now) {
                // Copies at most the buffer size and returns the copied count. The rest of a
                // longer reply is lost.
                const std::size_t count = std::min(next->count, report.size());
                std::copy_n(next->bytes.begin(), count, report.begin());
                state_->replies.erase(next);
                return count;
            }
            if (now >= deadline) return Error{ErrorKind::Timeout, "no reply within the time limit"};
            // Sleeps until the earlier of the deadline and the next arrival. notify_all from
            // Write, an unplug or Cancel cuts the wait short.
            const auto wake = next != state_->replies.end() ? std::min(deadline, next->arrives) : deadline;
            state_->changed.wait_until(lock, wake);
        }
    }

    // Only replies that have already arrived are dropped. One still in flight stays queued and can
    // be read afterwards.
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
    // Cancellation is reported before removal when both apply.
    Status UsableLocked() const {
        if (cancelled_) return Error{ErrorKind::Cancelled, "transfer cancelled"};
        if (!state_->plugged || state_->generation != generation_)
            return Error{ErrorKind::Removed, "the watch was removed"};
        return {};
    }

    std::shared_ptr<SimTransport::State> state_;
    const std::uint64_t generation_;
    bool cancelled_ = false;  // guarded by state_->mutex
};

// The callback stays registered for as long as this object lives, and destruction unregisters it
// by id under the mutex.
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
    : lockKey_(options.lockKey), state_(std::make_shared<State>(std::move(content), std::move(options))) {}

SimTransport::~SimTransport() = default;

std::vector<device::HidInterfaceInfo> SimTransport::Enumerate() {
    std::lock_guard lock(state_->mutex);
    if (!state_->plugged) return {};
    // The identity comes from the supported-device row at the content's model index. One
    // vendor-page interface is listed while plugged, and none otherwise.
    const auto& row = device::SupportedDeviceTable()[state_->peer.Content().modelIndex];
    return {device::HidInterfaceInfo{state_->peer.Options().path,
                                     device::HidAttributes{row.vendorId, row.productId, row.version}, 0xFF00, 0x0001}};
}

Result<std::unique_ptr<device::HidDevice>> SimTransport::Open(const std::string& path) {
    std::lock_guard lock(state_->mutex);
    if (!state_->plugged || path != state_->peer.Options().path)
        return Error{ErrorKind::Removed, "no such device " + path};
    // The device records the current generation, so it stops working at the next unplug.
    return std::unique_ptr<device::HidDevice>(std::make_unique<SimDevice>(state_, state_->generation));
}

Result<std::vector<std::uint8_t>> SimTransport::ReportDescriptor(const std::string& path) {
    std::lock_guard lock(state_->mutex);
    if (!state_->plugged || path != state_->peer.Options().path)
        return Error{ErrorKind::Removed, "no such device " + path};
    // One vendor-defined collection with an input and an output report of L − 1 data bytes.
    const std::size_t count = state_->peer.ReportLength() - 1;
    // The count goes in as two little-endian bytes: a report length of 65 gives 64, so low is 0x40
    // and high is 0x00.
    const auto low = static_cast<std::uint8_t>(count), high = static_cast<std::uint8_t>(count >> 8);
    return std::vector<std::uint8_t>{0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x75, 0x08, 0x96, low,
                                     high, 0x09, 0x01, 0x81, 0x02, 0x09, 0x01, 0x91, 0x02, 0xC0};
}

std::unique_ptr<device::RemovalWatch> SimTransport::WatchRemovals(device::RemovalCallback onRemoved) {
    std::lock_guard lock(state_->mutex);
    // Ids only grow, so a later watch never reuses an erased id.
    const int id = state_->nextWatchId++;
    state_->removalWatches[id] = std::move(onRemoved);
    return std::make_unique<SimRemovalWatch>(state_, id);
}

// The generation is not reset, so devices opened before the unplug stay removed and a new Open is
// needed.
void SimTransport::Plug() {
    std::lock_guard lock(state_->mutex);
    state_->plugged = true;
}

// With notify false the watch is removed silently: the callbacks are collected and then dropped.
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
    return state_->peer.RequestCount();
}

// Counts only replies whose arrival time has passed, so delayed replies still pending are left
// out.
std::size_t SimTransport::ArrivedReplies() const {
    std::lock_guard lock(state_->mutex);
    const auto now = Clock::now();
    return static_cast<std::size_t>(
        std::count_if(state_->replies.begin(), state_->replies.end(), [&](const auto& r) { return r.arrives <= now; }));
}

// The list is copied out while the lock is held.
std::vector<std::vector<std::uint8_t>> SimTransport::Requests() const {
    std::lock_guard lock(state_->mutex);
    return state_->peer.Requests();
}

std::optional<std::vector<std::uint8_t>> SimTransport::Received(const std::string& name) const {
    std::lock_guard lock(state_->mutex);
    return state_->peer.Received(name);
}

WatchContent SimTransport::Content() const {
    std::lock_guard lock(state_->mutex);
    return state_->peer.Content();
}

}  // namespace zomera::sim

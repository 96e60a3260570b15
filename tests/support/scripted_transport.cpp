// The scripted transport: replies come from a simulated watch per interface, with a test's edits.
#include "support/scripted_transport.h"

#include <deque>

#include "core/device/device_identity.h"

namespace zomera::test {

// One opened interface. Each Write is answered at once by this device's own SimulatedWatch, built
// from the script's content, and the reply waits in a queue for Read. script_ refers into the
// transport's interfaces_, so the transport must outlive every device it opened.
class ScriptedDevice : public device::HidDevice {
  public:
    ScriptedDevice(ScriptedTransport& owner, const ScriptedInterface& script)
        : owner_(owner), script_(script), watch_(script.content, nullptr) {}

    Result<device::ReportLengths> Lengths() override {
        // A script without lengths stands for an interface whose capabilities cannot be read.
        if (!script_.lengths) return Error{ErrorKind::Io, "capabilities unreadable"};
        return *script_.lengths;
    }

    Status Write(std::span<const std::uint8_t> report, std::chrono::milliseconds) override {
        {
            std::lock_guard lock(owner_.mutex_);
            // Byte 3 of the report is recorded as the command code, or -1 for a report of three
            // bytes or fewer; it is taken under the transport's mutex so Commands can read from
            // another thread.
            owner_.commands_.push_back(report.size() > 3 ? report[3] : -1);
        }
        // A request the watch does not answer queues nothing, so the next Read times out; Write
        // itself reports success either way.
        auto reply = watch_.Answer(report);
        if (reply) {
            // The edit is made before queueing, so Read returns the edited bytes.
            if (script_.editReply) script_.editReply(*reply);
            replies_.push_back(std::move(*reply));
        }
        return {};
    }

    Result<std::size_t> Read(std::span<std::uint8_t> report, std::chrono::milliseconds) override {
        // An empty queue reports Timeout at once, without waiting out the given time.
        if (replies_.empty()) return Error{ErrorKind::Timeout, "no reply"};
        const auto reply = std::move(replies_.front());
        replies_.pop_front();
        // A reply longer than the buffer is cut short, and the count returned is the number of
        // bytes copied.
        const std::size_t count = std::min(reply.size(), report.size());
        std::copy_n(reply.begin(), count, report.begin());
        return count;
    }

    void DiscardQueuedInput() override { replies_.clear(); }
    void Cancel() override {}

  private:
    ScriptedTransport& owner_;
    const ScriptedInterface& script_;
    sim::SimulatedWatch watch_;
    std::deque<std::vector<std::uint8_t>> replies_;
};

std::vector<device::HidInterfaceInfo> ScriptedTransport::Enumerate() {
    std::lock_guard lock(mutex_);
    ++enumerations_;
    std::vector<device::HidInterfaceInfo> infos;
    for (const auto& each : interfaces_) infos.push_back(each.info);
    return infos;
}

Result<std::unique_ptr<device::HidDevice>> ScriptedTransport::Open(const std::string& path) {
    std::lock_guard lock(mutex_);
    // The first interface with a matching path is used, and it is recorded before the openable
    // check, so Opened lists refused attempts too.
    for (const auto& each : interfaces_) {
        if (each.info.path != path) continue;
        opened_.push_back(path);
        if (!each.openable) return Error{ErrorKind::Permission, "permission denied"};
        return std::unique_ptr<device::HidDevice>(std::make_unique<ScriptedDevice>(*this, each));
    }
    return Error{ErrorKind::Removed, "no such device"};
}

// The callback is dropped, so this transport never reports a removal.
std::unique_ptr<device::RemovalWatch> ScriptedTransport::WatchRemovals(device::RemovalCallback) {
    return std::make_unique<device::RemovalWatch>();
}

int ScriptedTransport::Enumerations() const {
    std::lock_guard lock(mutex_);
    return enumerations_;
}

std::vector<std::string> ScriptedTransport::Opened() const {
    std::lock_guard lock(mutex_);
    return opened_;
}

std::vector<int> ScriptedTransport::Commands() const {
    std::lock_guard lock(mutex_);
    return commands_;
}

ScriptedInterface SupportedInterface(const std::string& path, int modelIndex, std::size_t reportLength) {
    // modelIndex must be a valid row of the supported-device table, since it is used to index the
    // table directly.
    const auto& row = device::SupportedDeviceTable()[modelIndex];
    ScriptedInterface script;
    script.info = {path, device::HidAttributes{row.vendorId, row.productId, row.version}, 0xFF00, 1};
    // Input and output reports both get reportLength bytes, and the third length is zero.
    script.lengths = device::ReportLengths{reportLength, reportLength, 0};
    script.content.modelIndex = modelIndex;
    script.content.reportLength = reportLength;
    return script;
}

}  // namespace zomera::test

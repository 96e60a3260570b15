// ScriptedTransport: a HidTransport whose interfaces a test lays out (attributes, lengths, openability, answers),
// for connection cases the simulated watch alone cannot show.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/device/hid_transport.h"
#include "core/sim/simulated_watch.h"

namespace zomera::test {

struct ScriptedInterface {
    device::HidInterfaceInfo info;
    bool openable = true;
    std::optional<device::ReportLengths> lengths;  // nullopt: the lengths cannot be read
    sim::WatchContent content;                     // what it answers, as the simulated watch would
    // Rewrites a reply before it is returned, e.g. to change the identity record.
    std::function<void(std::vector<std::uint8_t>& reply)> editReply;
};

class ScriptedTransport : public device::HidTransport {
  public:
    explicit ScriptedTransport(std::vector<ScriptedInterface> interfaces) : interfaces_(std::move(interfaces)) {}

    std::vector<device::HidInterfaceInfo> Enumerate() override;
    Result<std::unique_ptr<device::HidDevice>> Open(const std::string& path) override;
    Result<std::vector<std::uint8_t>> ReportDescriptor(const std::string&) override {
        return Error{ErrorKind::Io, "no descriptor"};
    }
    std::unique_ptr<device::RemovalWatch> WatchRemovals(device::RemovalCallback) override;

    int Enumerations() const;
    std::vector<std::string> Opened() const;
    // Command codes of every request any device received, in order.
    std::vector<int> Commands() const;

  private:
    friend class ScriptedDevice;
    mutable std::mutex mutex_;
    std::vector<ScriptedInterface> interfaces_;
    int enumerations_ = 0;
    std::vector<std::string> opened_;
    std::vector<int> commands_;
};

// A supported interface at `path` for table row `modelIndex`, with reports of `reportLength` bytes.
ScriptedInterface SupportedInterface(const std::string& path, int modelIndex, std::size_t reportLength = 525);

}  // namespace zomera::test

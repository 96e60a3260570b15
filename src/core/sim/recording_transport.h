// RecordingTransport and ReplayTransport: a session with a watch written down as text, and played back.
//
// One line per event: "interface PATH VID PID VERSION USAGEPAGE USAGE" (hex), "open PATH ok|KIND",
// "lengths IN OUT FEATURE", "write HEX ok|KIND", "read HEX" or "read - KIND". The exchanges are kept in order;
// a replay answers them in the same order and fails at the first request that differs.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>

#include "core/device/hid_transport.h"

namespace zomera::device {

class RecordingTransport : public HidTransport {
  public:
    // Records what passes through `inner` into `log` (created or truncated).
    static Result<std::unique_ptr<RecordingTransport>> Create(std::unique_ptr<HidTransport> inner,
                                                              const std::filesystem::path& log);

    std::vector<HidInterfaceInfo> Enumerate() override;
    Result<std::unique_ptr<HidDevice>> Open(const std::string& path) override;
    Result<std::vector<std::uint8_t>> ReportDescriptor(const std::string& path) override;
    std::unique_ptr<RemovalWatch> WatchRemovals(RemovalCallback onRemoved) override;
    bool IsPresent(const std::string& path) override { return inner_->IsPresent(path); }

    // Writes one line (thread-safe), flushed at once so a crash keeps what came before.
    void Log(const std::string& line);

  private:
    RecordingTransport(std::unique_ptr<HidTransport> inner, std::ofstream log);

    std::unique_ptr<HidTransport> inner_;
    std::mutex mutex_;
    std::ofstream log_;
    std::vector<std::string> seenInterfaces_;
};

class ReplayTransport : public HidTransport {
  public:
    static Result<std::unique_ptr<ReplayTransport>> Load(const std::filesystem::path& log);

    std::vector<HidInterfaceInfo> Enumerate() override;
    Result<std::unique_ptr<HidDevice>> Open(const std::string& path) override;
    Result<std::vector<std::uint8_t>> ReportDescriptor(const std::string& path) override;
    std::unique_ptr<RemovalWatch> WatchRemovals(RemovalCallback onRemoved) override;

    struct Script;  // the parsed log, shared with the replayed device

  private:
    explicit ReplayTransport(std::shared_ptr<Script> script) : script_(std::move(script)) {}
    std::shared_ptr<Script> script_;
};

}  // namespace zomera::device

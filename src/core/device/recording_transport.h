// RecordingTransport and ReplayTransport: a session with a watch written down as text, and played back.
//
// One line per event: "interface PATH VID PID VERSION USAGEPAGE USAGE" (hex), "open PATH ok|KIND",
// "lengths IN OUT FEATURE", "write HEX ok|KIND", "read HEX" or "read - KIND". The exchanges are kept in order;
// a replay answers them in the same order and fails at the first request that differs.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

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
    std::optional<std::string> LockKey(const std::string& path) override { return inner_->LockKey(path); }

    // Writes one line (thread-safe) straight to the file, so a crash keeps what came before. A recording that
    // cannot be written whole is useless as a fixture: the first failure is kept, returned by this and every later
    // call, and fails the exchange being recorded (and every later open), so the run fails with it.
    Status Log(const std::string& line);
    std::optional<Error> Failure() const;

    ~RecordingTransport() override;

  private:
    RecordingTransport(std::unique_ptr<HidTransport> inner, int descriptor, std::filesystem::path path);

    std::unique_ptr<HidTransport> inner_;
    mutable std::mutex mutex_;
    int descriptor_;
    std::filesystem::path path_;
    std::optional<Error> failure_;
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

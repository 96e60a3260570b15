// OutputSink: where the file writers (CSV lines, SVG, GPX and KML documents, the test dump) send their bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/common/result.h"

namespace zomera {

// A closed output refuses every further write, so once a writer has closed it after a failure nothing more
// reaches the file. Whether a failed write closes the output is the writer's rule. An output may keep bytes
// before passing them on (OutputFile does), so a failure can show on a later write than the one whose bytes
// were lost, and at the latest in Flush or when the output is put in place.
class OutputSink {
  public:
    virtual ~OutputSink() = default;

    // Takes the bytes; false when the output is closed or they cannot be kept.
    bool Write(std::string_view bytes) { return open_ && WriteBytes(bytes); }
    // Passes on every byte taken so far; the failure of this or any earlier write, with its cause.
    virtual Status Flush() { return {}; }
    // Why bytes could not be kept, when the output knows (a full disk, naming the file); nothing otherwise.
    virtual std::optional<Error> Failure() const { return std::nullopt; }
    bool IsOpen() const { return open_; }
    void Close() {
        if (!open_) return;
        open_ = false;
        Release();
    }

  protected:
    OutputSink() = default;
    OutputSink(const OutputSink&) = delete;
    OutputSink& operator=(const OutputSink&) = delete;
    virtual bool WriteBytes(std::string_view bytes) = 0;
    virtual void Release() {}

  private:
    bool open_ = true;
};

// Why a write to `output` failed: the output's own reason when it knows one, otherwise an I/O error saying `what`.
inline Error WriteFailure(const OutputSink& output, std::string what) {
    if (auto failure = output.Failure()) return *std::move(failure);
    return Error{ErrorKind::Io, std::move(what)};
}

// Takes every byte and keeps none: for callers that want what a writer reads, not what it writes.
class DiscardingSink final : public OutputSink {
  private:
    bool WriteBytes(std::string_view) override { return true; }
};

}  // namespace zomera

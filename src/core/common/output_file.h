// OutputSink: where the CSV writers send their lines, one write call per line, with failures reported.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "core/common/atomic_file.h"
#include "core/common/result.h"

namespace zomera {

// A sink for finished lines. A closed output refuses every further write, so once a writer has closed it
// after a failure nothing more reaches the file. Whether a failed write closes the output is the writer's rule.
class OutputSink {
  public:
    virtual ~OutputSink() = default;

    // Sends the bytes with one write; false when the output is closed or the write fails.
    bool Write(std::string_view bytes);
    bool IsOpen() const { return open_; }
    void Close();

  protected:
    OutputSink() = default;
    virtual bool WriteBytes(std::string_view bytes) = 0;
    virtual void Release() {}

  private:
    bool open_ = true;
};

// A file written under a temporary name and put in place when closed: Close (or the destructor) renames it over
// the target when every write succeeded, and removes it otherwise, so a failed or interrupted run leaves the old
// file as it was and never a fragment.
class OutputFile final : public OutputSink {
  public:
    static Result<std::unique_ptr<OutputFile>> Create(const std::filesystem::path& path);
    ~OutputFile() override;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Closes and puts the file in place (unless a write failed); the reason when it did not get there.
    Status Finish();
    // Closes without putting the file in place: the old file stays as it was (a run that failed part-way).
    void Discard();
    // Why the file did not reach its place, once closed; nothing when it did.
    const std::optional<Error>& Failure() const { return failure_; }

  private:
    explicit OutputFile(AtomicFile file) : file_(std::move(file)) {}
    bool WriteBytes(std::string_view bytes) override;
    void Release() override;

    AtomicFile file_;
    std::optional<Error> failure_;
    bool discard_ = false;
};

// Takes every line and keeps none: for callers that want what a writer reads, not what it writes.
class DiscardingSink final : public OutputSink {
  private:
    bool WriteBytes(std::string_view) override { return true; }
};

}  // namespace zomera

// OutputFile: every file the tool writes (CSV, SVG, GPX, KML, the test dump), buffered and put in place whole.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/common/atomic_file.h"
#include "core/common/output_sink.h"
#include "core/common/result.h"

namespace zomera {

// Written under a temporary name (AtomicFile) and put in place when closed: Finish (or Close, or the destructor)
// renames it over the target when every write succeeded, and removes it otherwise, so a failed or interrupted
// run leaves the old file as it was and never a fragment. Bytes are collected and sent with one write call per
// kBufferBytes, so a failed write shows on a later Write, in Flush or in Finish: whoever writes a file calls
// Finish (or Close and Failure), since the destructor cannot report.
class OutputFile final : public OutputSink {
  public:
    static constexpr std::size_t kBufferBytes = 64 * 1024;

    static Result<std::unique_ptr<OutputFile>> Create(const std::filesystem::path& path);
    ~OutputFile() override;

    Status Flush() override;
    // Closes and puts the file in place (unless a write failed); the reason, with its cause, when it did not
    // get there.
    Status Finish();
    // Closes without putting the file in place: the old file stays as it was (a run that failed part-way).
    void Discard();
    // The first failed write, or once closed why the file did not reach its place; nothing when all went well.
    std::optional<Error> Failure() const override;

  private:
    explicit OutputFile(AtomicFile file);
    bool WriteBytes(std::string_view bytes) override;
    void Release() override;
    bool SendBuffer();

    AtomicFile file_;
    std::string buffer_;
    std::optional<Error> failure_;
    bool discard_ = false;
};

}  // namespace zomera

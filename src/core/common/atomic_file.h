// AtomicFile: a file written under a temporary name in its folder and renamed over the target only when complete.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

#include "core/common/result.h"

namespace zomera {

// Until Commit, the target (if any) is untouched; a failure, a Discard or the destructor removes the temporary
// file, so the folder holds either the old file or the whole new one. Rename replaces a symbolic link at the
// target rather than writing through it. A process ended by a signal leaves no temporary file when the signal is
// handled through RemovePendingFiles.
class AtomicFile {
  public:
    // A target that is a symbolic link is written where the link leads (a person's own link to their file); with
    // `replaceLinks` the link itself is replaced, for folders whose content must not lead outside them.
    static Result<AtomicFile> Create(const std::filesystem::path& target, bool replaceLinks = false);
    AtomicFile(AtomicFile&& other) noexcept;
    AtomicFile& operator=(AtomicFile&&) = delete;
    AtomicFile(const AtomicFile&) = delete;
    ~AtomicFile();

    // Appends the bytes (retrying short writes); false once any write has failed, and the failure is kept.
    bool Write(std::span<const std::uint8_t> bytes);
    bool Write(std::string_view text);
    // The first write error, kept until Commit or Discard.
    const std::optional<Error>& Failure() const { return failed_; }

    // Flushes, closes and renames over the target; the first write error, if any, instead.
    Status Commit();
    void Discard();

    const std::filesystem::path& target() const { return target_; }

  private:
    AtomicFile(std::filesystem::path target, std::filesystem::path temporary, int descriptor, int slot);

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    int descriptor_ = -1;
    int slot_ = -1;  // this file's place in the process's list of pending temporary files
    std::optional<Error> failed_;
};

// Writes a whole file atomically.
Status WriteFileAtomically(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                           bool replaceLinks = false);

// Removes every pending temporary file; async-signal-safe, for a handler that is about to end the process.
void RemovePendingFiles() noexcept;

}  // namespace zomera

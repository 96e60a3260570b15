// FileLock: one holder at a time of a file the program keeps, across processes (the window and a terminal, two
// syncs).
#pragma once

#include <filesystem>

#include "core/common/result.h"

namespace zomera {

// An exclusive flock on `file` (made, with its folder, when missing), held until destroyed. Acquire blocks while
// another process holds it; the kernel drops it when a process ends, so a crash never leaves it held.
class FileLock {
  public:
    static Result<FileLock> Acquire(const std::filesystem::path& file);
    ~FileLock();
    FileLock(FileLock&& other) noexcept : descriptor_(other.descriptor_) { other.descriptor_ = -1; }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    FileLock& operator=(FileLock&&) = delete;

  private:
    explicit FileLock(int descriptor) : descriptor_(descriptor) {}

    int descriptor_ = -1;
};

}  // namespace zomera

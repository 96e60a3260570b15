// LibraryLock: one writer at a time in the round library, across processes (the window and a terminal).
#pragma once

#include <filesystem>

#include "core/common/result.h"

namespace zomera::rounds {

// An exclusive flock on root/.lock, held until destroyed. Acquire blocks while another process holds it.
class LibraryLock {
  public:
    static Result<LibraryLock> Acquire(const std::filesystem::path& root);
    ~LibraryLock();
    LibraryLock(LibraryLock&& other) noexcept : descriptor_(other.descriptor_) { other.descriptor_ = -1; }
    LibraryLock(const LibraryLock&) = delete;
    LibraryLock& operator=(const LibraryLock&) = delete;
    LibraryLock& operator=(LibraryLock&&) = delete;

  private:
    explicit LibraryLock(int descriptor) : descriptor_(descriptor) {}

    int descriptor_ = -1;
};

}  // namespace zomera::rounds

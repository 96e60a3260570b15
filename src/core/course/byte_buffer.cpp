// The huge page mappings of large ByteBuffers.
#include "core/course/byte_buffer.h"

#include <sys/mman.h>

#include <cstdint>

namespace zomera::course {
namespace {

std::size_t WholeHugePages(std::size_t bytes) {
    return (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
}

}  // namespace

void* MapHugePages(std::size_t bytes) {
    const std::size_t length = WholeHugePages(bytes);
    // Mapped one huge page longer, then trimmed at both ends to a huge page boundary: mmap only promises 4 KiB.
    void* mapped = mmap(nullptr, length + kHugePageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = WholeHugePages(start);
    if (aligned > start) munmap(mapped, aligned - start);
    munmap(reinterpret_cast<void*>(aligned + length), start + kHugePageBytes - aligned);
    madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

void UnmapHugePages(void* pages, std::size_t bytes) {
    munmap(pages, WholeHugePages(bytes));
}

}  // namespace zomera::course

// ByteBuffer: the byte vector of the course file and of the image, grown without zero-filling and, when large,
// kept in huge pages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace zomera::course {

// Buffers from this size on are mapped in whole 2 MiB huge pages of their own (where the kernel offers them), so
// a 10 MiB file costs five page faults instead of 2,560, and as few page table entries to tear down at the end.
constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

// Maps `bytes` rounded up to whole huge pages at a huge page boundary and asks the kernel for huge pages there
// (it falls back to small pages when it has none). Throws std::bad_alloc when the mapping fails.
void* MapHugePages(std::size_t bytes);
void UnmapHugePages(void* pages, std::size_t bytes);

// Default-initialises what a vector grows by, so resize() leaves new bytes as the memory holds them. The file
// buffer is filled at once by its read and the image by its build; zero-filling them first would touch every
// page and cost one more pass over memory for nothing.
template <class T>
struct BufferAllocator {
    using value_type = T;

    BufferAllocator() = default;
    template <class U>
    BufferAllocator(const BufferAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) {
        const std::size_t bytes = count * sizeof(T);
        return static_cast<T*>(bytes < kHugePageBytes ? ::operator new(bytes) : MapHugePages(bytes));
    }
    void deallocate(T* items, std::size_t count) noexcept {
        const std::size_t bytes = count * sizeof(T);
        if (bytes < kHugePageBytes)
            ::operator delete(items);
        else
            UnmapHugePages(items, bytes);
    }

    template <class U>
    void construct(U* place) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(place)) U;
    }
    template <class U, class... Args>
    void construct(U* place, Args&&... args) {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }

    template <class U>
    bool operator==(const BufferAllocator<U>&) const noexcept {
        return true;
    }
};

// A byte vector whose resize() does not zero-fill; everything else as std::vector.
using ByteBuffer = std::vector<std::uint8_t, BufferAllocator<std::uint8_t>>;

}  // namespace zomera::course

// ByteWriter and the little-endian stores: the one way numbers are written into bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zomera {

// Little-endian stores into a buffer the caller has sized; false when the number would not fit.
inline bool StoreU16Le(std::span<std::uint8_t> bytes, std::size_t offset, std::uint16_t value) {
    if (offset > bytes.size() || bytes.size() - offset < 2) return false;
    bytes[offset] = static_cast<std::uint8_t>(value);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
    return true;
}
inline bool StoreU32Le(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value) {
    if (offset > bytes.size() || bytes.size() - offset < 4) return false;
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    return true;
}

// Appends little-endian numbers and byte runs to the end of a vector it does not own.
class ByteWriter {
  public:
    explicit ByteWriter(std::vector<std::uint8_t>& out) : out_(out) {}

    std::size_t Size() const { return out_.size(); }

    void PutU8(std::uint8_t value) { out_.push_back(value); }
    void PutU16Le(std::uint16_t value) { PutLe(value); }
    void PutU32Le(std::uint32_t value) { PutLe(value); }
    void PutBytes(std::span<const std::uint8_t> bytes) { out_.insert(out_.end(), bytes.begin(), bytes.end()); }
    void PutFill(std::size_t count, std::uint8_t value) { out_.insert(out_.end(), count, value); }

  private:
    template <class T>
    void PutLe(T value) {
        for (std::size_t i = 0; i < sizeof(T); ++i) out_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }

    std::vector<std::uint8_t>& out_;
};

}  // namespace zomera

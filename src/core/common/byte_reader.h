// ByteReader: reads little-endian numbers and byte runs from untrusted bytes, checking every length first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// Code that reads a layout mostly writes it too (simulators, tests), so the stores come with the reader.
#include "core/common/byte_writer.h"

namespace zomera {

// A cursor over bytes it does not own. Every read checks the bytes that are left; a read that does not
// fit returns false (or nullopt) and leaves the cursor where it was.
class ByteReader {
  public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t Position() const { return position_; }
    std::size_t Size() const { return bytes_.size(); }
    std::size_t Remaining() const { return bytes_.size() - position_; }

    bool Seek(std::size_t position) {
        if (position > bytes_.size()) return false;
        position_ = position;
        return true;
    }
    bool Skip(std::size_t count) {
        if (count > Remaining()) return false;
        position_ += count;
        return true;
    }

    bool ReadU8(std::uint8_t& out) { return ReadLe(out); }
    bool ReadU16Le(std::uint16_t& out) { return ReadLe(out); }
    bool ReadU32Le(std::uint32_t& out) { return ReadLe(out); }
    bool ReadI16Le(std::int16_t& out) {
        std::uint16_t raw;
        if (!ReadLe(raw)) return false;
        out = static_cast<std::int16_t>(raw);
        return true;
    }
    bool ReadI32Le(std::int32_t& out) {
        std::uint32_t raw;
        if (!ReadLe(raw)) return false;
        out = static_cast<std::int32_t>(raw);
        return true;
    }

    // Lends the next `count` bytes and moves past them.
    bool ReadBytes(std::size_t count, std::span<const std::uint8_t>& out) {
        if (count > Remaining()) return false;
        out = bytes_.subspan(position_, count);
        position_ += count;
        return true;
    }

  private:
    template <class T>
    bool ReadLe(T& out) {
        if (sizeof(T) > Remaining()) return false;
        T value = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) value |= static_cast<T>(T(bytes_[position_ + i]) << (8 * i));
        position_ += sizeof(T);
        out = value;
        return true;
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

// Absolute little-endian reads: nullopt when the number does not lie wholly inside the bytes.
inline std::optional<std::uint16_t> U16LeAt(std::span<const std::uint8_t> bytes, std::size_t offset) {
    if (offset > bytes.size() || bytes.size() - offset < 2) return std::nullopt;
    return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}
inline std::optional<std::uint32_t> U32LeAt(std::span<const std::uint8_t> bytes, std::size_t offset) {
    if (offset > bytes.size() || bytes.size() - offset < 4) return std::nullopt;
    return static_cast<std::uint32_t>(bytes[offset]) | (static_cast<std::uint32_t>(bytes[offset + 1]) << 8) |
           (static_cast<std::uint32_t>(bytes[offset + 2]) << 16) |
           (static_cast<std::uint32_t>(bytes[offset + 3]) << 24);
}

}  // namespace zomera

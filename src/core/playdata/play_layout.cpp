/*
 * Reads a watch's play and swing bytes into header fields, entries and swing records. All
 * multi-byte values are little-endian. Header fields go through the bounds-checked readers from
 * byte_reader.h, so a short buffer yields 0 or an empty name. Entries and swing records come in as
 * fixed-size spans, so they need no bounds checks of their own; the scan templates in the header
 * cut those spans. The header's coordinate bases pair with each entry's 16-bit offsets to give
 * positions.
 */
#include "core/playdata/play_layout.h"

#include <algorithm>

namespace zomera::playdata {
namespace {

constexpr std::size_t kLongitudeBaseOffset = 4;
constexpr std::size_t kLatitudeBaseOffset = 8;
constexpr std::size_t kGolfCourseIdOffset = 14;
constexpr std::size_t kNameOffsetTable = 22;
constexpr std::size_t kNameArea = 28;
constexpr std::uint8_t kSwingTag[4] = {0x42, 0x4C, 0x45, 0x20};  // "BLE " with its trailing space

// Fixed-extent span: the caller guarantees 16 bytes, so offset + 1 is in range for the offsets
// used here.
std::uint16_t U16(std::span<const std::uint8_t, kPlayEntryBytes> bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}
// Takes a dynamic-extent span so that both 16-byte entries and 16-byte swing fields convert to it.
std::uint32_t U32(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return static_cast<std::uint32_t>(bytes[offset]) | (static_cast<std::uint32_t>(bytes[offset + 1]) << 8) |
           (static_cast<std::uint32_t>(bytes[offset + 2]) << 16) |
           (static_cast<std::uint32_t>(bytes[offset + 3]) << 24);
}

}  // namespace

// The unsigned word is reinterpreted as two's complement, so 0xFFFFFFFF reads as -1; a header
// shorter than 8 bytes gives 0.
std::int32_t PlayHeader::LongitudeBase() const {
    return static_cast<std::int32_t>(U32LeAt(play_, kLongitudeBaseOffset).value_or(0));
}

std::int32_t PlayHeader::LatitudeBase() const {
    return static_cast<std::int32_t>(U32LeAt(play_, kLatitudeBaseOffset).value_or(0));
}

std::uint16_t PlayHeader::GolfCourseId() const {
    return U16LeAt(play_, kGolfCourseIdOffset).value_or(0);
}

// The offset byte at 22 + k is relative to byte 28: a byte of 10 for name 1 starts it at 38. The
// name runs to its NUL, or to the end of the block or buffer when none is found.
std::string_view PlayHeader::Name(unsigned k) const {
    const std::size_t end = std::min(play_.size(), kPlayBlockBytes);
    const std::size_t table = kNameOffsetTable + k;
    // k of 8 or more, or a table byte past the received bytes, gives an empty view rather than an
    // out-of-range read.
    if (k >= kNameCount || table >= end) return {};
    // Names 6 and 7 take their offsets from bytes 28 and 29, which already belong to the name area.
    const std::size_t start = kNameArea + play_[table];
    // An offset byte can reach 28 + 255 = 283, past the 256-byte block; that also reads as empty.
    if (start >= end) return {};
    const auto area = play_.subspan(start, end - start);
    const auto nul = std::find(area.begin(), area.end(), std::uint8_t{0});
    return {reinterpret_cast<const char*>(area.data()), static_cast<std::size_t>(nul - area.begin())};
}

// Only bytes 0 to 11 of the 16-byte entry are read.
PlayEntry PlayEntry::Read(std::span<const std::uint8_t, kPlayEntryBytes> bytes) {
    PlayEntry entry;
    entry.time = U32(bytes, 0);
    entry.longitudeOffset = static_cast<std::int16_t>(U16(bytes, 4));
    entry.latitudeOffset = static_cast<std::int16_t>(U16(bytes, 6));
    entry.place = bytes[8];
    entry.additionalNumber = bytes[9];
    entry.flags = bytes[10];
    entry.gpsState = bytes[11];
    return entry;
}

// Layout: tag at 0 to 3, time at 4 to 7, then three 16-bit values and two single bytes, filling
// all 16 value bytes.
SwingRecord SwingRecord::Read(std::span<const std::uint8_t, kSwingFieldBytes> bytes) {
    SwingRecord record;
    std::copy_n(bytes.begin(), 4, record.tag);
    record.time = U32(bytes, 4);
    record.headSpeed = static_cast<std::uint16_t>(bytes[8] | (bytes[9] << 8));
    record.ballSpeed = static_cast<std::uint16_t>(bytes[10] | (bytes[11] << 8));
    record.distance = static_cast<std::uint16_t>(bytes[12] | (bytes[13] << 8));
    record.meet = bytes[14];
    record.club = bytes[15];
    return record;
}

// The comparison is byte for byte, so a lowercase tag or one without the trailing space does not
// match.
bool SwingRecord::HasSwingTag() const {
    return std::equal(tag, tag + 4, kSwingTag);
}

}  // namespace zomera::playdata

/*
 * Fills play downloads and swing records byte by byte, writing every multi-byte value
 * little-endian at a fixed offset. PlayBuilder starts as one zeroed 256-byte header block, and the
 * header setters write inside it. Entry and Byte grow the buffer in whole zeroed blocks when they
 * write past its end, so a download is always a whole number of blocks. SwingRecords gives each
 * record its own zeroed 256-byte slot.
 */
#include "support/play_data_builder.h"

#include <algorithm>

namespace zomera::test {
namespace {

// Low byte first, then high byte; Put32 below writes four bytes in the same order.
void Put16(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint16_t value) {
    bytes[offset] = static_cast<std::uint8_t>(value);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}
void Put32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

// Fields from high to low bits: years since 2014 from bit 26, month - 1 from bit 22, day - 1 from
// bit 17, hour from bit 12, minute from bit 6, and seconds in the low bits. For example,
// 2024-05-01 10:00:00 gives 10<<26 | 4<<22 | 10<<12 = 687906816. Nothing is masked, so an
// out-of-range value spills into its neighbour field.
std::uint32_t PackTime(int year, int month, int day, int hour, int minute, int second) {
    return static_cast<std::uint32_t>(year - 2014) << 26 | static_cast<std::uint32_t>(month - 1) << 22 |
           static_cast<std::uint32_t>(day - 1) << 17 | static_cast<std::uint32_t>(hour) << 12 |
           static_cast<std::uint32_t>(minute) << 6 | static_cast<std::uint32_t>(second);
}

PlayBuilder::PlayBuilder() : bytes_(256, 0) {}

void PlayBuilder::GrowTo(std::size_t size) {
    // Rounds the size up to a multiple of 256 and never shrinks it; asking for 265 bytes gives
    // 512.
    if (bytes_.size() < size) bytes_.resize((size + 255) / 256 * 256, 0);
}

PlayBuilder& PlayBuilder::LongitudeBase(std::int32_t base) {
    Put32(bytes_, 4, static_cast<std::uint32_t>(base));
    return *this;
}
PlayBuilder& PlayBuilder::LatitudeBase(std::int32_t base) {
    Put32(bytes_, 8, static_cast<std::uint32_t>(base));
    return *this;
}
PlayBuilder& PlayBuilder::GolfCourseId(std::uint16_t id) {
    Put16(bytes_, 14, id);
    return *this;
}

PlayBuilder& PlayBuilder::Names(const std::vector<std::string>& names) {
    // Each name's offset goes in byte 22 + k and counts from byte 28; for names "AB" and "C", byte
    // 22 = 2 with "AB" at bytes 30–31 and a NUL at 32, then byte 23 = 5 with "C" at 33 and a NUL
    // at 34. The buffer is not grown here, so all names must fit in the first block.
    std::size_t areaOffset = 2;  // bytes 28 and 29 stay free: they are the offsets of names 6 and 7
    for (std::size_t k = 0; k < names.size() && k < 6; ++k) {
        bytes_[22 + k] = static_cast<std::uint8_t>(areaOffset);
        std::copy(names[k].begin(), names[k].end(), bytes_.begin() + 28 + areaOffset);
        areaOffset += names[k].size();
        bytes_[28 + areaOffset++] = 0;
    }
    return *this;
}

PlayBuilder& PlayBuilder::Entry(std::size_t blockOffset, std::size_t index, const PlayEntryFields& fields) {
    // Each block has an 8-byte prefix and then 16-byte entries; entry 2 of the block at 256 starts
    // at 296, so GrowTo(312) extends the buffer to 512.
    const std::size_t offset = blockOffset + 8 + 16 * index;
    GrowTo(offset + 16);
    Put32(bytes_, offset, fields.time);
    Put16(bytes_, offset + 4, static_cast<std::uint16_t>(fields.longitudeOffset));
    Put16(bytes_, offset + 6, static_cast<std::uint16_t>(fields.latitudeOffset));
    // courseId fills the low three bits and hole starts at bit 3; neither is masked, so a wider
    // value overwrites the other field.
    bytes_[offset + 8] = static_cast<std::uint8_t>(fields.courseId | fields.hole << 3);
    bytes_[offset + 9] = fields.additionalNumber;
    bytes_[offset + 10] = fields.flags;
    // fixType sits in bits 0–1, fixMode in bits 2–3 and satellites from bit 4; bytes 12 to 15 of
    // the entry stay zero.
    bytes_[offset + 11] = static_cast<std::uint8_t>(fields.fixType | fields.fixMode << 2 | fields.satellites << 4);
    return *this;
}

PlayBuilder& PlayBuilder::Byte(std::size_t offset, std::uint8_t value) {
    GrowTo(offset + 1);
    bytes_[offset] = value;
    return *this;
}

std::vector<std::uint8_t> SwingRecords(const std::vector<SwingFields>& records) {
    std::vector<std::uint8_t> bytes(records.size() * 256, 0);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::size_t offset = i * 256;
        const SwingFields& record = records[i];
        // At most four tag bytes are copied; a shorter tag leaves the rest of the slot's first
        // four bytes zero.
        std::copy_n(record.tag.begin(), std::min<std::size_t>(4, record.tag.size()), bytes.begin() + offset);
        Put32(bytes, offset + 4, record.time);
        Put16(bytes, offset + 8, record.headSpeed);
        Put16(bytes, offset + 10, record.ballSpeed);
        Put16(bytes, offset + 12, record.distance);
        bytes[offset + 14] = record.meet;
        bytes[offset + 15] = record.club;
    }
    return bytes;
}

}  // namespace zomera::test

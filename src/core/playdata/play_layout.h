// Play data layout: the play header, the play entries and the swing records as the watch delivers them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/common/byte_reader.h"

namespace zomera::playdata {

constexpr std::size_t kPlayBlockBytes = 256;
constexpr std::size_t kPlayPageBytes = 4096;  // each page starts with a header block that holds no entries
constexpr std::size_t kPlayEntryBytes = 16;
constexpr std::size_t kEntriesPerBlock = 15;
constexpr std::size_t kFirstEntryInBlock = 8;
constexpr std::size_t kSwingRecordBytes = 256;
constexpr std::size_t kSwingFieldBytes = 16;  // the part of a swing record that carries values
constexpr std::size_t kNameCount = 8;         // name 0 (the golf course) and names 1 to 7 (its courses)

// The time word 0 or 0xFFFFFFFF marks an empty entry or record.
inline bool IsEmptyTime(std::uint32_t time) {
    return time == 0 || time == 0xFFFFFFFF;
}

// The block at offset 0 of a play. Fields outside the received bytes read as 0 and names as empty.
class PlayHeader {
  public:
    explicit PlayHeader(std::span<const std::uint8_t> play) : play_(play) {}

    std::int32_t LongitudeBase() const;
    std::int32_t LatitudeBase() const;
    std::uint16_t GolfCourseId() const;
    // Name k (0 to 7) in code page 932, up to its NUL and never past the header block.
    std::string_view Name(unsigned k) const;

  private:
    std::span<const std::uint8_t> play_;
};

struct PlayEntry {
    std::uint32_t time = 0;
    std::int16_t longitudeOffset = 0;
    std::int16_t latitudeOffset = 0;
    std::uint8_t place = 0;  // bits 0–2 course id, bits 3–7 hole number
    std::uint8_t additionalNumber = 0;
    std::uint8_t flags = 0;     // bit 0 mark, bit 1 G-sensor event, bit 2 putt
    std::uint8_t gpsState = 0;  // bits 0–1 fix type, 2–3 fix mode, 4–7 satellites

    static PlayEntry Read(std::span<const std::uint8_t, kPlayEntryBytes> bytes);

    unsigned CourseId() const { return place & 0x07u; }
    unsigned Hole() const { return place >> 3; }
    unsigned FixType() const { return gpsState & 0x03u; }
    unsigned FixMode() const { return (gpsState >> 2) & 0x03u; }
    unsigned Satellites() const { return gpsState >> 4; }
    bool IsTrackPoint() const { return (flags & 0x03u) == 0; }
    bool IsMark() const { return (flags & 0x03u) == 0x01u; }
    bool IsGSensorEvent() const { return (flags & 0x02u) != 0; }
    bool IsPutt() const { return (flags & 0x04u) != 0; }
    // A track point the GPS section writes: a time, and a fix mode of 2 or 3 (0 and 1 carry no position
    // worth a row).
    bool IsTrackRow() const { return IsTrackPoint() && !IsEmptyTime(time) && FixMode() >= 2; }
    // A mark the mark section writes: a mark with a time.
    bool IsMarkRow() const { return IsMark() && !IsEmptyTime(time); }
};

struct SwingRecord {
    std::uint8_t tag[4] = {};
    std::uint32_t time = 0;
    std::uint16_t headSpeed = 0;
    std::uint16_t ballSpeed = 0;
    std::uint16_t distance = 0;
    std::uint8_t meet = 0;
    std::uint8_t club = 0;

    static SwingRecord Read(std::span<const std::uint8_t, kSwingFieldBytes> bytes);
    bool HasSwingTag() const;
};

// A coordinate in degrees from a header base and an entry offset, both in 1/600000 degree. The sum is
// taken in 64 bits, so no base and offset can overflow it.
inline double Degrees(std::int32_t base, std::int16_t offset) {
    return static_cast<double>(static_cast<std::int64_t>(base) + offset) / 600000.0;
}

// The entry scan shared by the play writers. `play` is the received buffer, `byteCount` the size the watch
// announced. Blocks start below byteCount; page header blocks are skipped; a block whose first entry is
// empty, or lies outside the buffer, ends the scan. Every entry of a scanned block that lies wholly inside
// the buffer is visited, empty or not; the others count as empty and are not visited. `visit` returns false
// to end the scan early.
template <class Visit>
void ScanPlayEntries(std::span<const std::uint8_t> play, std::uint32_t byteCount, Visit&& visit) {
    for (std::size_t block = 0; block < byteCount; block += kPlayBlockBytes) {
        if (block % kPlayPageBytes == 0) continue;
        const std::size_t first = block + kFirstEntryInBlock;
        const auto firstTime = U32LeAt(play, first);
        if (!firstTime || play.size() - first < kPlayEntryBytes || IsEmptyTime(*firstTime)) return;
        for (std::size_t i = 0; i < kEntriesPerBlock; ++i) {
            const std::size_t offset = first + i * kPlayEntryBytes;
            if (offset > play.size() || play.size() - offset < kPlayEntryBytes) return;
            const PlayEntry entry = PlayEntry::Read(play.subspan(offset).first<kPlayEntryBytes>());
            if (!visit(entry)) return;
        }
    }
}

// The swing scan shared by the swing writers: records at offsets 0, 256, … below byteCount; a record whose
// values lie outside the buffer, or whose time is empty, ends the scan; a record without the "BLE " tag is
// skipped. `visit` returns false to end the scan early.
template <class Visit>
void ScanSwingRecords(std::span<const std::uint8_t> swings, std::uint32_t byteCount, Visit&& visit) {
    for (std::size_t offset = 0; offset < byteCount; offset += kSwingRecordBytes) {
        if (offset > swings.size() || swings.size() - offset < kSwingFieldBytes) return;
        const SwingRecord record = SwingRecord::Read(swings.subspan(offset).first<kSwingFieldBytes>());
        if (IsEmptyTime(record.time)) return;
        if (!record.HasSwingTag()) continue;
        if (!visit(record)) return;
    }
}

}  // namespace zomera::playdata

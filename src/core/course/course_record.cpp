// The repacking of one detail block into a course record. Every read of the block is checked by Measure before
// Write makes it, and Write writes exactly the length Measure returned.
#include "core/course/course_record.h"

#include <cassert>
#include <cstring>
#include <string>

#include "core/common/byte_writer.h"
#include "core/course/course_layout.h"
#include "core/course/crc32_mpeg2.h"

namespace zomera::course {
namespace {

using Detail = DetailBlockLayout;
using Hole = HoleEntryLayout;
using Section = SectionLayout;
using Entry = ListEntryLayout;
using Record = CourseRecordLayout;
using RecordHole = RecordHoleLayout;
using RecordSection = RecordSectionLayout;

// The hole data may fill what the record head leaves of the record buffer.
constexpr std::size_t kHoleDataMaxBytes = kCourseRecordMaxBytes - Record::kHeadBytes;
// The text field and the section count after it.
constexpr std::size_t kHoleTextAndCountBytes = Hole::kSections - Hole::kText;

// Every refusal of a detail block is of kind InvalidFile; the detail names the hole or section and
// the limit it broke.
Error Invalid(std::string detail) {
    return Error{ErrorKind::InvalidFile, std::move(detail)};
}

// The length of the NUL-terminated string at the start of `field`, NUL included; 0 when the field has no NUL.
std::size_t StringLengthWithNul(std::span<const std::uint8_t> field) {
    // The search stays within the field, so a name like "AB" then NUL gives 3, while a field with
    // no NUL gives 0. An empty string still gives 1, so 0 can only mean refusal.
    const void* nul = std::memchr(field.data(), 0, field.size());
    return nul ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - field.data()) + 1 : 0;
}

// Section type 1 has 8-byte points ending after w3; every other type has 10-byte points carrying
// w4 too.
std::size_t SourcePointBytes(std::uint8_t type) {
    return type == Entry::kNarrowPointsType ? Entry::kNarrowPointBytes : Entry::kWidePointBytes;
}

// Copies one list entry without the byte after its tag.
template <std::size_t kEntryBytes>
void CopyEntry(std::uint8_t* out, const std::uint8_t* in) {
    // The five bytes w1, w2 and tag are kept and byte 5 is skipped. The rest, from w3 to the
    // entry's end, follows at once, so an entry of kEntryBytes comes out one byte shorter: 8
    // becomes 7, 10 becomes 9, and 6 becomes 5 with an empty tail.
    std::memcpy(out, in, Entry::kKeptHeadBytes);
    std::memcpy(out + Entry::kKeptHeadBytes, in + Entry::kW3, kEntryBytes - Entry::kW3);
}

// Copies `count` list entries of kEntryBytes each, each without the byte after its tag; returns the end of what
// it wrote. All but the last entry start with one 8-byte move: what it reads past the entry lies in the next
// entry, and what it writes past the entry's head is written over by the entry's tail or the next entry.
template <std::size_t kEntryBytes>
std::uint8_t* CopyEntries(std::uint8_t* out, const std::uint8_t* in, unsigned count) {
    // With 6-byte position entries the word reads 2 bytes of the next input entry and writes 3
    // bytes into the next output slot. The static_assert checks that the word fits within this
    // entry and the next.
    constexpr std::size_t kWordBytes = sizeof(std::uint64_t);
    constexpr std::size_t kTailBytes = kEntryBytes - Entry::kW3;
    static_assert(kWordBytes <= 2 * (kEntryBytes - 1));  // within this entry and the next, in and out
    // With no entries nothing may be copied; without this return, the last-entry copy below would
    // still copy one.
    if (count == 0) return out;
    // Each input entry is kEntryBytes long and each output entry one byte shorter. The next
    // iteration's word starts exactly where this entry's output ends, so it never clobbers kept
    // bytes.
    for (unsigned e = 1; e < count; ++e, in += kEntryBytes, out += kEntryBytes - 1) {
        std::memcpy(out, in, kWordBytes);
        std::memcpy(out + Entry::kKeptHeadBytes, in + Entry::kW3, kTailBytes);
    }
    // The last entry has no next entry to absorb an over-read or over-write, so it is copied
    // exactly.
    CopyEntry<kEntryBytes>(out, in);
    return out + kEntryBytes - 1;
}

// Only the tag byte at offset 4 of each 6-byte entry is looked at. For example, tags 1, 3 and 12
// give 2.
unsigned CountKeptTypedPositions(const std::uint8_t* typed, unsigned count) {
    unsigned kept = 0;
    for (unsigned e = 0; e < count; ++e) kept += IsKeptTypedPositionTag(typed[e * Entry::kPositionBytes + Entry::kTag]);
    return kept;
}

// Kept entries come out in source order, 5 bytes each; the others leave no trace.
std::uint8_t* CopyKeptTypedPositions(std::uint8_t* out, const std::uint8_t* in, unsigned count) {
    for (unsigned e = 0; e < count; ++e, in += Entry::kPositionBytes)
        if (IsKeptTypedPositionTag(in[Entry::kTag])) {
            CopyEntry<Entry::kPositionBytes>(out, in);
            out += RecordSection::kPositionBytes;
        }
    return out;
}

}  // namespace

// All state is reset first, so no places from an earlier block survive. Example: a name "A" plus
// NUL (2 bytes) and one hole with a 3-byte text and no sections give 20 + 5 + 4 = 29 bytes.
Result<std::size_t> CourseRecordConverter::Measure(std::span<const std::uint8_t> detail) {
    detail_ = detail;
    holes_.clear();
    sections_.clear();
    holeDataBytes_ = 0;
    // This check must come before the hole count at offset 465 is read.
    if (detail.size() < Detail::kHoleEntries)
        return Invalid("detail block of " + std::to_string(detail.size()) + " bytes is shorter than its 466-byte head");
    nameBytes_ = StringLengthWithNul(detail.subspan(Detail::kName, Detail::kNameBytes));
    if (nameBytes_ == 0) return Invalid("course name has no NUL within its 240-byte field");
    stringBytes_ = nameBytes_;
    std::size_t at = Detail::kHoleEntries;
    // Each call moves `at` past the hole entry and all its sections. That keeps `at` within the
    // block, so later `size - at` never wraps.
    for (unsigned hole = 0; hole < detail[Detail::kHoleCount]; ++hole)
        if (auto measured = MeasureHole(hole, at); !measured) return measured.error();
    const std::size_t length = Record::kHeadBytes + stringBytes_ + holeDataBytes_;
    // The hole data alone is bounded by what the head leaves, but the string area is not counted
    // in that bound, so the sum can still pass 128 KiB.
    if (length > kCourseRecordMaxBytes)
        return Invalid("course record of " + std::to_string(length) + " bytes exceeds 128 KiB");
    return length;
}

Status CourseRecordConverter::MeasureHole(unsigned hole, std::size_t& at) {
    const auto where = [hole] { return "hole " + std::to_string(hole); };
    const std::size_t size = detail_.size();
    // Only the three bytes before the text are needed to read the extra count.
    if (size - at < Hole::kText) return Invalid(where() + ": entry runs past the detail block");
    // Example: an extra count of 7 puts 4 unused bytes before the text, so the text starts at at +
    // 7.
    const std::size_t extraBytes = HoleExtraBytes(detail_[at + Hole::kExtraCount]);
    const std::size_t text = at + Hole::kText + extraBytes;
    // The first test keeps the subtraction from wrapping. The second requires the 100-byte text
    // field and the section count after it, 101 bytes in all.
    if (size < text || size - text < kHoleTextAndCountBytes)
        return Invalid(where() + ": entry runs past the detail block");
    const std::size_t textBytes = StringLengthWithNul(detail_.subspan(text, Hole::kTextBytes));
    if (textBytes == 0) return Invalid(where() + ": text has no NUL within its 100-byte field");
    const std::uint8_t sectionCount = detail_[at + Hole::kSectionCount + extraBytes];
    if (sectionCount > kMaxSectionsPerHole)
        return Invalid(where() + ": " + std::to_string(sectionCount) + " sections, more than 15");
    // The running total includes the name and every earlier hole text.
    if (stringBytes_ + textBytes > kStringAreaMaxBytes) return Invalid(where() + ": string area exceeds 1 KiB");
    // The check is written as a subtraction from the limit, so it cannot overflow. holeDataBytes_
    // never exceeds kHoleDataMaxBytes.
    if (kHoleDataMaxBytes - holeDataBytes_ < RecordHole::kBytes)
        return Invalid(where() + ": course record exceeds 128 KiB");

    // The hole is noted only after every check on its own entry passes. A later failing section
    // still fails the whole Measure.
    holes_.push_back({at, text, textBytes, sectionCount});
    stringBytes_ += textBytes;
    holeDataBytes_ += RecordHole::kBytes;
    // This moves `at` to the first section. With an extra count of 2, that is at + 106.
    at += Hole::kSections + extraBytes;
    for (unsigned section = 0; section < sectionCount; ++section)
        if (auto measured = MeasureSection(hole, section, at); !measured) return measured;
    return {};
}

Status CourseRecordConverter::MeasureSection(unsigned hole, unsigned section, std::size_t& at) {
    const auto where = [hole, section] {
        return "hole " + std::to_string(hole) + " section " + std::to_string(section);
    };
    if (detail_.size() - at < Section::kLists) return Invalid(where() + ": runs past the detail block");
    const std::uint8_t* head = detail_.data() + at;
    // All three counts are single bytes. The typed position count has no limit of its own; only
    // its kept entries are limited.
    const unsigned points = head[Section::kPointCount];
    const unsigned positions = head[Section::kPositionCount];
    const unsigned typed = head[Section::kTypedPositionCount];
    if (points > kMaxPointsPerSection)
        return Invalid(where() + ": " + std::to_string(points) + " points, more than 63");
    if (positions > kMaxPositionsPerSection)
        return Invalid(where() + ": " + std::to_string(positions) + " positions, more than 63");
    const std::size_t pointBytes = SourcePointBytes(head[Section::kType]);
    // Example: type 1, 3 points, 2 positions and 4 typed positions give 3 * 8 + 6 * 6 = 60 bytes
    // after the 24-byte head. The counts are at most 255, so this cannot overflow.
    const std::size_t listBytes = points * pointBytes + (positions + typed) * Entry::kPositionBytes;
    if (detail_.size() - at - Section::kLists < listBytes)
        return Invalid(where() + ": lists run past the detail block");
    // The typed list follows the points and positions, which the check above has shown lie within
    // the block.
    const std::uint8_t* typedList = head + Section::kLists + points * pointBytes + positions * Entry::kPositionBytes;
    const unsigned kept = CountKeptTypedPositions(typedList, typed);
    if (kept > kMaxKeptTypedPositions)
        return Invalid(where() + ": " + std::to_string(kept) + " kept typed positions, more than 15");
    // Each kept entry loses its dropped byte. In the example above with 1 kept typed position: 20
    // + 3 * 7 + 3 * 5 = 56.
    const std::size_t recordBytes =
        RecordSection::kBytes + points * (pointBytes - 1) + (positions + kept) * RecordSection::kPositionBytes;
    if (kHoleDataMaxBytes - holeDataBytes_ < recordBytes) return Invalid(where() + ": course record exceeds 128 KiB");

    sections_.push_back({at, static_cast<std::uint8_t>(kept)});
    holeDataBytes_ += recordBytes;
    at += Section::kLists + listBytes;
    return {};
}

void CourseRecordConverter::Write(std::span<std::uint8_t> record) const {
    // This holds only when `record` has the length the last successful Measure returned.
    assert(record.size() == Record::kHeadBytes + stringBytes_ + holeDataBytes_);
    WriteHead(record);
    std::uint8_t* const strings = record.data() + Record::kStrings;
    std::memcpy(strings, detail_.data() + Detail::kName, nameBytes_);
    std::size_t stringsWritten = nameBytes_;
    // Hole data starts after the whole string area. Its size S is already known from Measure, so
    // the strings and holes can be filled in one pass.
    std::uint8_t* out = strings + stringBytes_;
    // sections_ holds every hole's sections back to back, in the order Measure pushed them. Each
    // hole takes the next sectionCount of them.
    auto section = sections_.begin();
    for (const HolePlace& hole : holes_) {
        // The hole's text offset is its place in the string area before its own text is added;
        // after a 2-byte name, the first hole gets 2.
        out = WriteHoleHeader(out, hole, stringsWritten);
        std::memcpy(strings + stringsWritten, detail_.data() + hole.text, hole.textBytes);
        stringsWritten += hole.textBytes;
        for (unsigned s = 0; s < hole.sectionCount; ++s) out = WriteSection(out, *section++);
    }
    assert(out == record.data() + record.size());
    // The checksum is stored last because it covers every byte from the length field to the
    // record's end.
    StoreU32Le(record, Record::kChecksum, Crc32Mpeg2(record.subspan(Record::kChecksummed)));
}

void CourseRecordConverter::WriteHead(std::span<std::uint8_t> record) const {
    const std::uint8_t* in = detail_.data();
    // The length field has 16 bits; a record of 64 KiB or more keeps the low half, as the watch expects.
    StoreU16Le(record, Record::kLength, static_cast<std::uint16_t>(record.size()));
    // Raw bytes are copied. Source and record are both little-endian, so the values keep their
    // meaning.
    std::memcpy(&record[Record::kCourseId], in + Detail::kCourseId, sizeof(std::uint16_t));
    std::memcpy(&record[Record::kValueB], in + Detail::kValueB, sizeof(std::uint32_t));
    std::memcpy(&record[Record::kValueC], in + Detail::kValueC, sizeof(std::uint32_t));
    std::memcpy(&record[Record::kValueA], in + Detail::kValueA, sizeof(std::uint16_t));
    record[Record::kHoleCount] = in[Detail::kHoleCount];
    // One byte: a string area longer than 235 bytes wraps the offset, and the watch reads it that way.
    record[Record::kHoleDataOffset] = static_cast<std::uint8_t>(Record::kStrings + stringBytes_);
}

std::uint8_t* CourseRecordConverter::WriteHoleHeader(std::uint8_t* out, const HolePlace& hole,
                                                     std::size_t textOffset) const {
    const std::uint8_t* entry = detail_.data() + hole.entry;
    // Only the low four bits of each value survive; value A 3 and value B 5 give 0x53.
    out[RecordHole::kValues] =
        static_cast<std::uint8_t>((entry[Hole::kValueA] & 0x0F) | ((entry[Hole::kValueB] & 0x0F) << 4));
    out[RecordHole::kCounts] =
        static_cast<std::uint8_t>((hole.sectionCount & 0x0F) | ((entry[Hole::kExtraCount] & 0x0F) << 4));
    // The string area stays within 1 KiB, so the offset fits its 16 bits.
    StoreU16Le({out, RecordHole::kBytes}, RecordHole::kTextOffset, static_cast<std::uint16_t>(textOffset));
    return out + RecordHole::kBytes;
}

std::uint8_t* CourseRecordConverter::WriteSection(std::uint8_t* out, const SectionPlace& section) const {
    const std::uint8_t* head = detail_.data() + section.head;
    const std::uint8_t type = head[Section::kType];
    const unsigned points = head[Section::kPointCount];
    const unsigned positions = head[Section::kPositionCount];
    const std::span<std::uint8_t> sectionHead{out, RecordSection::kBytes};
    // Example: type 1, value 2 of 10 and value 1 of 2 give 1 | 40 | 512 = 0x229.
    StoreU16Le(sectionHead, RecordSection::kTypeAndValues,
               static_cast<std::uint16_t>((type & 3) | ((head[Section::kValue2] & 0x3F) << 2) |
                                          (head[Section::kValue1] << 8)));
    // Measure has kept the counts within their 6, 6 and 4 bits.
    StoreU16Le(sectionHead, RecordSection::kListCounts,
               static_cast<std::uint16_t>(points | (positions << 6) | (section.keptTypedPositions << 12)));
    std::memcpy(out + RecordSection::kAnchors, head + Section::kAnchors, Section::kAnchorBytes);
    out += RecordSection::kBytes;

    const std::uint8_t* in = head + Section::kLists;
    // The point size picks the template, so each copy knows its entry length when compiled.
    if (type == Entry::kNarrowPointsType)
        out = CopyEntries<Entry::kNarrowPointBytes>(out, in, points);
    else
        out = CopyEntries<Entry::kWidePointBytes>(out, in, points);
    in += points * SourcePointBytes(type);
    out = CopyEntries<Entry::kPositionBytes>(out, in, positions);
    in += positions * Entry::kPositionBytes;
    // The full typed count from the head is passed, since the loop must step over the entries it
    // drops as well.
    return CopyKeptTypedPositions(out, in, head[Section::kTypedPositionCount]);
}

Result<std::size_t> CourseRecordConverter::Append(std::span<const std::uint8_t> detail,
                                                  std::vector<std::uint8_t>& out) {
    auto length = Measure(detail);
    if (!length) return length.error();
    const std::size_t start = out.size();
    // `out` grows only after Measure has accepted the block. Write then fills every new byte.
    out.resize(start + *length);
    Write(std::span<std::uint8_t>(out).subspan(start));
    return length;
}

// A fresh converter is used, so the returned vector holds exactly the block's L bytes.
Result<std::vector<std::uint8_t>> ConvertCourseDetail(std::span<const std::uint8_t> detail) {
    CourseRecordConverter converter;
    std::vector<std::uint8_t> record;
    auto length = converter.Append(detail, record);
    if (!length) return length.error();
    return record;
}

}  // namespace zomera::course

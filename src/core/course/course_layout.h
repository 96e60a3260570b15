// The byte layouts of the course data file and of the course database image, as tables of named offsets: the
// loader, the record conversion, the image build, the file writer and the tests all read and write through these.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zomera::course {

// ---- The course data file (all numbers little-endian) ----

// The 128-byte file header. Bytes 0-15 are stored in clear; the rest is encrypted.
struct FileHeaderLayout {
    static constexpr std::size_t kKeyWordA = 0;           // u32; bytes 0-7 are also the second half of the RC4 key
    static constexpr std::size_t kKeyWordB = 4;           // u32
    static constexpr std::size_t kCarriedValue1 = 8;      // u16, copied into the image with the key words
    static constexpr std::size_t kHeaderMark = 10;        // u16, must be kCourseHeaderMark
    static constexpr std::size_t kFormatVersion = 12;     // u32, must be kCourseFormatVersion
    static constexpr std::size_t kCarriedValue2 = 16;     // u32, copied into the image
    static constexpr std::size_t kCourseCount = 20;       // u32, N
    static constexpr std::size_t kDirRecordSize = 24;     // u32, must be DirectoryRecordLayout::kBytes
    static constexpr std::size_t kDirectoryOffset = 28;   // u32
    static constexpr std::size_t kDetailAreaOffset = 32;  // u32, the base of every detail offset
    static constexpr std::size_t kAreaCount = 44;         // u32, M
    static constexpr std::size_t kAreaTableOffset = 52;   // u32
    static constexpr std::size_t kClearBytes = 16;
    static constexpr std::size_t kKeyBytes = 8;        // the file's part of the RC4 key
    static constexpr std::size_t kIdentityBytes = 10;  // key words and carried value 1, copied into the image
    static constexpr std::size_t kBytes = 128;
};
constexpr std::uint16_t kCourseHeaderMark = 20;
constexpr std::uint32_t kCourseFormatVersion = 2;

// One course directory record (N of them, back to back from the directory offset).
struct DirectoryRecordLayout {
    static constexpr std::size_t kBound1Upper = 0;        // s32
    static constexpr std::size_t kBound2Upper = 4;        // s32
    static constexpr std::size_t kBound1Lower = 8;        // s32
    static constexpr std::size_t kBound2Lower = 12;       // s32
    static constexpr std::size_t kBounds = kBound1Upper;  // the four bounds in this order, 16 bytes
    static constexpr std::size_t kBoundsBytes = 16;
    static constexpr std::size_t kCourseId = 16;      // u16
    static constexpr std::size_t kRegionCode = 18;    // u8
    static constexpr std::size_t kDetailOffset = 20;  // u32, from the detail area offset
    static constexpr std::size_t kDetailLength = 24;  // u32
    static constexpr std::size_t kBytes = 32;
};

// One area table record; only their count matters (M extra region index entries), but they are encrypted.
struct AreaRecordLayout {
    static constexpr std::size_t kBytes = 64;
};

// The head of a course's detail block; the hole entries follow it back to back.
struct DetailBlockLayout {
    static constexpr std::size_t kCourseId = 0;  // u16
    static constexpr std::size_t kName = 2;      // a string whose NUL lies within the field
    static constexpr std::size_t kNameBytes = 240;
    static constexpr std::size_t kValueA = 242;     // u16
    static constexpr std::size_t kValueB = 456;     // u32
    static constexpr std::size_t kValueC = 460;     // u32
    static constexpr std::size_t kHoleCount = 465;  // u8
    static constexpr std::size_t kHoleEntries = 466;
};

// One hole entry. Its length varies: min(extra count, 4) unused extra bytes stand before the text, so every
// offset from kText on moves by HoleExtraBytes; the hole's sections follow the section count.
struct HoleEntryLayout {
    static constexpr std::size_t kValueA = 0;      // u8
    static constexpr std::size_t kValueB = 1;      // u8
    static constexpr std::size_t kExtraCount = 2;  // u8, k
    static constexpr std::size_t kText = 3;        // + extra bytes; a string whose NUL lies within the field
    static constexpr std::size_t kTextBytes = 100;
    static constexpr std::size_t kSectionCount = 103;  // + extra bytes; u8
    static constexpr std::size_t kSections = 104;      // + extra bytes
    static constexpr std::size_t kMaxExtraBytes = 4;
};
constexpr std::size_t HoleExtraBytes(std::uint8_t extraCount) {
    return extraCount < HoleEntryLayout::kMaxExtraBytes ? extraCount : HoleEntryLayout::kMaxExtraBytes;
}

// One section of a hole: a 24-byte head, then its point, position and typed position lists.
struct SectionLayout {
    static constexpr std::size_t kType = 0;    // u8, ListEntryLayout::kNarrowPointsType or any other value
    static constexpr std::size_t kUnused = 1;  // 2 bytes
    static constexpr std::size_t kValue1 = 3;
    static constexpr std::size_t kValue2 = 4;
    static constexpr std::size_t kPointCount = 5;
    static constexpr std::size_t kPositionCount = 6;
    static constexpr std::size_t kTypedPositionCount = 7;
    static constexpr std::size_t kAnchors = 8;  // 8 x u16
    static constexpr std::size_t kAnchorBytes = 16;
    static constexpr std::size_t kLists = 24;
};

// A list entry of a section: w1, w2, a tag and one byte the record drops; points go on with w3 (and w4).
struct ListEntryLayout {
    static constexpr std::size_t kW1 = 0;
    static constexpr std::size_t kW2 = 2;
    static constexpr std::size_t kTag = 4;
    static constexpr std::size_t kDropped = 5;
    static constexpr std::size_t kW3 = 6;
    static constexpr std::size_t kW4 = 8;
    static constexpr std::size_t kKeptHeadBytes = kDropped;  // w1, w2, tag: what the record keeps before w3
    static constexpr std::uint8_t kNarrowPointsType = 1;     // section type whose points end after w3
    static constexpr std::size_t kNarrowPointBytes = 8;
    static constexpr std::size_t kWidePointBytes = 10;
    static constexpr std::size_t kPositionBytes = 6;
};

// ---- The course database image (all numbers little-endian) ----

// The 256-byte image header.
struct ImageHeaderLayout {
    static constexpr std::size_t kChecksum = 0;            // u32, CRC-32/MPEG-2 over bytes 4 to H - 1
    static constexpr std::size_t kChecksummed = 4;         // where the checksummed bytes start
    static constexpr std::size_t kHeaderLengthLow = 4;     // u16, H mod 65536
    static constexpr std::size_t kFileIdentity = 6;        // FileHeaderLayout::kIdentityBytes from the file
    static constexpr std::size_t kFormatVersion = 16;      // u32
    static constexpr std::size_t kCarriedValue2 = 20;      // u32
    static constexpr std::size_t kCourseCount = 24;        // u32, N
    static constexpr std::size_t kRegionEntryCount = 28;   // u32, E
    static constexpr std::size_t kCourseTableOffset = 32;  // u32
    static constexpr std::size_t kRegionIndexOffset = 36;  // u32
    static constexpr std::size_t kRecordAreaOffset = 40;   // u32, H
    static constexpr std::size_t kHeaderLengthHigh = 254;  // u16, H div 65536
    static constexpr std::size_t kBytes = 256;
};

// One course table entry (N of them from the end of the image header).
struct CourseTableEntryLayout {
    static constexpr std::size_t kCourseId = 0;      // u16
    static constexpr std::size_t kRecordLength = 2;  // u16, the record length's low 16 bits
    static constexpr std::size_t kRecordOffset = 4;  // u32, from H
    static constexpr std::size_t kBounds = 8;        // the directory record's four bounds, in its order
    static constexpr std::size_t kBytes = 24;
};

// One region index entry (E of them after the course table).
struct RegionIndexEntryLayout {
    static constexpr std::size_t kBound1Upper = 0;   // s32, the largest of the region's courses
    static constexpr std::size_t kBound2Upper = 4;   // s32, the largest
    static constexpr std::size_t kBound1Lower = 8;   // s32, the smallest
    static constexpr std::size_t kBound2Lower = 12;  // s32, the smallest
    static constexpr std::size_t kFirstCourse = 16;  // u16, the region's first course table entry
    static constexpr std::size_t kCourseCount = 18;  // u16
    static constexpr std::size_t kBytes = 20;
};

// The head of one course record; the string area follows it, then the hole data.
struct CourseRecordLayout {
    static constexpr std::size_t kChecksum = 0;         // u32, CRC-32/MPEG-2 over bytes 4 to L - 1
    static constexpr std::size_t kChecksummed = 4;      // where the checksummed bytes start
    static constexpr std::size_t kLength = 4;           // u16, L mod 65536
    static constexpr std::size_t kCourseId = 6;         // u16
    static constexpr std::size_t kValueB = 8;           // u32
    static constexpr std::size_t kValueC = 12;          // u32
    static constexpr std::size_t kValueA = 16;          // u16
    static constexpr std::size_t kHoleCount = 18;       // u8
    static constexpr std::size_t kHoleDataOffset = 19;  // u8, (20 + S) mod 256
    static constexpr std::size_t kStrings = 20;
    static constexpr std::size_t kHeadBytes = kStrings;
};

// The header of one hole in the record's hole data.
struct RecordHoleLayout {
    static constexpr std::size_t kValues = 0;      // u8: value A in bits 0-3, value B in bits 4-7
    static constexpr std::size_t kCounts = 1;      // u8: section count in bits 0-3, extra count in bits 4-7
    static constexpr std::size_t kTextOffset = 2;  // u16, within the string area
    static constexpr std::size_t kBytes = 4;
};

// The head of one section in the record; its lists follow, each entry without its dropped byte.
struct RecordSectionLayout {
    static constexpr std::size_t kTypeAndValues = 0;  // u16: type & 3, value 2 & 0x3F << 2, value 1 << 8
    static constexpr std::size_t kListCounts = 2;     // u16: points, positions << 6, kept typed positions << 12
    static constexpr std::size_t kAnchors = 4;        // SectionLayout::kAnchorBytes copied as they stand
    static constexpr std::size_t kBytes = 20;
    static constexpr std::size_t kNarrowPointBytes = ListEntryLayout::kNarrowPointBytes - 1;
    static constexpr std::size_t kWidePointBytes = ListEntryLayout::kWidePointBytes - 1;
    static constexpr std::size_t kPositionBytes = ListEntryLayout::kPositionBytes - 1;
};

}  // namespace zomera::course

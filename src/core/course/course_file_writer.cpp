// The course data file writer: the clear layout of the file and its detail blocks and the same RC4 steps as the loader.
#include "core/course/course_file_writer.h"

#include <algorithm>
#include <cstring>

#include "core/common/byte_reader.h"
#include "core/common/byte_writer.h"
#include "core/course/course_file.h"
#include "core/course/course_layout.h"
#include "core/course/rc4.h"

namespace zomera::course {
namespace {

using Header = FileHeaderLayout;
using Directory = DirectoryRecordLayout;
using Detail = DetailBlockLayout;
using Hole = HoleEntryLayout;
using Section = SectionLayout;
using Entry = ListEntryLayout;

// Grows `out` by `bytes` zero bytes and returns them, for the fixed-size parts that are written field by field.
std::span<std::uint8_t> AppendZeroed(std::vector<std::uint8_t>& out, std::size_t bytes) {
    // The start offset is taken before the resize so the returned span covers only the new zero
    // bytes. It points into `out`, so any later growth of `out` can move it; each caller fills its
    // head before appending anything more.
    const std::size_t start = out.size();
    out.resize(start + bytes, 0);
    return std::span<std::uint8_t>(out).subspan(start);
}

// A string field: the bytes (cut to leave room for the NUL), then zeros to the end of the field.
void PutField(std::span<std::uint8_t> field, const std::string& text) {
    // One byte is kept back so the field always ends in a zero: with a 100-byte field and a
    // 120-byte text, 99 bytes are copied and byte 99 keeps the zero from AppendZeroed. The field
    // must be at least one byte long.
    const std::size_t length = std::min(text.size(), field.size() - 1);
    std::copy_n(text.begin(), length, field.begin());
}

// The six bytes every list entry starts with; points add their own words after these.
void PutEntry(ByteWriter& out, const CourseListEntry& entry) {
    out.PutU16Le(entry.w1);
    out.PutU16Le(entry.w2);
    out.PutU8(entry.tag);
    out.PutU8(entry.dropped);
}

void PutSection(std::vector<std::uint8_t>& out, const CourseSectionPlan& section) {
    // The fixed head runs up to Section::kLists and starts zeroed, so fields the plan does not set
    // stay zero.
    const auto head = AppendZeroed(out, Section::kLists);
    head[Section::kType] = section.type;
    std::copy(section.unused.begin(), section.unused.end(), head.begin() + Section::kUnused);
    head[Section::kValue1] = section.value1;
    head[Section::kValue2] = section.value2;
    // Each count is stored in one byte.
    head[Section::kPointCount] = static_cast<std::uint8_t>(section.points.size());
    head[Section::kPositionCount] = static_cast<std::uint8_t>(section.positions.size());
    head[Section::kTypedPositionCount] = static_cast<std::uint8_t>(section.typedPositions.size());
    // Anchor a goes to kAnchors + 2a as a little-endian 16-bit word.
    for (std::size_t a = 0; a < section.anchors.size(); ++a)
        StoreU16Le(head, Section::kAnchors + 2 * a, section.anchors[a]);
    ByteWriter lists{out};
    // The three lists follow the head in this order: points, then positions, then typed positions.
    for (const CourseListEntry& point : section.points) {
        PutEntry(lists, point);
        lists.PutU16Le(point.w3);
        // A point always gets w3 and gets w4 only outside kNarrowPointsType, so with the six-byte
        // prefix it is 8 or 10 bytes long.
        if (section.type != Entry::kNarrowPointsType) lists.PutU16Le(point.w4);
    }
    for (const CourseListEntry& position : section.positions) PutEntry(lists, position);
    for (const CourseListEntry& typed : section.typedPositions) PutEntry(lists, typed);
}

void PutHole(std::vector<std::uint8_t>& out, const CourseHolePlan& hole) {
    // The extra bytes sit where the text would start, so the text, the section count and
    // everything after them shift by extraBytes; with three extra bytes the text starts at kText +
    // 3.
    const std::size_t extraBytes = HoleExtraBytes(hole.extraCount);
    const auto head = AppendZeroed(out, Hole::kSections + extraBytes);
    head[Hole::kValueA] = hole.valueA;
    head[Hole::kValueB] = hole.valueB;
    head[Hole::kExtraCount] = hole.extraCount;
    std::fill_n(head.begin() + Hole::kText, extraBytes, hole.extraFill);  // where the text starts without them
    PutField(head.subspan(Hole::kText + extraBytes, Hole::kTextBytes), hole.text);
    // The section count moves with the extra bytes, like the text.
    head[Hole::kSectionCount + extraBytes] = static_cast<std::uint8_t>(hole.sections.size());
    for (const CourseSectionPlan& section : hole.sections) PutSection(out, section);
}

void PutHeader(std::vector<std::uint8_t>& out, const CourseFilePlan& plan, std::uint32_t directoryOffset,
               std::uint32_t areaOffset, std::uint32_t detailArea) {
    // The mark, version and record size are written as the constants CheckHeader compares against,
    // so any plan passes that check.
    const auto header = AppendZeroed(out, Header::kBytes);
    StoreU32Le(header, Header::kKeyWordA, plan.keyWordA);
    StoreU32Le(header, Header::kKeyWordB, plan.keyWordB);
    StoreU16Le(header, Header::kCarriedValue1, plan.carriedValue1);
    StoreU16Le(header, Header::kHeaderMark, kCourseHeaderMark);
    StoreU32Le(header, Header::kFormatVersion, kCourseFormatVersion);
    StoreU32Le(header, Header::kCarriedValue2, plan.carriedValue2);
    StoreU32Le(header, Header::kCourseCount, static_cast<std::uint32_t>(plan.courses.size()));
    StoreU32Le(header, Header::kDirRecordSize, Directory::kBytes);
    StoreU32Le(header, Header::kDirectoryOffset, directoryOffset);
    StoreU32Le(header, Header::kDetailAreaOffset, detailArea);
    StoreU32Le(header, Header::kAreaCount, plan.areaCount);
    StoreU32Le(header, Header::kAreaTableOffset, areaOffset);
}

void PutDirectoryRecord(std::vector<std::uint8_t>& out, const CoursePlan& course, std::uint32_t detailOffset,
                        std::uint32_t detailLength) {
    const auto record = AppendZeroed(out, Directory::kBytes);
    // Signed bounds are stored as their 32-bit patterns; CourseDirEntry::Decode casts them back to
    // int32.
    StoreU32Le(record, Directory::kBound1Upper, static_cast<std::uint32_t>(course.bound1Upper));
    StoreU32Le(record, Directory::kBound2Upper, static_cast<std::uint32_t>(course.bound2Upper));
    StoreU32Le(record, Directory::kBound1Lower, static_cast<std::uint32_t>(course.bound1Lower));
    StoreU32Le(record, Directory::kBound2Lower, static_cast<std::uint32_t>(course.bound2Lower));
    StoreU16Le(record, Directory::kCourseId, course.directoryCourseId);
    record[Directory::kRegionCode] = course.regionCode;
    StoreU32Le(record, Directory::kDetailOffset, detailOffset);
    StoreU32Le(record, Directory::kDetailLength, detailLength);
}

bool Fits(std::uint64_t offset, std::uint64_t length, std::uint64_t size) {
    // offset is checked first so that size - offset cannot wrap; for example, offset 10, length 5
    // and size 12 fail because 5 > 2.
    return offset <= size && length <= size - offset;
}

}  // namespace

CoursePlan MakeCourse(std::uint16_t id, std::uint8_t regionCode, CourseDetailPlan detail) {
    CoursePlan course;
    course.directoryCourseId = id;
    course.regionCode = regionCode;
    // Both ids are set from `id`, so the directory record and the detail block agree.
    detail.courseId = id;
    course.detail = std::move(detail);
    return course;
}

std::vector<std::uint8_t> SerializeCourseDetail(const CourseDetailPlan& detail) {
    std::vector<std::uint8_t> out;
    // The head runs up to Detail::kHoleEntries and the holes are appended after it; the hole count
    // is one byte.
    const auto head = AppendZeroed(out, Detail::kHoleEntries);
    StoreU16Le(head, Detail::kCourseId, detail.courseId);
    PutField(head.subspan(Detail::kName, Detail::kNameBytes), detail.name);
    StoreU16Le(head, Detail::kValueA, detail.valueA);
    StoreU32Le(head, Detail::kValueB, detail.valueB);
    StoreU32Le(head, Detail::kValueC, detail.valueC);
    head[Detail::kHoleCount] = static_cast<std::uint8_t>(detail.holes.size());
    for (const CourseHolePlan& hole : detail.holes) PutHole(out, hole);
    return out;
}

std::vector<std::uint8_t> AssembleClearCourseFile(const CourseFilePlan& plan) {
    // Every detail is serialized first because each directory record needs its block's length
    // before the blocks are written.
    std::vector<std::vector<std::uint8_t>> details;
    details.reserve(plan.courses.size());
    for (const CoursePlan& course : plan.courses) details.push_back(SerializeCourseDetail(course.detail));

    // With two courses and no areas, the directory starts at 128, the area table and the detail
    // area both start at 128 + 2 × 32 = 192.
    const std::uint32_t directoryOffset = Header::kBytes;
    const auto areaOffset = static_cast<std::uint32_t>(directoryOffset + plan.courses.size() * Directory::kBytes);
    const auto detailArea = static_cast<std::uint32_t>(areaOffset + plan.areaCount * AreaRecordLayout::kBytes);
    std::vector<std::uint8_t> out;
    PutHeader(out, plan, directoryOffset, areaOffset, detailArea);
    // detailOffset is relative to the detail area and advances by each length, so blocks of 40 and
    // 25 bytes get offsets 0 and 40.
    std::uint32_t detailOffset = 0;
    for (std::size_t k = 0; k < plan.courses.size(); ++k) {
        const auto detailLength = static_cast<std::uint32_t>(details[k].size());
        PutDirectoryRecord(out, plan.courses[k], detailOffset, detailLength);
        detailOffset += detailLength;
    }
    for (std::uint32_t a = 0; a < plan.areaCount; ++a)
        for (std::size_t b = 0; b < AreaRecordLayout::kBytes; ++b) out.push_back(static_cast<std::uint8_t>(a + b));
    for (const auto& detail : details) out.insert(out.end(), detail.begin(), detail.end());
    return out;
}

// Serial RC4 as the steps say, not the loader's shared keystream: the loader is tested against this.
void EncryptCourseFile(std::span<std::uint8_t> bytes) {
    // Without a full header there are no offsets to read.
    if (bytes.size() < Header::kBytes) return;
    const std::uint64_t size = bytes.size();
    const CourseFileHeader header = CourseFileHeader::Decode(bytes);
    const auto key = CourseFileKey(bytes.first<Header::kKeyBytes>());
    const std::uint64_t directoryBytes = std::uint64_t{header.courseCount} * Directory::kBytes;
    const bool directoryFits = Fits(header.directoryOffset, directoryBytes, size);

    // Every place is read from the clear bytes before anything is encrypted.
    struct Place {
        std::uint64_t offset, length;
    };
    // The places are gathered only when the directory fits; otherwise no detail block is
    // encrypted, and the loader refuses the file at its own directory check.
    std::vector<Place> blocks;
    if (directoryFits) {
        blocks.reserve(header.courseCount);
        for (std::size_t k = 0; k < header.courseCount; ++k) {
            const CourseDirEntry entry = CourseDirEntry::Decode(
                bytes.subspan(header.directoryOffset + k * Directory::kBytes, Directory::kBytes));
            blocks.push_back({std::uint64_t{header.detailAreaOffset} + entry.detailOffset, entry.detailLength});
        }
    }

    // One state runs on from the header tail into the directory, in the same order as the loader's
    // ApplyRunning.
    Rc4State state;
    Rc4Init(state, key);
    // The first kClearBytes bytes stay clear; the rest of the header is encrypted.
    Rc4Apply(state, bytes.subspan(Header::kClearBytes, Header::kBytes - Header::kClearBytes));
    if (directoryFits) Rc4Apply(state, bytes.subspan(header.directoryOffset, directoryBytes));
    const std::uint64_t areaBytes = std::uint64_t{header.areaCount} * AreaRecordLayout::kBytes;
    if (Fits(header.areaTableOffset, areaBytes, size)) {
        // The area table restarts from the key schedule, and so does each detail block below, so
        // all of them get the same keystream prefix that the loader computes once.
        Rc4Init(state, key);
        Rc4Apply(state, bytes.subspan(header.areaTableOffset, areaBytes));
    }
    for (const Place& block : blocks)
        if (Fits(block.offset, block.length, size)) {
            Rc4Init(state, key);
            Rc4Apply(state, bytes.subspan(block.offset, block.length));
        }
}

std::vector<std::uint8_t> WriteCourseFile(const CourseFilePlan& plan) {
    // The clear file is assembled first because EncryptCourseFile reads its offsets, counts and
    // lengths from clear bytes.
    std::vector<std::uint8_t> bytes = AssembleClearCourseFile(plan);
    EncryptCourseFile(bytes);
    return bytes;
}

}  // namespace zomera::course

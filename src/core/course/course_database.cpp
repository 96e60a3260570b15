// The assembly of the course database image: header, course table, region index, then the course records in
// directory order, and the header checksum last. The image is built in place in its final buffer: the header and
// tables are zeroed and filled, each record is measured and then written straight where it belongs.
#include "core/course/course_database.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/common/byte_reader.h"
#include "core/course/course_record.h"
#include "core/course/crc32_mpeg2.h"

namespace zomera::course {
namespace {

using Header = ImageHeaderLayout;
using TableEntry = CourseTableEntryLayout;
using IndexEntry = RegionIndexEntryLayout;
using Directory = DirectoryRecordLayout;

// Region codes are one byte, so no index entry past code 255's can hold a course.
constexpr std::size_t kCodedEntries = 256;

// Where the header, the course table and the region index lie; all below 8 MiB once H is checked.
struct ImageShape {
    std::size_t courseCount;   // N
    std::size_t entryCount;    // E = M + 47
    std::size_t headerLength;  // H
    std::size_t tableOffset;
    std::size_t indexOffset;
};

Error Invalid(std::string detail) {
    return Error{ErrorKind::InvalidFile, std::move(detail)};
}

Result<ImageShape> ShapeOf(const CourseFileHeader& fileHeader) {
    const std::uint64_t headerLength = CourseDbHeaderLength(fileHeader.courseCount, fileHeader.areaCount);
    if (headerLength > kCourseImageMaxBytes)
        return Invalid("header and tables of " + std::to_string(headerLength) + " bytes exceed the 8 MiB image");
    return ImageShape{fileHeader.courseCount, fileHeader.areaCount + kFixedRegionEntries,
                      static_cast<std::size_t>(headerLength), Header::kBytes,
                      Header::kBytes + TableEntry::kBytes * fileHeader.courseCount};
}

// Room for the whole image: a record is never longer than its detail block nor than 128 KiB, and the image stops
// at 8 MiB. Pages of the room that the image does not reach are never touched.
std::size_t ImageCapacity(const CourseFile& file, const ImageShape& shape) {
    std::uint64_t bytes = shape.headerLength;
    for (std::size_t k = 0; k < shape.courseCount && bytes < kCourseImageMaxBytes; ++k)
        bytes += std::min<std::uint64_t>(file.DirectoryEntry(k).detailLength, kCourseRecordMaxBytes);
    return static_cast<std::size_t>(std::min<std::uint64_t>(bytes, kCourseImageMaxBytes)) + kCourseImageTrailingZeros;
}

void WriteImageHeader(const CourseFile& file, const ImageShape& shape, std::span<std::uint8_t> image) {
    const CourseFileHeader& fileHeader = file.Header();
    std::memcpy(&image[Header::kFileIdentity], file.Bytes().data(), FileHeaderLayout::kIdentityBytes);
    StoreU32Le(image, Header::kFormatVersion, fileHeader.formatVersion);
    StoreU32Le(image, Header::kCarriedValue2, fileHeader.carriedValue2);
    StoreU32Le(image, Header::kCourseCount, static_cast<std::uint32_t>(shape.courseCount));
    StoreU32Le(image, Header::kRegionEntryCount, static_cast<std::uint32_t>(shape.entryCount));
    StoreU32Le(image, Header::kCourseTableOffset, static_cast<std::uint32_t>(shape.tableOffset));
    StoreU32Le(image, Header::kRegionIndexOffset, static_cast<std::uint32_t>(shape.indexOffset));
    // H is stored whole, and split in halves at both ends of the header.
    StoreU32Le(image, Header::kRecordAreaOffset, static_cast<std::uint32_t>(shape.headerLength));
    StoreU16Le(image, Header::kHeaderLengthLow, static_cast<std::uint16_t>(shape.headerLength & 0xFFFF));
    StoreU16Le(image, Header::kHeaderLengthHigh, static_cast<std::uint16_t>(shape.headerLength >> 16));
}

// The region index entry of a region code, or -1 when the code has none (0, 48, 49, above M + 49).
std::int64_t EntryOfRegionCode(std::uint32_t code, std::uint64_t entryCount) {
    if (code >= 1 && code <= kFixedRegionEntries) return code - 1;
    if (code >= kFixedRegionEntries + 3 && code - 3 < entryCount) return code - 3;
    return -1;
}

// The directory's courses grouped by region index entry, in directory order within an entry: entry i's courses
// are courses[first[i]] to courses[first[i + 1] - 1]. One pass instead of one directory scan per entry.
struct RegionGroups {
    std::vector<std::uint32_t> first;
    std::vector<std::uint32_t> courses;
};
RegionGroups GroupByRegion(const CourseFile& file, const ImageShape& shape) {
    std::vector<std::int64_t> entryOf(shape.courseCount);
    RegionGroups groups{std::vector<std::uint32_t>(kCodedEntries + 1, 0), {}};
    for (std::size_t k = 0; k < shape.courseCount; ++k) {
        entryOf[k] = EntryOfRegionCode(file.DirectoryRecord(k)[Directory::kRegionCode], shape.entryCount);
        if (entryOf[k] >= 0) ++groups.first[static_cast<std::size_t>(entryOf[k]) + 1];
    }
    for (std::size_t i = 1; i <= kCodedEntries; ++i) groups.first[i] += groups.first[i - 1];
    groups.courses.resize(groups.first[kCodedEntries]);
    std::vector<std::uint32_t> next(groups.first.begin(), groups.first.end() - 1);
    for (std::size_t k = 0; k < shape.courseCount; ++k)
        if (entryOf[k] >= 0)
            groups.courses[next[static_cast<std::size_t>(entryOf[k])]++] = static_cast<std::uint32_t>(k);
    return groups;
}

// The extremes of a region's bounds: the largest upper and the smallest lower values, compared signed.
struct RegionBounds {
    std::int32_t bound1Upper = 0, bound2Upper = 0, bound1Lower = 0, bound2Lower = 0;

    void Widen(const CourseDirEntry& course) {
        bound1Upper = std::max(bound1Upper, course.bound1Upper);
        bound2Upper = std::max(bound2Upper, course.bound2Upper);
        bound1Lower = std::min(bound1Lower, course.bound1Lower);
        bound2Lower = std::min(bound2Lower, course.bound2Lower);
    }
};

// Fills course table entries from `nextEntry` on with one region's courses, and the region's index entry.
void WriteRegion(const CourseFile& file, std::span<const std::uint32_t> courses, std::size_t nextEntry,
                 std::span<std::uint8_t> indexEntry, std::span<std::uint8_t> table) {
    RegionBounds bounds;
    std::uint16_t count = 0;
    for (const std::uint32_t k : courses) {
        const auto record = file.DirectoryRecord(k);
        const auto entry = table.subspan(TableEntry::kBytes * nextEntry++, TableEntry::kBytes);
        std::memcpy(&entry[TableEntry::kCourseId], &record[Directory::kCourseId], sizeof(std::uint16_t));
        std::memcpy(&entry[TableEntry::kBounds], &record[Directory::kBounds], Directory::kBoundsBytes);
        const CourseDirEntry course = CourseDirEntry::Decode(record);
        // The count is stored in 16 bits; where it wraps to 0 the bounds start again from this course, as the
        // watch's tool does.
        if (count == 0) bounds = {course.bound1Upper, course.bound2Upper, course.bound1Lower, course.bound2Lower};
        bounds.Widen(course);
        ++count;
    }
    if (courses.empty()) return;
    StoreU32Le(indexEntry, IndexEntry::kBound1Upper, static_cast<std::uint32_t>(bounds.bound1Upper));
    StoreU32Le(indexEntry, IndexEntry::kBound2Upper, static_cast<std::uint32_t>(bounds.bound2Upper));
    StoreU32Le(indexEntry, IndexEntry::kBound1Lower, static_cast<std::uint32_t>(bounds.bound1Lower));
    StoreU32Le(indexEntry, IndexEntry::kBound2Lower, static_cast<std::uint32_t>(bounds.bound2Lower));
    StoreU16Le(indexEntry, IndexEntry::kCourseCount, count);
}

// The course table lists the courses region by region in index order; each index entry names its first table
// entry (low 16 bits, as the field holds) even when the region has no course.
void WriteCourseTableAndRegionIndex(const CourseFile& file, const ImageShape& shape, std::span<std::uint8_t> image) {
    const RegionGroups groups = GroupByRegion(file, shape);
    const auto table = image.subspan(shape.tableOffset, TableEntry::kBytes * shape.courseCount);
    std::size_t nextEntry = 0;
    for (std::size_t i = 0; i < shape.entryCount; ++i) {
        const auto indexEntry = image.subspan(shape.indexOffset + IndexEntry::kBytes * i, IndexEntry::kBytes);
        StoreU16Le(indexEntry, IndexEntry::kFirstCourse, static_cast<std::uint16_t>(nextEntry));
        if (i >= kCodedEntries) continue;  // no course can name this entry; the rest of it stays zero
        const std::span<const std::uint32_t> courses =
            std::span(groups.courses).subspan(groups.first[i], groups.first[i + 1] - groups.first[i]);
        WriteRegion(file, courses, nextEntry, indexEntry, table);
        nextEntry += courses.size();
    }
}

// The first course table entry of each id, found by a binary search over the entries sorted by (id, number). All N
// entries count, the unused all-zero ones at the end too, as the watch's tool searches them.
class FirstEntryOfId {
  public:
    explicit FirstEntryOfId(std::span<const std::uint8_t> table) : sorted_(table.size() / TableEntry::kBytes) {
        for (std::size_t e = 0; e < sorted_.size(); ++e)
            sorted_[e] = (std::uint64_t{*U16LeAt(table, TableEntry::kBytes * e + TableEntry::kCourseId)} << 32) | e;
        std::sort(sorted_.begin(), sorted_.end());
    }
    // The entry number, or -1 when no entry has the id.
    std::int64_t operator()(std::uint16_t id) const {
        const auto it = std::lower_bound(sorted_.begin(), sorted_.end(), std::uint64_t{id} << 32);
        if (it == sorted_.end() || (*it >> 32) != id) return -1;
        return static_cast<std::int64_t>(*it & 0xFFFFFFFFu);
    }

  private:
    std::vector<std::uint64_t> sorted_;  // id << 32 | entry number
};

// Builds the image course by course, so that the loader can hand over each detail block while it is still in the
// processor's caches: the head (header and both tables) with the first course, then each course's record.
class ImageBuilder {
  public:
    Status Add(const CourseFile& file, std::size_t k) {
        if (!shape_)
            if (auto begun = Begin(file); !begun) return begun;
        return PlaceRecord(file, k);
    }

    Result<CourseImage> Finish(const CourseFile& file) {
        if (!shape_)
            if (auto begun = Begin(file); !begun) return begun.error();
        FinishImage();
        return std::move(result_);
    }

  private:
    Status Begin(const CourseFile& file) {
        auto shape = ShapeOf(file.Header());
        if (!shape) return shape.error();
        shape_ = *shape;
        ByteBuffer& image = result_.buffer;
        image.reserve(ImageCapacity(file, *shape_));
        image.resize(shape_->headerLength);
        std::fill(image.begin(), image.end(), 0);  // unused fields and entries stay zero
        WriteImageHeader(file, *shape_, image);
        WriteCourseTableAndRegionIndex(file, *shape_, image);
        firstEntryOf_.emplace(Table());
        return {};
    }

    std::span<std::uint8_t> Table() {
        return std::span(result_.buffer).subspan(shape_->tableOffset, TableEntry::kBytes * shape_->courseCount);
    }

    // Course k's record at the end of the image; the first table entry with its id (the id in its detail block)
    // gets its offset and length.
    Status PlaceRecord(const CourseFile& file, std::size_t k) {
        const auto length = converter_.Measure(file.DetailBlock(k));
        if (!length) return length.error().WithContext("course " + std::to_string(k));
        ByteBuffer& image = result_.buffer;
        const std::size_t at = image.size();
        if (*length > kCourseImageMaxBytes - at)
            return Invalid("course " + std::to_string(k) + ": the image would exceed 8 MiB");
        image.resize(at + *length);
        const auto record = std::span(image).subspan(at, *length);
        converter_.Write(record);
        const std::int64_t found = (*firstEntryOf_)(*U16LeAt(record, CourseRecordLayout::kCourseId));
        if (found < 0) return {};
        const auto entry = Table().subspan(TableEntry::kBytes * static_cast<std::size_t>(found), TableEntry::kBytes);
        // The length field has 16 bits; a record of 64 KiB or more keeps the low half, as the watch expects.
        StoreU16Le(entry, TableEntry::kRecordLength, static_cast<std::uint16_t>(*length));
        StoreU32Le(entry, TableEntry::kRecordOffset, static_cast<std::uint32_t>(at - shape_->headerLength));
        return {};
    }

    // The checksum covers the header and both tables after the records have been placed, so it comes last; the
    // 512 zero bytes after T let a final block read past T carry zeros.
    void FinishImage() {
        ByteBuffer& image = result_.buffer;
        result_.length = image.size();
        const auto head = std::span(image).first(shape_->headerLength);
        StoreU32Le(head, Header::kChecksum, Crc32Mpeg2(head.subspan(Header::kChecksummed)));
        image.resize(result_.length + kCourseImageTrailingZeros);
        std::fill(image.begin() + static_cast<std::ptrdiff_t>(result_.length), image.end(), 0);
    }

    std::optional<ImageShape> shape_;
    CourseImage result_;
    CourseRecordConverter converter_;
    std::optional<FirstEntryOfId> firstEntryOf_;
};

}  // namespace

Result<CourseImage> BuildCourseDatabase(const CourseFile& file) {
    ImageBuilder builder;
    for (std::size_t k = 0; k < file.CourseCount(); ++k)
        if (auto added = builder.Add(file, k); !added) return added.error();
    return builder.Finish(file);
}

Result<CourseImage> BuildCourseDatabase(ByteBuffer&& fileBytes) {
    ImageBuilder builder;
    auto file = LoadCourseFile(std::move(fileBytes),
                               [&builder](const CourseFile& loaded, std::size_t k) { return builder.Add(loaded, k); });
    if (!file) return file.error();
    return builder.Finish(*file);
}

Result<CourseImage> BuildCourseDatabase(std::span<const std::uint8_t> fileBytes) {
    return BuildCourseDatabase(ByteBuffer(fileBytes.begin(), fileBytes.end()));
}

Result<CourseImage> BuildCourseDatabase(const std::filesystem::path& path) {
    auto bytes = ReadCourseFile(path);
    if (!bytes) return bytes.error();
    return BuildCourseDatabase(std::move(*bytes));
}

}  // namespace zomera::course

// LoadCourseFile: decrypts a course data file in place and checks it, refusing what would reach
// outside the bytes read.
#include "core/course/course_file.h"

#include <cstring>
#include <string>

#include "core/common/byte_reader.h"
#include "core/common/file_input.h"

namespace zomera::course {
namespace {

std::uint32_t U32(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return *U32LeAt(bytes, offset);
}
std::uint16_t U16(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return *U16LeAt(bytes, offset);
}

Error Invalid(std::string detail) {
    return Error{ErrorKind::InvalidFile, std::move(detail)};
}

bool Fits(std::uint64_t offset, std::uint64_t length, std::uint64_t size) {
    return offset <= size && length <= size - offset;
}

// Where course k's detail block lies, judged from the directory as it stands in `bytes` now.
struct BlockPlace {
    std::uint64_t offset;
    std::uint64_t length;
};
BlockPlace DetailPlace(std::span<const std::uint8_t> bytes, const CourseFileHeader& header, std::size_t k) {
    const CourseDirEntry entry =
        CourseDirEntry::Decode(bytes.subspan(header.directoryOffset + k * kCourseDirEntryBytes, kCourseDirEntryBytes));
    return {std::uint64_t{header.detailAreaOffset} + entry.detailOffset, entry.detailLength};
}

// Every view of the header as it stands now lies inside the bytes; on failure says which one does not.
Status CheckViews(std::span<const std::uint8_t> bytes, const CourseFileHeader& header) {
    const std::uint64_t size = bytes.size();
    if (!Fits(header.directoryOffset, std::uint64_t{header.courseCount} * kCourseDirEntryBytes, size))
        return Invalid("course directory (" + std::to_string(header.courseCount) + " records at offset " +
                       std::to_string(header.directoryOffset) + ") reaches past the end of the file");
    if (!Fits(header.areaTableOffset, std::uint64_t{header.areaCount} * kAreaRecordBytes, size))
        return Invalid("area table (" + std::to_string(header.areaCount) + " records at offset " +
                       std::to_string(header.areaTableOffset) + ") reaches past the end of the file");
    for (std::size_t k = 0; k < header.courseCount; ++k) {
        const BlockPlace place = DetailPlace(bytes, header, k);
        if (!Fits(place.offset, place.length, size))
            return Invalid("detail block of course " + std::to_string(k) + " reaches past the end of the file");
    }
    return {};
}

}  // namespace

std::array<std::uint8_t, 16> CourseFileKey(std::span<const std::uint8_t, 8> firstBytes) {
    std::array<std::uint8_t, 16> key{};
    std::memcpy(key.data(), kCourseKeyPrefix.data(), 8);
    std::memcpy(key.data() + 8, firstBytes.data(), 8);
    return key;
}

CourseFileHeader CourseFileHeader::Decode(std::span<const std::uint8_t> bytes) {
    CourseFileHeader h;
    h.keyWordA = U32(bytes, 0);
    h.keyWordB = U32(bytes, 4);
    h.carriedValue1 = U16(bytes, 8);
    h.headerMark = U16(bytes, 10);
    h.formatVersion = U32(bytes, 12);
    h.carriedValue2 = U32(bytes, 16);
    h.courseCount = U32(bytes, 20);
    h.dirRecordSize = U32(bytes, 24);
    h.directoryOffset = U32(bytes, 28);
    h.detailAreaOffset = U32(bytes, 32);
    h.areaCount = U32(bytes, 44);
    h.areaTableOffset = U32(bytes, 52);
    return h;
}

CourseDirEntry CourseDirEntry::Decode(std::span<const std::uint8_t> bytes) {
    CourseDirEntry e;
    e.bound1Upper = static_cast<std::int32_t>(U32(bytes, 0));
    e.bound2Upper = static_cast<std::int32_t>(U32(bytes, 4));
    e.bound1Lower = static_cast<std::int32_t>(U32(bytes, 8));
    e.bound2Lower = static_cast<std::int32_t>(U32(bytes, 12));
    e.courseId = U16(bytes, 16);
    e.regionCode = bytes[18];
    e.detailOffset = U32(bytes, 20);
    e.detailLength = U32(bytes, 24);
    return e;
}

std::span<const std::uint8_t> CourseFile::DetailBlock(std::size_t k) const {
    const CourseDirEntry entry = DirectoryEntry(k);
    return Bytes().subspan(header_.detailAreaOffset + std::size_t{entry.detailOffset}, entry.detailLength);
}

Result<CourseFile> LoadCourseFile(std::vector<std::uint8_t>&& fileBytes) {
    if (fileBytes.size() > kCourseFileMaxBytes)
        return Invalid("file of " + std::to_string(fileBytes.size()) + " bytes is larger than 16 MiB");
    if (fileBytes.size() < kCourseFileHeaderBytes)
        return Invalid("file of " + std::to_string(fileBytes.size()) + " bytes is shorter than its 128-byte header");

    CourseFile file;
    file.bytes_ = std::move(fileBytes);
    std::span<std::uint8_t> bytes{file.bytes_};
    const auto key = CourseFileKey(bytes.first<8>());

    // Step 4: the header's encrypted part, keystream bytes 0 to 111. Every later Rc4Init with the same key
    // gives the same state, so it is made once and copied.
    Rc4State fresh;
    Rc4Init(fresh, key);
    Rc4State state = fresh;
    Rc4Apply(state, bytes.subspan(kCourseFileClearBytes, kCourseFileHeaderBytes - kCourseFileClearBytes));

    // Step 5: the header check, in its fixed order.
    CourseFileHeader header = CourseFileHeader::Decode(bytes);
    if (header.formatVersion != kCourseFormatVersion)
        return Invalid("format version is " + std::to_string(header.formatVersion) + ", not 2");
    if (header.dirRecordSize != kCourseDirEntryBytes)
        return Invalid("directory record size is " + std::to_string(header.dirRecordSize) + ", not 32");
    if (header.headerMark != kCourseHeaderMark)
        return Invalid("header mark is " + std::to_string(header.headerMark) + ", not 20");

    // Step 6.1: the directory continues the header's keystream. Every view is read from the buffer as it
    // stands at its step (a region overlapping an earlier one sees that one decrypted), and checked first.
    const std::uint64_t size = bytes.size();
    if (!Fits(header.directoryOffset, std::uint64_t{header.courseCount} * kCourseDirEntryBytes, size))
        return Invalid("course directory (" + std::to_string(header.courseCount) + " records at offset " +
                       std::to_string(header.directoryOffset) + ") reaches past the end of the file");
    Rc4Apply(state, bytes.subspan(header.directoryOffset, std::size_t{header.courseCount} * kCourseDirEntryBytes));

    // Step 6.2: the area table, from a fresh keystream.
    header = CourseFileHeader::Decode(bytes);
    if (!Fits(header.areaTableOffset, std::uint64_t{header.areaCount} * kAreaRecordBytes, size))
        return Invalid("area table (" + std::to_string(header.areaCount) + " records at offset " +
                       std::to_string(header.areaTableOffset) + ") reaches past the end of the file");
    state = fresh;
    Rc4Apply(state, bytes.subspan(header.areaTableOffset, std::size_t{header.areaCount} * kAreaRecordBytes));

    // Step 6.3: each detail block in directory order, each from a fresh keystream.
    header = CourseFileHeader::Decode(bytes);
    if (!Fits(header.directoryOffset, std::uint64_t{header.courseCount} * kCourseDirEntryBytes, size))
        return Invalid("course directory reaches past the end of the file");
    for (std::size_t k = 0; k < header.courseCount; ++k) {
        const BlockPlace place = DetailPlace(bytes, header, k);
        if (!Fits(place.offset, place.length, size))
            return Invalid("detail block of course " + std::to_string(k) + " reaches past the end of the file");
        state = fresh;
        Rc4Apply(state, bytes.subspan(place.offset, place.length));
    }

    // Step 7: the views, as the buffer now stands; they must all lie inside it.
    header = CourseFileHeader::Decode(bytes);
    if (auto views = CheckViews(bytes, header); !views) return views.error();
    file.header_ = header;
    return file;
}

Result<CourseFile> LoadCourseFile(std::span<const std::uint8_t> fileBytes) {
    if (fileBytes.size() > kCourseFileMaxBytes)
        return Invalid("file of " + std::to_string(fileBytes.size()) + " bytes is larger than 16 MiB");
    return LoadCourseFile(std::vector<std::uint8_t>(fileBytes.begin(), fileBytes.end()));
}

Result<CourseFile> LoadCourseFile(const std::filesystem::path& path) {
    auto bytes = ReadInputFile(path, kCourseFileMaxBytes);
    if (!bytes) return bytes.error();
    return LoadCourseFile(std::move(*bytes));
}

}  // namespace zomera::course

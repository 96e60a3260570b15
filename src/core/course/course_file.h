// CourseFile and LoadCourseFile: the course data file, its partial RC4 encryption and its loader.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>

#include "core/common/result.h"
#include "core/course/byte_buffer.h"
#include "core/course/course_layout.h"

namespace zomera::course {

constexpr std::size_t kCourseFileMaxBytes = 16u * 1024 * 1024;  // the file buffer of the loader

// The constant first half of the 16-byte key; the second half is bytes 0-7 of the file.
constexpr std::array<std::uint8_t, 8> kCourseKeyPrefix{'K', 'O', 'B', 'R', 'U', 'Z', '3', '9'};

// The key of one file: the constant prefix, then the file's first eight bytes as stored.
std::array<std::uint8_t, 16> CourseFileKey(std::span<const std::uint8_t, FileHeaderLayout::kKeyBytes> firstBytes);

// The file header, decoded (FileHeaderLayout).
struct CourseFileHeader {
    std::uint32_t keyWordA = 0;
    std::uint32_t keyWordB = 0;
    std::uint16_t carriedValue1 = 0;
    std::uint16_t headerMark = 0;     // must be kCourseHeaderMark
    std::uint32_t formatVersion = 0;  // must be kCourseFormatVersion
    std::uint32_t carriedValue2 = 0;
    std::uint32_t courseCount = 0;    // N
    std::uint32_t dirRecordSize = 0;  // must be DirectoryRecordLayout::kBytes
    std::uint32_t directoryOffset = 0;
    std::uint32_t detailAreaOffset = 0;
    std::uint32_t areaCount = 0;  // M
    std::uint32_t areaTableOffset = 0;

    // Reads the fields from at least FileHeaderLayout::kBytes bytes (clear or decrypted); the caller checks the length.
    static CourseFileHeader Decode(std::span<const std::uint8_t> bytes);
};

// One directory record, decoded (DirectoryRecordLayout).
struct CourseDirEntry {
    std::int32_t bound1Upper = 0;
    std::int32_t bound2Upper = 0;
    std::int32_t bound1Lower = 0;
    std::int32_t bound2Lower = 0;
    std::uint16_t courseId = 0;
    std::uint8_t regionCode = 0;
    std::uint32_t detailOffset = 0;  // from the detail area offset
    std::uint32_t detailLength = 0;

    static CourseDirEntry Decode(std::span<const std::uint8_t> bytes);  // at least DirectoryRecordLayout::kBytes
};

class CourseFile;

// Called once per course in directory order, when course k's detail block is final: decrypted, and left alone by
// whatever the loader does after. `file` holds its final header and directory by then. A failure stops the load,
// and LoadCourseFile returns it.
using DetailBlockVisitor = std::function<Status(const CourseFile& file, std::size_t k)>;

// A loaded, decrypted course data file with its views. Every view lies inside the bytes read: LoadCourseFile
// refuses a file whose directory, area table or detail blocks reach past its end.
class CourseFile {
  public:
    std::span<const std::uint8_t> Bytes() const { return bytes_; }
    const CourseFileHeader& Header() const { return header_; }
    std::span<const std::uint8_t> HeaderBytes() const { return Bytes().first(FileHeaderLayout::kBytes); }

    std::size_t CourseCount() const { return header_.courseCount; }
    std::span<const std::uint8_t> DirectoryBytes() const {
        return Bytes().subspan(header_.directoryOffset, CourseCount() * DirectoryRecordLayout::kBytes);
    }
    std::span<const std::uint8_t> DirectoryRecord(std::size_t k) const {
        return DirectoryBytes().subspan(k * DirectoryRecordLayout::kBytes, DirectoryRecordLayout::kBytes);
    }
    CourseDirEntry DirectoryEntry(std::size_t k) const { return CourseDirEntry::Decode(DirectoryRecord(k)); }
    std::span<const std::uint8_t> AreaTableBytes() const {
        return Bytes().subspan(header_.areaTableOffset, std::size_t{header_.areaCount} * AreaRecordLayout::kBytes);
    }
    // The detail area base as an offset into Bytes() (it may equal or pass the end when no block uses it).
    std::uint64_t DetailAreaOffset() const { return header_.detailAreaOffset; }
    // Course k's decrypted detail block: detail length bytes at detail area offset + its detail offset.
    std::span<const std::uint8_t> DetailBlock(std::size_t k) const;

  private:
    CourseFile() = default;  // only LoadCourseFile makes one, so every CourseFile has passed its checks
    friend Result<CourseFile> LoadCourseFile(ByteBuffer&& fileBytes, const DetailBlockVisitor& visit);
    ByteBuffer bytes_;
    CourseFileHeader header_;
};

// Decrypts the file in place, checks the header and sets the views. Fails with InvalidFile when the file is
// shorter than its 128-byte header or longer than 16 MiB, the header check fails, or the directory, the area
// table or a detail block reaches past the bytes read.
Result<CourseFile> LoadCourseFile(ByteBuffer&& fileBytes);
Result<CourseFile> LoadCourseFile(std::span<const std::uint8_t> fileBytes);  // loads a copy
Result<CourseFile> LoadCourseFile(const std::filesystem::path& path);

// LoadCourseFile, handing each detail block to `visit` as soon as it is final. When the blocks overlap neither each
// other nor the header or the directory (as in every file a writer lays out), and the whole file has passed its
// checks, that is right after the block's own decryption, while it is still in the processor's caches; otherwise
// after the whole file is loaded.
Result<CourseFile> LoadCourseFile(ByteBuffer&& fileBytes, const DetailBlockVisitor& visit);

// The bytes of a course data file, read in one read (a file over 16 MiB is refused before reading it); Io when
// it cannot be read.
Result<ByteBuffer> ReadCourseFile(const std::filesystem::path& path);

}  // namespace zomera::course

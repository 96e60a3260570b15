// CourseFile and LoadCourseFile: the course data file, its partial RC4 encryption and its loader.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "core/common/result.h"
#include "core/course/rc4.h"

namespace zomera::course {

constexpr std::size_t kCourseFileMaxBytes = 16u * 1024 * 1024;  // the file buffer of the loader
constexpr std::size_t kCourseFileHeaderBytes = 128;
constexpr std::size_t kCourseFileClearBytes = 16;  // header bytes 0-15 are stored in clear
constexpr std::size_t kCourseDirEntryBytes = 32;
constexpr std::size_t kAreaRecordBytes = 64;
constexpr std::uint16_t kCourseHeaderMark = 20;
constexpr std::uint32_t kCourseFormatVersion = 2;

// The constant first half of the 16-byte key; the second half is bytes 0-7 of the file.
constexpr std::array<std::uint8_t, 8> kCourseKeyPrefix{'K', 'O', 'B', 'R', 'U', 'Z', '3', '9'};

// The key of one file: the constant prefix, then the file's first eight bytes as stored.
std::array<std::uint8_t, 16> CourseFileKey(std::span<const std::uint8_t, 8> firstBytes);

// The 128-byte header, decoded .
struct CourseFileHeader {
    std::uint32_t keyWordA = 0;          // 0
    std::uint32_t keyWordB = 0;          // 4
    std::uint16_t carriedValue1 = 0;     // 8
    std::uint16_t headerMark = 0;        // 10, must be 20
    std::uint32_t formatVersion = 0;     // 12, must be 2
    std::uint32_t carriedValue2 = 0;     // 16
    std::uint32_t courseCount = 0;       // 20, N
    std::uint32_t dirRecordSize = 0;     // 24, must be 32
    std::uint32_t directoryOffset = 0;   // 28
    std::uint32_t detailAreaOffset = 0;  // 32
    std::uint32_t areaCount = 0;         // 44, M
    std::uint32_t areaTableOffset = 0;   // 52

    // Reads the fields from at least 128 bytes (clear or decrypted); the caller checks the length.
    static CourseFileHeader Decode(std::span<const std::uint8_t> bytes);
};

// One 32-byte directory record (`CourseDirEntry`).
struct CourseDirEntry {
    std::int32_t bound1Upper = 0;    // 0
    std::int32_t bound2Upper = 0;    // 4
    std::int32_t bound1Lower = 0;    // 8
    std::int32_t bound2Lower = 0;    // 12
    std::uint16_t courseId = 0;      // 16
    std::uint8_t regionCode = 0;     // 18
    std::uint32_t detailOffset = 0;  // 20, from the detail area offset
    std::uint32_t detailLength = 0;  // 24

    static CourseDirEntry Decode(std::span<const std::uint8_t> bytes);  // at least 32 bytes
};

// A loaded, decrypted course data file with its views. Every view lies inside the bytes read: LoadCourseFile
// refuses a file whose directory, area table or detail blocks reach past its end.
class CourseFile {
  public:
    std::span<const std::uint8_t> Bytes() const { return bytes_; }
    const CourseFileHeader& Header() const { return header_; }
    std::span<const std::uint8_t> HeaderBytes() const { return Bytes().first(kCourseFileHeaderBytes); }

    std::size_t CourseCount() const { return header_.courseCount; }
    std::span<const std::uint8_t> DirectoryBytes() const {
        return Bytes().subspan(header_.directoryOffset, CourseCount() * kCourseDirEntryBytes);
    }
    CourseDirEntry DirectoryEntry(std::size_t k) const {
        return CourseDirEntry::Decode(DirectoryBytes().subspan(k * kCourseDirEntryBytes, kCourseDirEntryBytes));
    }
    std::span<const std::uint8_t> AreaTableBytes() const {
        return Bytes().subspan(header_.areaTableOffset, std::size_t{header_.areaCount} * kAreaRecordBytes);
    }
    // The detail area base as an offset into Bytes() (it may equal or pass the end when no block uses it).
    std::uint64_t DetailAreaOffset() const { return header_.detailAreaOffset; }
    // Course k's decrypted detail block: detail length bytes at detail area offset + its detail offset.
    std::span<const std::uint8_t> DetailBlock(std::size_t k) const;

  private:
    CourseFile() = default;  // only LoadCourseFile makes one, so every CourseFile has passed its checks
    friend Result<CourseFile> LoadCourseFile(std::vector<std::uint8_t>&& fileBytes);
    std::vector<std::uint8_t> bytes_;
    CourseFileHeader header_;
};

// Decrypts the file in place, checks the header and sets the views. Fails with
// InvalidFile when the file is shorter than 128 or longer than 16 MiB bytes, the header check fails, or the
// directory, the area table or a detail block reaches past the bytes read.
Result<CourseFile> LoadCourseFile(std::vector<std::uint8_t>&& fileBytes);
Result<CourseFile> LoadCourseFile(std::span<const std::uint8_t> fileBytes);
// Reads the file (refusing one over 16 MiB before reading it) and loads it; Io when it cannot be read.
Result<CourseFile> LoadCourseFile(const std::filesystem::path& path);

}  // namespace zomera::course

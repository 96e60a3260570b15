// The assembly of the course database image: header, course table, region index, then the course records in directory
// order; the header checksum last. The image is built straight into its final buffer (no 16 MiB work area).
#include "core/course/course_database.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/common/byte_reader.h"
#include "core/course/course_record.h"
#include "core/course/crc32_mpeg2.h"

namespace zomera::course {
namespace {

Error Invalid(std::string detail) {
    return Error{ErrorKind::InvalidFile, std::move(detail)};
}

void PutU16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
void PutU32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint32_t GetU32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}
std::int32_t GetS32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(GetU32(p));
}

// The region index entry of a region code, or -1 when the code has none (0, 48, 49, above M + 49).
std::int64_t EntryOfRegionCode(std::uint32_t code, std::uint64_t entryCount) {
    if (code >= 1 && code <= 47) return code - 1;
    if (code >= 50 && code - 3 < entryCount) return code - 3;
    return -1;
}

}  // namespace

Result<CourseImage> BuildCourseDatabase(const CourseFile& file) {
    const CourseFileHeader& fileHeader = file.Header();
    const std::uint64_t n = fileHeader.courseCount;
    const std::uint64_t entryCount = std::uint64_t{fileHeader.areaCount} + kFixedRegionEntries;  // E
    const std::uint64_t headerLength = CourseDbHeaderLength(n, fileHeader.areaCount);            // H
    if (headerLength > kCourseImageMaxBytes)
        return Invalid("header and tables of " + std::to_string(headerLength) + " bytes exceed the 8 MiB image");
    const std::size_t h = static_cast<std::size_t>(headerLength);
    const std::size_t tableOffset = kCourseDbHeaderBytes;
    const std::size_t indexOffset = kCourseDbHeaderBytes + kCourseTableEntryBytes * n;

    // Step 2: the image buffer, zero-filled up to H; room for the records is only reserved.
    CourseImage result;
    std::vector<std::uint8_t>& image = result.buffer;
    // A record is never longer than its detail block, nor than 128 KiB.
    std::uint64_t maxRecords = 0;
    for (std::size_t k = 0; k < n; ++k)
        maxRecords += std::min<std::uint64_t>(file.DirectoryEntry(k).detailLength, kCourseRecordMaxBytes);
    image.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(headerLength + maxRecords,
                                                                   kCourseImageMaxBytes + kCourseRecordMaxBytes)) +
                  kCourseImageTrailingZeros);
    image.resize(h);
    std::uint8_t* const db = image.data();

    // Step 3: the header.
    std::memcpy(db + 6, file.Bytes().data(), 10);
    PutU32(db + 16, fileHeader.formatVersion);
    PutU32(db + 20, fileHeader.carriedValue2);
    PutU32(db + 24, static_cast<std::uint32_t>(n));
    PutU32(db + 28, static_cast<std::uint32_t>(entryCount));
    PutU32(db + 32, static_cast<std::uint32_t>(tableOffset));
    PutU32(db + 36, static_cast<std::uint32_t>(indexOffset));

    // Step 4: course table and region index. Instead of scanning the directory once per entry, the records
    // are grouped by entry (stable, so directory order within a region); the result is the same.
    const std::span<const std::uint8_t> directory = file.DirectoryBytes();
    constexpr std::size_t kCodedEntries = 256;  // codes are 8-bit, so no entry past 252 can hold a course
    std::vector<std::uint32_t> perEntry(kCodedEntries + 1, 0);
    for (std::size_t k = 0; k < n; ++k) {
        const std::int64_t entry = EntryOfRegionCode(directory[k * kCourseDirEntryBytes + 18], entryCount);
        if (entry >= 0) ++perEntry[static_cast<std::size_t>(entry) + 1];
    }
    for (std::size_t i = 1; i <= kCodedEntries; ++i) perEntry[i] += perEntry[i - 1];
    std::vector<std::uint32_t> order(perEntry[kCodedEntries]);
    {
        std::vector<std::uint32_t> next(perEntry.begin(), perEntry.end() - 1);
        for (std::size_t k = 0; k < n; ++k) {
            const std::int64_t entry = EntryOfRegionCode(directory[k * kCourseDirEntryBytes + 18], entryCount);
            if (entry >= 0) order[next[static_cast<std::size_t>(entry)]++] = static_cast<std::uint32_t>(k);
        }
    }
    std::uint64_t c = 0;
    for (std::uint64_t i = 0; i < entryCount; ++i) {
        std::uint8_t* index = db + indexOffset + kRegionIndexEntryBytes * i;
        PutU16(index + 16, static_cast<std::uint16_t>(c));
        if (i >= kCodedEntries) continue;  // no course can name this entry; the rest of it stays zero
        std::uint16_t count = 0;
        std::int32_t b1Upper = 0, b2Upper = 0, b1Lower = 0, b2Lower = 0;
        for (std::uint32_t slot = perEntry[i]; slot < perEntry[i + 1]; ++slot) {
            const std::uint8_t* record = directory.data() + std::size_t{order[slot]} * kCourseDirEntryBytes;
            std::uint8_t* entry = db + tableOffset + kCourseTableEntryBytes * c;
            std::memcpy(entry, record + 16, 2);  // course id
            std::memcpy(entry + 8, record, 16);  // the four bounds, same order
            const std::int32_t r1Upper = GetS32(record), r2Upper = GetS32(record + 4);
            const std::int32_t r1Lower = GetS32(record + 8), r2Lower = GetS32(record + 12);
            if (count == 0) {  // the stored 16-bit count, so a count wrapped to 0 starts the bounds again
                b1Upper = r1Upper, b2Upper = r2Upper, b1Lower = r1Lower, b2Lower = r2Lower;
            } else {
                b1Upper = std::max(b1Upper, r1Upper);
                b2Upper = std::max(b2Upper, r2Upper);
                b1Lower = std::min(b1Lower, r1Lower);
                b2Lower = std::min(b2Lower, r2Lower);
            }
            ++count;
            ++c;
        }
        if (perEntry[i + 1] != perEntry[i]) {
            PutU32(index, static_cast<std::uint32_t>(b1Upper));
            PutU32(index + 4, static_cast<std::uint32_t>(b2Upper));
            PutU32(index + 8, static_cast<std::uint32_t>(b1Lower));
            PutU32(index + 12, static_cast<std::uint32_t>(b2Lower));
            PutU16(index + 18, count);
        }
    }

    // Step 5: H, whole and split.
    PutU32(db + 40, static_cast<std::uint32_t>(h));
    PutU16(db + 4, static_cast<std::uint16_t>(h & 0xFFFF));
    PutU16(db + 254, static_cast<std::uint16_t>(h >> 16));

    // Step 6: the records in directory order. The first table entry of each id (all N entries, the unused
    // zero ones at the end included, as the watch's tool searches them) is found in the entries sorted by (id, number).
    std::vector<std::uint64_t> idToEntry(n);  // id << 32 | entry number
    for (std::size_t e = 0; e < n; ++e) {
        const std::uint8_t* entry = image.data() + tableOffset + kCourseTableEntryBytes * e;
        idToEntry[e] = (std::uint64_t{static_cast<std::uint16_t>(entry[0] | (entry[1] << 8))} << 32) | e;
    }
    std::sort(idToEntry.begin(), idToEntry.end());
    const auto firstEntryOf = [&idToEntry](std::uint16_t id) -> std::int64_t {
        const auto it = std::lower_bound(idToEntry.begin(), idToEntry.end(), std::uint64_t{id} << 32);
        if (it == idToEntry.end() || (*it >> 32) != id) return -1;
        return static_cast<std::int64_t>(*it & 0xFFFFFFFFu);
    };
    CourseRecordConverter converter;
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t w = image.size();
        auto length = converter.Append(file.DetailBlock(k), image);
        if (!length) return length.error().WithContext("course " + std::to_string(k));
        if (image.size() > kCourseImageMaxBytes)
            return Invalid("course " + std::to_string(k) + ": the image would exceed 8 MiB");
        const std::uint8_t* record = image.data() + w;
        const std::int64_t found = firstEntryOf(static_cast<std::uint16_t>(record[6] | (record[7] << 8)));
        if (found >= 0) {
            std::uint8_t* entry = image.data() + tableOffset + kCourseTableEntryBytes * static_cast<std::size_t>(found);
            PutU16(entry + 2, static_cast<std::uint16_t>(*length));
            PutU32(entry + 4, static_cast<std::uint32_t>(w - h));
        }
    }

    // Steps 7 and 8: T, the header checksum over bytes 4 ... H - 1, and the 512 trailing zero bytes.
    result.length = image.size();
    PutU32(image.data(), Crc32Mpeg2(std::span<const std::uint8_t>(image).subspan(4, h - 4)));
    image.resize(result.length + kCourseImageTrailingZeros, 0);
    return result;
}

Result<CourseImage> BuildCourseDatabase(std::vector<std::uint8_t>&& fileBytes) {
    auto file = LoadCourseFile(std::move(fileBytes));
    if (!file) return file.error();
    return BuildCourseDatabase(*file);
}

Result<CourseImage> BuildCourseDatabase(std::span<const std::uint8_t> fileBytes) {
    auto file = LoadCourseFile(fileBytes);
    if (!file) return file.error();
    return BuildCourseDatabase(*file);
}

Result<CourseImage> BuildCourseDatabase(const std::filesystem::path& path) {
    auto file = LoadCourseFile(path);
    if (!file) return file.error();
    return BuildCourseDatabase(*file);
}

}  // namespace zomera::course

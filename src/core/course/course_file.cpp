// LoadCourseFile: decrypts a course data file in place and checks it, refusing what would reach outside the bytes
// read. Regions are decrypted in a fixed order, each at the place the buffer gives as it stands at its turn, so a
// region that overlaps an earlier one is decrypted over that one's clear bytes.
#include "core/course/course_file.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/common/byte_reader.h"
#include "core/course/rc4.h"

namespace zomera::course {
namespace {

using Layout = FileHeaderLayout;
using Record = DirectoryRecordLayout;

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

std::uint64_t DirectoryBytes(const CourseFileHeader& header) {
    return std::uint64_t{header.courseCount} * Record::kBytes;
}
std::uint64_t AreaTableBytes(const CourseFileHeader& header) {
    return std::uint64_t{header.areaCount} * AreaRecordLayout::kBytes;
}

// Where course k's detail block lies, judged from the directory as it stands in `bytes` now.
struct BlockPlace {
    std::uint64_t offset;
    std::uint64_t length;
};
BlockPlace DetailPlace(std::span<const std::uint8_t> bytes, const CourseFileHeader& header, std::size_t k) {
    const CourseDirEntry entry =
        CourseDirEntry::Decode(bytes.subspan(header.directoryOffset + k * Record::kBytes, Record::kBytes));
    return {std::uint64_t{header.detailAreaOffset} + entry.detailOffset, entry.detailLength};
}

Status CheckDirectoryFits(std::span<const std::uint8_t> bytes, const CourseFileHeader& header) {
    if (Fits(header.directoryOffset, DirectoryBytes(header), bytes.size())) return {};
    return Invalid("course directory (" + std::to_string(header.courseCount) + " records at offset " +
                   std::to_string(header.directoryOffset) + ") reaches past the end of the file");
}
Status CheckAreaTableFits(std::span<const std::uint8_t> bytes, const CourseFileHeader& header) {
    if (Fits(header.areaTableOffset, AreaTableBytes(header), bytes.size())) return {};
    return Invalid("area table (" + std::to_string(header.areaCount) + " records at offset " +
                   std::to_string(header.areaTableOffset) + ") reaches past the end of the file");
}
Status CheckDetailBlockFits(std::span<const std::uint8_t> bytes, BlockPlace place, std::size_t k) {
    if (Fits(place.offset, place.length, bytes.size())) return {};
    return Invalid("detail block of course " + std::to_string(k) + " reaches past the end of the file");
}

// Every view of the header as it stands now lies inside the bytes; on failure says which one does not.
Status CheckViews(std::span<const std::uint8_t> bytes, const CourseFileHeader& header) {
    if (auto directory = CheckDirectoryFits(bytes, header); !directory) return directory;
    if (auto areas = CheckAreaTableFits(bytes, header); !areas) return areas;
    for (std::size_t k = 0; k < header.courseCount; ++k)
        if (auto block = CheckDetailBlockFits(bytes, DetailPlace(bytes, header, k), k); !block) return block;
    return {};
}

Status CheckHeader(const CourseFileHeader& header) {
    if (header.formatVersion != kCourseFormatVersion)
        return Invalid("format version is " + std::to_string(header.formatVersion) + ", not 2");
    if (header.dirRecordSize != Record::kBytes)
        return Invalid("directory record size is " + std::to_string(header.dirRecordSize) + ", not 32");
    if (header.headerMark != kCourseHeaderMark)
        return Invalid("header mark is " + std::to_string(header.headerMark) + ", not 20");
    return {};
}

// The two keystreams of one file. The header and the directory share one that runs on; the area table and every
// detail block start again from the same key schedule, so they are all XORed with one prefix of keystream,
// computed once and extended only when a region is longer than every one before (the lengths are read as the
// buffer stands at each turn, so the longest is not known beforehand).
class FileKeystreams {
  public:
    explicit FileKeystreams(std::span<const std::uint8_t> key) {
        Rc4Init(running_, key);
        prefixState_ = running_;
    }

    void ApplyRunning(std::span<std::uint8_t> bytes) { Rc4Apply(running_, bytes); }

    void ApplyFromStart(std::span<std::uint8_t> bytes) {
        if (bytes.size() > prefix_.size()) {
            const std::size_t computed = prefix_.size();
            prefix_.resize(bytes.size());
            Rc4Keystream(prefixState_, std::span<std::uint8_t>(prefix_).subspan(computed));
        }
        XorWithKeystream(bytes, prefix_);
    }

  private:
    Rc4State running_;
    Rc4State prefixState_;  // the state after the prefix computed so far
    ByteBuffer prefix_;
};

Status DecryptDirectory(std::span<std::uint8_t> bytes, FileKeystreams& keystreams) {
    const CourseFileHeader header = CourseFileHeader::Decode(bytes);
    if (auto fits = CheckDirectoryFits(bytes, header); !fits) return fits;
    keystreams.ApplyRunning(bytes.subspan(header.directoryOffset, DirectoryBytes(header)));
    return {};
}

Status DecryptAreaTable(std::span<std::uint8_t> bytes, FileKeystreams& keystreams) {
    const CourseFileHeader header = CourseFileHeader::Decode(bytes);
    if (auto fits = CheckAreaTableFits(bytes, header); !fits) return fits;
    keystreams.ApplyFromStart(bytes.subspan(header.areaTableOffset, AreaTableBytes(header)));
    return {};
}

Status DecryptDetailBlocks(std::span<std::uint8_t> bytes, FileKeystreams& keystreams) {
    // The directory's place is checked again: the area table may overlap the header and have moved it.
    const CourseFileHeader header = CourseFileHeader::Decode(bytes);
    if (!Fits(header.directoryOffset, DirectoryBytes(header), bytes.size()))
        return Invalid("course directory reaches past the end of the file");
    for (std::size_t k = 0; k < header.courseCount; ++k) {
        const BlockPlace place = DetailPlace(bytes, header, k);
        if (auto fits = CheckDetailBlockFits(bytes, place, k); !fits) return fits;
        keystreams.ApplyFromStart(bytes.subspan(place.offset, place.length));
    }
    return {};
}

// True when the whole file as it stands passes its checks and no detail block overlaps another, the header or the
// directory: then each block can be decrypted and used on its own, in directory order, with the same result.
bool BlocksAreIndependent(std::span<const std::uint8_t> bytes, const CourseFileHeader& header) {
    if (!CheckViews(bytes, header)) return false;
    std::vector<BlockPlace> places{{0, Layout::kBytes}, {header.directoryOffset, DirectoryBytes(header)}};
    places.reserve(places.size() + header.courseCount);
    for (std::size_t k = 0; k < header.courseCount; ++k) places.push_back(DetailPlace(bytes, header, k));
    // An empty place overlaps nothing.
    std::erase_if(places, [](BlockPlace place) { return place.length == 0; });
    std::sort(places.begin(), places.end(), [](BlockPlace a, BlockPlace b) { return a.offset < b.offset; });
    for (std::size_t p = 1; p < places.size(); ++p)
        if (places[p].offset < places[p - 1].offset + places[p - 1].length) return false;
    return true;
}

}  // namespace

std::array<std::uint8_t, 16> CourseFileKey(std::span<const std::uint8_t, FileHeaderLayout::kKeyBytes> firstBytes) {
    std::array<std::uint8_t, 16> key{};
    std::memcpy(key.data(), kCourseKeyPrefix.data(), kCourseKeyPrefix.size());
    std::memcpy(key.data() + kCourseKeyPrefix.size(), firstBytes.data(), firstBytes.size());
    return key;
}

CourseFileHeader CourseFileHeader::Decode(std::span<const std::uint8_t> bytes) {
    CourseFileHeader h;
    h.keyWordA = U32(bytes, Layout::kKeyWordA);
    h.keyWordB = U32(bytes, Layout::kKeyWordB);
    h.carriedValue1 = U16(bytes, Layout::kCarriedValue1);
    h.headerMark = U16(bytes, Layout::kHeaderMark);
    h.formatVersion = U32(bytes, Layout::kFormatVersion);
    h.carriedValue2 = U32(bytes, Layout::kCarriedValue2);
    h.courseCount = U32(bytes, Layout::kCourseCount);
    h.dirRecordSize = U32(bytes, Layout::kDirRecordSize);
    h.directoryOffset = U32(bytes, Layout::kDirectoryOffset);
    h.detailAreaOffset = U32(bytes, Layout::kDetailAreaOffset);
    h.areaCount = U32(bytes, Layout::kAreaCount);
    h.areaTableOffset = U32(bytes, Layout::kAreaTableOffset);
    return h;
}

CourseDirEntry CourseDirEntry::Decode(std::span<const std::uint8_t> bytes) {
    CourseDirEntry e;
    e.bound1Upper = static_cast<std::int32_t>(U32(bytes, Record::kBound1Upper));
    e.bound2Upper = static_cast<std::int32_t>(U32(bytes, Record::kBound2Upper));
    e.bound1Lower = static_cast<std::int32_t>(U32(bytes, Record::kBound1Lower));
    e.bound2Lower = static_cast<std::int32_t>(U32(bytes, Record::kBound2Lower));
    e.courseId = U16(bytes, Record::kCourseId);
    e.regionCode = bytes[Record::kRegionCode];
    e.detailOffset = U32(bytes, Record::kDetailOffset);
    e.detailLength = U32(bytes, Record::kDetailLength);
    return e;
}

std::span<const std::uint8_t> CourseFile::DetailBlock(std::size_t k) const {
    const CourseDirEntry entry = DirectoryEntry(k);
    return Bytes().subspan(header_.detailAreaOffset + std::size_t{entry.detailOffset}, entry.detailLength);
}

Result<CourseFile> LoadCourseFile(ByteBuffer&& fileBytes) {
    return LoadCourseFile(std::move(fileBytes), nullptr);
}

Result<CourseFile> LoadCourseFile(ByteBuffer&& fileBytes, const DetailBlockVisitor& visit) {
    if (fileBytes.size() > kCourseFileMaxBytes)
        return Invalid("file of " + std::to_string(fileBytes.size()) + " bytes is larger than 16 MiB");
    if (fileBytes.size() < Layout::kBytes)
        return Invalid("file of " + std::to_string(fileBytes.size()) + " bytes is shorter than its 128-byte header");

    CourseFile file;
    file.bytes_ = std::move(fileBytes);
    const std::span<std::uint8_t> bytes{file.bytes_};
    FileKeystreams keystreams(CourseFileKey(bytes.first<Layout::kKeyBytes>()));
    keystreams.ApplyRunning(bytes.subspan(Layout::kClearBytes, Layout::kBytes - Layout::kClearBytes));
    if (auto header = CheckHeader(CourseFileHeader::Decode(bytes)); !header) return header.error();
    if (auto directory = DecryptDirectory(bytes, keystreams); !directory) return directory.error();
    if (auto areas = DecryptAreaTable(bytes, keystreams); !areas) return areas.error();

    // What the loader and `visit` see is the same either way: independent blocks decrypt to the same bytes in any
    // order, and nothing after them can fail or change the header and the directory.
    file.header_ = CourseFileHeader::Decode(bytes);
    if (BlocksAreIndependent(bytes, file.header_)) {
        for (std::size_t k = 0; k < file.header_.courseCount; ++k) {
            const BlockPlace place = DetailPlace(bytes, file.header_, k);
            keystreams.ApplyFromStart(bytes.subspan(place.offset, place.length));
            if (visit)
                if (auto visited = visit(file, k); !visited) return visited.error();
        }
        return file;
    }
    if (auto blocks = DecryptDetailBlocks(bytes, keystreams); !blocks) return blocks.error();
    file.header_ = CourseFileHeader::Decode(bytes);
    if (auto views = CheckViews(bytes, file.header_); !views) return views.error();
    for (std::size_t k = 0; visit && k < file.header_.courseCount; ++k)
        if (auto visited = visit(file, k); !visited) return visited.error();
    return file;
}

Result<CourseFile> LoadCourseFile(std::span<const std::uint8_t> fileBytes) {
    if (fileBytes.size() > kCourseFileMaxBytes)
        return Invalid("file of " + std::to_string(fileBytes.size()) + " bytes is larger than 16 MiB");
    return LoadCourseFile(ByteBuffer(fileBytes.begin(), fileBytes.end()));
}

Result<CourseFile> LoadCourseFile(const std::filesystem::path& path) {
    auto bytes = ReadCourseFile(path);
    if (!bytes) return bytes.error();
    return LoadCourseFile(std::move(*bytes));
}

Result<ByteBuffer> ReadCourseFile(const std::filesystem::path& path) {
    // A FIFO would keep the open waiting for a writer, a folder has no bytes: only regular files are read.
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        return Error{ErrorKind::Io, path.string() + ": is not a regular file"};
    std::ifstream in(path, std::ios::binary);
    if (!in) return Error{ErrorKind::Io, "cannot open " + path.string()};
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    if (length < 0) return Error{ErrorKind::Io, "cannot read the length of " + path.string()};
    if (static_cast<std::uint64_t>(length) > kCourseFileMaxBytes)
        return Invalid("file of " + std::to_string(length) + " bytes is larger than 16 MiB");
    in.seekg(0, std::ios::beg);
    ByteBuffer bytes;
    bytes.resize(static_cast<std::size_t>(length));  // not zero-filled: the read fills it
    if (!in.read(reinterpret_cast<char*>(bytes.data()), length))
        return Error{ErrorKind::Io, "cannot read " + path.string()};
    return bytes;
}

}  // namespace zomera::course

// The byte layout of a demo play: header with base position, course id and names, then entry blocks.
#include "core/sim/demo_play_image.h"

#include <utility>

#include "core/common/byte_reader.h"

namespace zomera::sim {
namespace {

using playdata::kEntriesPerBlock;
using playdata::kFirstEntryInBlock;
using playdata::kPlayBlockBytes;
using playdata::kPlayEntryBytes;
using playdata::kPlayPageBytes;

constexpr std::uint8_t kErased = 0xFF;  // flash bytes nothing was written to; a time word of them is empty
constexpr std::size_t kDataBlocksPerPage = kPlayPageBytes / kPlayBlockBytes - 1;
constexpr std::size_t kNameOffsetTable = 22;
constexpr std::size_t kNameArea = 28;
// Names 6 and 7 keep their offsets in the first two bytes of the name area, so the names start after them.
constexpr std::size_t kFirstName = kNameArea + 2;

std::size_t BlockOffsetOfSlot(std::size_t slot) {
    const std::size_t dataBlock = slot / kEntriesPerBlock;
    return (dataBlock / kDataBlocksPerPage) * kPlayPageBytes + (dataBlock % kDataBlocksPerPage + 1) * kPlayBlockBytes;
}

}  // namespace

std::uint32_t PackDateTime(int year, int month, int day, int hour, int minute, int second) {
    return (static_cast<std::uint32_t>(year - 2014) << 26) | (static_cast<std::uint32_t>(month - 1) << 22) |
           (static_cast<std::uint32_t>(day - 1) << 17) | (static_cast<std::uint32_t>(hour) << 12) |
           (static_cast<std::uint32_t>(minute) << 6) | static_cast<std::uint32_t>(second);
}

DemoPlayImage::DemoPlayImage(std::uint32_t startTime, std::int32_t longitudeBase, std::int32_t latitudeBase,
                             std::uint16_t golfCourseId, std::span<const std::string_view> names)
    : bytes_(kPlayBlockBytes, 0) {
    StoreU32Le(bytes_, 0, startTime);
    StoreU32Le(bytes_, 4, static_cast<std::uint32_t>(longitudeBase));
    StoreU32Le(bytes_, 8, static_cast<std::uint32_t>(latitudeBase));
    StoreU16Le(bytes_, 14, golfCourseId);
    // Every name slot without a name of its own points at the empty string after the last name.
    std::size_t position = kFirstName;
    std::size_t offsets[playdata::kNameCount] = {};
    for (std::size_t k = 0; k < names.size() && k < playdata::kNameCount; ++k) {
        offsets[k] = position - kNameArea;
        for (char c : names[k])
            if (position < kPlayBlockBytes - 1) bytes_[position++] = static_cast<std::uint8_t>(c);
        if (position < kPlayBlockBytes - 1) ++position;  // the NUL, already in place
    }
    for (std::size_t k = names.size(); k < playdata::kNameCount; ++k) offsets[k] = position - kNameArea;
    for (std::size_t k = 0; k < playdata::kNameCount; ++k)
        bytes_[k < 6 ? kNameOffsetTable + k : kNameArea + (k - 6)] = static_cast<std::uint8_t>(offsets[k]);
}

void DemoPlayImage::Add(const playdata::PlayEntry& entry) {
    const std::size_t block = BlockOffsetOfSlot(entryCount_);
    if (bytes_.size() < block + kPlayBlockBytes) bytes_.resize(block + kPlayBlockBytes, kErased);
    const std::size_t offset = block + kFirstEntryInBlock + (entryCount_ % kEntriesPerBlock) * kPlayEntryBytes;
    StoreU32Le(bytes_, offset, entry.time);
    StoreU16Le(bytes_, offset + 4, static_cast<std::uint16_t>(entry.longitudeOffset));
    StoreU16Le(bytes_, offset + 6, static_cast<std::uint16_t>(entry.latitudeOffset));
    bytes_[offset + 8] = entry.place;
    bytes_[offset + 9] = entry.additionalNumber;
    bytes_[offset + 10] = entry.flags;
    bytes_[offset + 11] = entry.gpsState;
    StoreU32Le(bytes_, offset + 12, 0);
    ++entryCount_;
}

std::vector<std::uint8_t> DemoPlayImage::Finish() && {
    return std::move(bytes_);
}

}  // namespace zomera::sim

// The repacking of one detail block into a course record. The hole data is gathered first and the string area put in
// front of it last; every read stays inside the detail block and every write inside the two bounded buffers.
#include "core/course/course_record.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/common/byte_reader.h"
#include "core/course/crc32_mpeg2.h"

namespace zomera::course {
namespace {

Error Invalid(std::string detail) {
    return Error{ErrorKind::InvalidFile, std::move(detail)};
}

// The length of the NUL-terminated string at the start of `field`, NUL included; 0 when the field has no NUL.
std::size_t StringLengthWithNul(std::span<const std::uint8_t> field) {
    const void* nul = std::memchr(field.data(), 0, field.size());
    return nul ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - field.data()) + 1 : 0;
}

void PutU16(std::uint8_t* p, std::uint16_t value) {
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace

// The hole data buffer grows on demand up to the 128 KiB record limit (a record is never longer than its
// detail block, so small blocks need small buffers).
CourseRecordConverter::CourseRecordConverter() : strings_(kStringAreaMaxBytes) {}

Result<std::size_t> CourseRecordConverter::Append(std::span<const std::uint8_t> detail,
                                                  std::vector<std::uint8_t>& out) {
    const std::size_t size = detail.size();
    const std::uint8_t* src = detail.data();
    if (size < kDetailHoleEntriesOffset)
        return Invalid("detail block of " + std::to_string(size) + " bytes is shorter than its 466-byte head");

    // Step 2: the course name opens the string area.
    std::size_t stringLength = StringLengthWithNul(detail.subspan(2, kCourseNameFieldBytes));
    if (stringLength == 0) return Invalid("course name has no NUL within its 240-byte field");
    std::memcpy(strings_.data(), src + 2, stringLength);

    // Step 3: the holes. `at` walks the detail block, `hole` the hole data.
    const unsigned holeCount = src[465];
    std::size_t at = kDetailHoleEntriesOffset;
    constexpr std::size_t holeCapacity = kCourseRecordMaxBytes - kCourseRecordHeadBytes;
    std::size_t written = 0;
    const auto reserveHoleData = [this](std::size_t needed) {
        if (holeData_.size() < needed)
            holeData_.resize(std::max(
                needed, std::min<std::size_t>(2 * holeData_.size(), kCourseRecordMaxBytes - kCourseRecordHeadBytes)));
        return holeData_.data();
    };
    for (unsigned h = 0; h < holeCount; ++h) {
        const auto where = [h] { return "hole " + std::to_string(h); };
        if (size - at < 3) return Invalid(where() + ": entry runs past the detail block");
        const std::uint8_t valueA = src[at];
        const std::uint8_t valueB = src[at + 1];
        const std::uint8_t extra = src[at + 2];
        const std::size_t extraBytes = extra <= 4 ? extra : 4;
        const std::size_t textAt = at + 3 + extraBytes;
        if (size < textAt || size - textAt < kHoleTextFieldBytes + 1)
            return Invalid(where() + ": entry runs past the detail block");
        const std::size_t textLength = StringLengthWithNul(detail.subspan(textAt, kHoleTextFieldBytes));
        if (textLength == 0) return Invalid(where() + ": text has no NUL within its 100-byte field");
        const std::uint8_t sectionCount = src[textAt + kHoleTextFieldBytes];
        if (sectionCount > kMaxSectionsPerHole)
            return Invalid(where() + ": " + std::to_string(sectionCount) + " sections, more than 15");
        if (stringLength + textLength > kStringAreaMaxBytes) return Invalid(where() + ": string area exceeds 1 KiB");
        if (holeCapacity - written < 4) return Invalid(where() + ": course record exceeds 128 KiB");

        // Step 3.1 and 3.2: the hole header, then the text joins the string area.
        std::uint8_t* hole = reserveHoleData(written + 4) + written;
        hole[0] = static_cast<std::uint8_t>((valueA & 0x0F) | ((valueB & 0x0F) << 4));
        hole[1] = static_cast<std::uint8_t>((sectionCount & 0x0F) | ((extra & 0x0F) << 4));
        PutU16(hole + 2, static_cast<std::uint16_t>(stringLength));
        written += 4;
        std::memcpy(strings_.data() + stringLength, src + textAt, textLength);
        stringLength += textLength;
        at = textAt + kHoleTextFieldBytes + 1;

        // Step 3.3: the sections.
        for (unsigned n = 0; n < sectionCount; ++n) {
            const auto place = [&where, n] { return where() + " section " + std::to_string(n); };
            if (size - at < kSectionHeadBytes) return Invalid(place() + ": runs past the detail block");
            const std::uint8_t* section = src + at;
            const std::uint8_t type = section[0];
            const unsigned points = section[5];
            const unsigned positions = section[6];
            const unsigned typed = section[7];
            if (points > kMaxPointsPerSection)
                return Invalid(place() + ": " + std::to_string(points) + " points, more than 63");
            if (positions > kMaxPositionsPerSection)
                return Invalid(place() + ": " + std::to_string(positions) + " positions, more than 63");
            const std::size_t pointBytes = type == 1 ? 8 : 10;
            const std::size_t listBytes = points * pointBytes + positions * 6 + typed * 6;
            if (size - at - kSectionHeadBytes < listBytes)
                return Invalid(place() + ": lists run past the detail block");
            const std::uint8_t* list = section + kSectionHeadBytes;
            const std::uint8_t* typedList = list + points * pointBytes + positions * 6;
            unsigned kept = 0;
            for (unsigned e = 0; e < typed; ++e) kept += IsKeptTypedPositionTag(typedList[e * 6 + 4]) ? 1 : 0;
            if (kept > kMaxKeptTypedPositions)
                return Invalid(place() + ": " + std::to_string(kept) + " kept typed positions, more than 15");
            const std::size_t outBytes =
                kRecordSectionHeadBytes + points * (pointBytes - 1) + positions * 5 + std::size_t{kept} * 5;
            if (holeCapacity - written < outBytes) return Invalid(place() + ": course record exceeds 128 KiB");

            // Step 3.3.1: the section head; the counts can be stored at once, as they cannot wrap.
            std::uint8_t* dst = reserveHoleData(written + outBytes) + written;
            PutU16(dst, static_cast<std::uint16_t>((type & 3) | ((section[4] & 0x3F) << 2) | (section[3] << 8)));
            PutU16(dst + 2, static_cast<std::uint16_t>(points | (positions << 6) | (kept << 12)));
            std::memcpy(dst + 4, section + 8, 16);
            dst += kRecordSectionHeadBytes;
            // Steps 3.3.2 to 3.3.4: each entry loses the byte after its tag.
            if (type == 1) {
                for (unsigned e = 0; e < points; ++e, list += 8, dst += 7) {
                    std::memcpy(dst, list, 5);
                    std::memcpy(dst + 5, list + 6, 2);
                }
            } else {
                for (unsigned e = 0; e < points; ++e, list += 10, dst += 9) {
                    std::memcpy(dst, list, 5);
                    std::memcpy(dst + 5, list + 6, 4);
                }
            }
            for (unsigned e = 0; e < positions; ++e, list += 6, dst += 5) std::memcpy(dst, list, 5);
            for (unsigned e = 0; e < typed; ++e, list += 6)
                if (IsKeptTypedPositionTag(list[4])) {
                    std::memcpy(dst, list, 5);
                    dst += 5;
                }
            written += outBytes;
            at += kSectionHeadBytes + listBytes;
        }
    }

    // Steps 1, 4, 5, 6: the head, the string area in front of the hole data, the length and the checksum.
    const std::size_t length = kCourseRecordHeadBytes + stringLength + written;
    if (length > kCourseRecordMaxBytes)
        return Invalid("course record of " + std::to_string(length) + " bytes exceeds 128 KiB");
    const std::size_t start = out.size();
    out.resize(start + length);
    std::uint8_t* record = out.data() + start;
    PutU16(record + 4, static_cast<std::uint16_t>(length));
    std::memcpy(record + 6, src, 2);                                                // course id
    std::memcpy(record + 8, src + 456, 4);                                          // course value B
    std::memcpy(record + 12, src + 460, 4);                                         // course value C
    std::memcpy(record + 16, src + 242, 2);                                         // course value A
    record[18] = src[465];                                                          // hole count
    record[19] = static_cast<std::uint8_t>(kCourseRecordHeadBytes + stringLength);  // wraps mod 256
    std::memcpy(record + kCourseRecordHeadBytes, strings_.data(), stringLength);
    if (written > 0) std::memcpy(record + kCourseRecordHeadBytes + stringLength, holeData_.data(), written);
    const std::uint32_t crc = Crc32Mpeg2({record + 4, length - 4});
    StoreU32Le({record, 4}, 0, crc);
    return length;
}

Result<std::vector<std::uint8_t>> ConvertCourseDetail(std::span<const std::uint8_t> detail) {
    CourseRecordConverter converter;
    std::vector<std::uint8_t> record;
    auto length = converter.Append(detail, record);
    if (!length) return length.error();
    return record;
}

}  // namespace zomera::course

// A second, literal reading of the image and record conversion for the tests: slow on purpose (zero-filled 128 KiB
// record buffer, string area moved in at the end, one directory scan per region entry, linear id search), and without
// the refusals: it assumes a valid clear file.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace zomera::test {

// The course record of one clear detail block.
std::vector<std::uint8_t> ReferenceCourseRecord(std::span<const std::uint8_t> detail);

// The T image bytes of a clear (decrypted) course data file.
std::vector<std::uint8_t> ReferenceCourseImage(std::span<const std::uint8_t> clearFile);

// Bitwise CRC-32/MPEG-2, one bit at a time.
std::uint32_t ReferenceCrc32Mpeg2(std::span<const std::uint8_t> bytes);

}  // namespace zomera::test

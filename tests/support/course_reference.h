// A second, literal reading of the decryption, the image and the record conversion for the tests: slow on purpose
// (serial RC4 with a new key schedule per region, zero-filled 128 KiB record buffer, string area moved in at the
// end, one directory scan per region entry, linear id search), sharing no code with the project's own, and without
// the refusals: it assumes a valid file whose every part lies inside it.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace zomera::test {

// The course record of one clear detail block.
std::vector<std::uint8_t> ReferenceCourseRecord(std::span<const std::uint8_t> detail);

// The T image bytes of a clear (decrypted) course data file.
std::vector<std::uint8_t> ReferenceCourseImage(std::span<const std::uint8_t> clearFile);

// The encrypted file decrypted region by region: header and directory with one running keystream, then a new key
// schedule for the area table and for each detail block; each place read from the bytes as they stand at its turn.
std::vector<std::uint8_t> ReferenceDecryptCourseFile(std::span<const std::uint8_t> file);

// Bitwise CRC-32/MPEG-2, one bit at a time.
std::uint32_t ReferenceCrc32Mpeg2(std::span<const std::uint8_t> bytes);

}  // namespace zomera::test

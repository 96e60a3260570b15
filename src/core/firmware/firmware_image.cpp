// The firmware trailer check, in its order: name or magic first, checksum only after a match.
#include "core/firmware/firmware_image.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/common/crc16_xmodem.h"

namespace zomera::firmware {
namespace {

Error Invalid(std::string detail) {
    return Error{ErrorKind::InvalidFile, std::move(detail)};
}

std::uint16_t StoredLe(std::span<const std::uint8_t> image, std::size_t offset) {
    // A little-endian 16-bit word; the caller keeps offset + 1 inside the image.
    return static_cast<std::uint16_t>(image[offset] | (image[offset + 1] << 8));
}

Status CheckChecksum(std::span<const std::uint8_t> image, std::size_t covered) {
    // The CRC covers the first `covered` bytes, and the stored CRC sits in the two bytes right
    // after them.
    const std::uint16_t computed = Crc16Xmodem(image.first(covered));
    const std::uint16_t stored = StoredLe(image, covered);
    if (computed != stored)
        return Invalid("checksum mismatch (stored " + std::to_string(stored) + ", computed " +
                       std::to_string(computed) + ")");
    return {};
}

}  // namespace

Status CheckFirmwareImage(std::string_view modelName, std::span<const std::uint8_t> image) {
    // With no NUL, find returns npos and the whole name is kept.
    modelName = modelName.substr(0, modelName.find('\0'));
    const std::size_t size = image.size();
    if (!modelName.empty()) {
        // The model-name trailer is the last 66 bytes: a 64-byte name field, then the CRC. For a
        // 100-byte image, the field is bytes 34 to 97 and the CRC is bytes 98 and 99.
        if (size < kModelNameTrailerBytes)
            return Invalid("file of " + std::to_string(size) + " bytes cannot hold a 66-byte model-name trailer");
        const auto field = image.subspan(size - kModelNameTrailerBytes, kModelNameFieldBytes);
        const auto nul = std::find(field.begin(), field.end(), std::uint8_t{0});
        // The stored name is the bytes before the field's first NUL; anything after that NUL is
        // not compared.
        if (nul == field.end()) return Invalid("model name field has no NUL");
        const std::string_view stored(reinterpret_cast<const char*>(field.data()),
                                      static_cast<std::size_t>(nul - field.begin()));
        if (stored != modelName)
            return Invalid("image is for model \"" + std::string(stored) + "\", not \"" + std::string(modelName) +
                           "\"");
        // The checksum covers the body and the name field together.
        return CheckChecksum(image, size - 2);
    }
    // The magic trailer is 18 bytes: the CRC, the 14 magic bytes, then 2 bytes that are never
    // examined. For a 50-byte image, the CRC is at bytes 32 and 33, the magic at 34 to 47, and 48
    // and 49 are ignored.
    if (size < kMagicTrailerBytes)
        return Invalid("file of " + std::to_string(size) + " bytes cannot hold an 18-byte magic trailer");
    if (std::memcmp(image.data() + size - 16, kFirmwareMagic.data(), kFirmwareMagic.size()) != 0)
        return Invalid("magic \"_QZV_WATCH_FW_\" not found");
    // Here the checksum covers only the body before the trailer.
    return CheckChecksum(image, size - kMagicTrailerBytes);
}

bool ValidateFirmwareImage(std::string_view modelName, std::span<const std::uint8_t> image) {
    // Keeps only pass or fail and drops the detail.
    return CheckFirmwareImage(modelName, image).ok();
}

std::vector<std::uint8_t> MakeModelNameFirmwareImage(std::span<const std::uint8_t> body, std::string_view modelName) {
    std::vector<std::uint8_t> image(body.begin(), body.end());
    // Cut to 63 bytes so the 64-byte field always keeps at least one NUL; "AB" becomes 2 name
    // bytes and 62 zeros.
    const std::size_t nameLength = std::min(modelName.size(), kModelNameFieldBytes - 1);
    image.insert(image.end(), modelName.begin(), modelName.begin() + static_cast<std::ptrdiff_t>(nameLength));
    image.insert(image.end(), kModelNameFieldBytes - nameLength, 0);
    // The CRC over the body and the field is appended low byte first, the order StoredLe reads.
    const std::uint16_t crc = Crc16Xmodem(image);
    image.push_back(static_cast<std::uint8_t>(crc));
    image.push_back(static_cast<std::uint8_t>(crc >> 8));
    return image;
}

std::vector<std::uint8_t> MakeMagicFirmwareImage(std::span<const std::uint8_t> body, std::uint16_t lastTwo) {
    std::vector<std::uint8_t> image(body.begin(), body.end());
    // The CRC covers only the body and comes before the magic, matching the check over size minus
    // 18 bytes.
    const std::uint16_t crc = Crc16Xmodem(image);
    image.push_back(static_cast<std::uint8_t>(crc));
    image.push_back(static_cast<std::uint8_t>(crc >> 8));
    image.insert(image.end(), kFirmwareMagic.begin(), kFirmwareMagic.end());
    image.push_back(static_cast<std::uint8_t>(lastTwo));
    image.push_back(static_cast<std::uint8_t>(lastTwo >> 8));
    return image;
}

}  // namespace zomera::firmware

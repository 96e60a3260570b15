// ValidateFirmwareImage: the trailer and checksum check of a firmware image file, and the inverse
// that makes such images for tests and samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/common/result.h"

namespace zomera::firmware {

constexpr std::size_t kModelNameTrailerBytes = 66;
constexpr std::size_t kModelNameFieldBytes = 64;
constexpr std::size_t kMagicTrailerBytes = 18;
constexpr std::string_view kFirmwareMagic = "_QZV_WATCH_FW_";

// The check with its reason: InvalidFile with a detail (file too short, name field without NUL, other
// model, magic missing, checksum mismatch). The model name ends at its first NUL, if any; an empty name asks
// for the magic trailer. Never reads outside `image`.
Status CheckFirmwareImage(std::string_view modelName, std::span<const std::uint8_t> image);

// True when the image suits the model and its checksum is right.
bool ValidateFirmwareImage(std::string_view modelName, std::span<const std::uint8_t> image);

// The body followed by a model-name trailer (name NUL-padded to 64 bytes, cut to 63) with its checksum.
std::vector<std::uint8_t> MakeModelNameFirmwareImage(std::span<const std::uint8_t> body, std::string_view modelName);
// The body followed by a magic trailer; `lastTwo` fills the two bytes that are not examined.
std::vector<std::uint8_t> MakeMagicFirmwareImage(std::span<const std::uint8_t> body, std::uint16_t lastTwo = 0);

}  // namespace zomera::firmware

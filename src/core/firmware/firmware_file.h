// Reading a firmware image file: opening it and learning its size first, the bytes later.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "core/common/result.h"

namespace zomera::firmware {

// The image's size travels as a 32-bit word; a larger file cannot be an image for the watch.
constexpr std::uintmax_t kMaxFirmwareFileBytes = 0xFFFFFFFFu;

struct FirmwareFile {
    std::filesystem::path path;
    std::uintmax_t size = 0;
};

// Io when the file cannot be opened; InvalidFile when its length cannot be had or is beyond a 32-bit size.
Result<FirmwareFile> OpenFirmwareFile(const std::filesystem::path& path);

// The whole file; Io when it cannot be read whole (or not held in memory).
Result<std::vector<std::uint8_t>> ReadFirmwareFile(const FirmwareFile& file);

}  // namespace zomera::firmware

// Reading a firmware image file: opening it and learning its size first, the bytes later.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "core/common/result.h"

namespace zomera::firmware {

// No watch's flash holds a larger firmware image (its size travels as a 32-bit word, far larger still); the cap
// keeps a huge file from being read into memory before its trailer is looked at.
constexpr std::uintmax_t kMaxFirmwareFileBytes = 16u << 20;

struct FirmwareFile {
    std::filesystem::path path;
    std::uintmax_t size = 0;
};

// Io when the file cannot be opened; InvalidFile when its length cannot be had or is beyond a 32-bit size.
Result<FirmwareFile> OpenFirmwareFile(const std::filesystem::path& path);

// The whole file; Io when it cannot be read whole (or not held in memory).
Result<std::vector<std::uint8_t>> ReadFirmwareFile(const FirmwareFile& file);

}  // namespace zomera::firmware

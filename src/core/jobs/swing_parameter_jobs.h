// Reading and writing the watch's swing-detection parameters: one block each way.
#pragma once

#include <cstdint>

#include "core/common/result.h"
#include "core/device/device_link.h"
#include "core/logs/swing_parameter_block.h"

namespace zomera::jobs {

constexpr std::uint32_t kSwingParameterWriteCommand = 14;
constexpr std::uint32_t kSwingParameterReadCommand = 15;

// Io without an exchange when the link's payload cannot carry the 114-byte block.
Result<logs::SwingParameterBlock> ReadSwingParameters(device::DeviceLink& link);

// Sends the block's 114 bytes (byte 79 as 0); the rest of the payload travels as zeros.
Status WriteSwingParameters(device::DeviceLink& link, const logs::SwingParameterBlock& block);

}  // namespace zomera::jobs

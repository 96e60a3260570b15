// Reading and writing the watch's swing-detection parameters: one block each way.
#pragma once

#include "core/common/result.h"
#include "core/device/device_link.h"
#include "core/logs/swing_parameter_block.h"

namespace zomera::jobs {

// Io without an exchange when the link's payload cannot carry the 114-byte block.
Result<logs::SwingParameterBlock> ReadSwingParameters(device::DeviceLink& link);

// Sends the block's 114 bytes (byte 79 as 0); the rest of the payload travels as zeros.
Status WriteSwingParameters(device::DeviceLink& link, const logs::SwingParameterBlock& block);

}  // namespace zomera::jobs

// The simulated watch's fault table: which request gets which misbehaviour.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/common/result.h"

namespace zomera::sim {

enum class FaultKind {
    Timeout,     // no reply
    Late,        // the reply arrives after the time limit
    BadCrc,      // checksum wrong
    BadCommand,  // another command code, checksum right
    BadIndex,    // echoed index + 1, checksum right
    Short,       // reply one byte short
    Type2,       // frame type 2, which the link accepts
    Unplug,      // the watch is removed before it answers
};

// Requests first … first + count − 1 (1-based, counting every request the watch receives) get `kind`.
struct SimFault {
    FaultKind kind;
    std::uint64_t first;
    std::uint64_t count = 1;
};

// Parses KIND@N[xR], e.g. "timeout@1x99" or "unplug@12".
Result<SimFault> ParseSimFault(const std::string& text);

// The fault of request `number`, the first matching row winning.
std::optional<FaultKind> FaultFor(const std::vector<SimFault>& faults, std::uint64_t number);

}  // namespace zomera::sim

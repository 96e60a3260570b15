// Helpers over the requests a simulated watch kept: which blocks of a command went out.
#pragma once

#include <cstdint>
#include <vector>

#include "core/common/byte_reader.h"
#include "core/device/commands.h"

namespace zomera::test {

// Block indexes of the non-opening requests with `command`, in order.
inline std::vector<std::uint32_t> BlockIndexes(const std::vector<std::vector<std::uint8_t>>& requests,
                                               device::Command command) {
    std::vector<std::uint32_t> indexes;
    for (const auto& request : requests)
        if (request.size() > 9 && request[3] == device::CodeOf(command) && request[4] == 0)
            indexes.push_back(*U32LeAt(request, 5));
    return indexes;
}

// Number of requests with `command`, opening requests included.
inline int RequestsWith(const std::vector<std::vector<std::uint8_t>>& requests, device::Command command) {
    int count = 0;
    for (const auto& request : requests) count += request.size() > 3 && request[3] == device::CodeOf(command);
    return count;
}

}  // namespace zomera::test

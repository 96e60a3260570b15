// The text line of one log directory entry, as the log pages' list and `zomera-cli gps-log list` show it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zomera::logs {

// "[ 1 ] 2017-04-05 10:20:30": entry `position` (0-based) with its packed time word.
std::string LogListLine(std::size_t position, std::uint32_t timeWord);

}  // namespace zomera::logs

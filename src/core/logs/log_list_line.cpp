// Log directory lines: the entry's number and its time.
#include "core/logs/log_list_line.h"

#include <cstdio>

#include "core/common/packed_date_time.h"

namespace zomera::logs {

std::string LogListLine(std::size_t position, std::uint32_t timeWord) {
    const auto time = PackedDateTime::Decode(timeWord);
    char line[64];
    std::snprintf(line, sizeof line, "[ %zu ] %02d-%02d-%02d %02d:%02d:%02d", position + 1, time.year, time.month,
                  time.day, time.hour, time.minute, time.second);
    return line;
}

}  // namespace zomera::logs

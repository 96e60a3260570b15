// A five-hour round as the watch records it, for the benchmarks of the play data CSV writer and the import.
#pragma once

#include <cstdint>
#include <vector>

namespace zomera::bench {

// Track entries in one long round: one a second for five hours.
constexpr std::size_t kLongRoundEntries = 18000;

// A round with a track point every second, a shot or putt mark every 40 entries and a G-sensor event every 97;
// names in code page 932. Whole 4 KiB pages, as a download receives them.
std::vector<std::uint8_t> LongRound();

}  // namespace zomera::bench

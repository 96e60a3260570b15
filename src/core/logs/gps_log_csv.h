// GPS log CSV file: names and writes the text file saved from one GPS log of the watch.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/common/output_file.h"

namespace zomera::logs {

// `log` is the L bytes the watch announced for the log (never more than were received). A log shorter
// than 32 bytes has no record 1 to name the file after and gives no file.

// "TDW-Kast_GPS_YYYYMMDD_hhmmss.csv" from the time of record 1.
std::optional<std::string> GpsLogCsvFileName(std::span<const std::uint8_t> log);

// Writes the header line and one line per record from record 1 up to the first record with time 0.
// A failed write closes the output; false then, or when the log is too short.
bool WriteGpsLogCsv(std::span<const std::uint8_t> log, OutputSink& output);

}  // namespace zomera::logs

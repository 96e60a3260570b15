// G-sensor log CSV file: names and writes the text file saved from one acceleration log of the watch.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/common/output_file.h"

namespace zomera::logs {

// `log` is the L bytes the watch announced for the log (never more than were received). A log shorter
// than its 32-byte head gives no file.

// "TDW-Kast_ACC_YYYYMMDD_hhmmss.csv" from the head's time.
std::optional<std::string> GSensorLogCsvFileName(std::span<const std::uint8_t> log);

// Writes the head line and one line per sample, in g when the head's counts per g match its scale and as
// raw values otherwise. Only samples wholly inside the log are written, whatever the head's count says.
// A failed write closes the output; false then, or when the log is too short.
bool WriteGSensorLogCsv(std::span<const std::uint8_t> log, OutputSink& output);

}  // namespace zomera::logs

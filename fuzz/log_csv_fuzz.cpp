// Fuzz target: the GPS and G-sensor log CSV writers over arbitrary log bytes.
#include <cstdint>
#include <span>
#include <string_view>

#include "core/common/output_file.h"
#include "core/logs/gps_log_csv.h"
#include "core/logs/gsensor_log_csv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> log(data, size);
    zomera::DiscardingSink gps;
    (void)zomera::logs::GpsLogCsvFileName(log);
    zomera::logs::WriteGpsLogCsv(log, gps);
    zomera::DiscardingSink acc;
    (void)zomera::logs::GSensorLogCsvFileName(log);
    zomera::logs::WriteGSensorLogCsv(log, acc);
    return 0;
}

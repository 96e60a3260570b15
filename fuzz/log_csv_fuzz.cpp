// Fuzz target: the GPS and G-sensor log CSV writers over arbitrary log bytes.
#include <cstdint>
#include <span>
#include <string_view>

#include "core/logs/gsensor_log_csv.h"
#include "core/logs/gps_log_csv.h"
#include "core/common/csv_output.h"

namespace {

class DiscardOutput final : public zomera::CsvOutput {
    bool WriteBytes(std::string_view bytes) override {
        written_ += bytes.size();
        return true;
    }
    std::size_t written_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> log(data, size);
    DiscardOutput gps;
    (void)zomera::logs::GpsLogCsvFileName(log);
    zomera::logs::WriteGpsLogCsv(log, gps);
    DiscardOutput acc;
    (void)zomera::logs::GSensorLogCsvFileName(log);
    zomera::logs::WriteGSensorLogCsv(log, acc);
    return 0;
}

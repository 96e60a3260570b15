#include "core/logs/gps_log_csv.h"

#include "core/common/byte_reader.h"
#include "core/common/line_format.h"
#include "core/common/number_text.h"
#include "core/common/packed_date_time.h"

namespace zomera::logs {
namespace {

constexpr std::size_t kRecordBytes = 16;
constexpr std::size_t kMinimumLogBytes = 2 * kRecordBytes;  // record 0 is not read; record 1 names the file
constexpr std::string_view kHeaderLine =
    "date, time, lon, lat, sats, fix type, fix mode, top cn, 2nd cn, 3rd cn, 4th cn, gcid, cid, hole, marked, "
    "auto marked, shot/putt\n";
constexpr std::string_view kNoFixLine = "-, 00:00:00, -, -, -, -, -, -, -, -, -, -, -, -, -, -, -\n";
constexpr std::string_view kFieldSeparator = ", ";
// The columns a GPS log does not record, after the fix type, and the line end.
constexpr std::string_view kUnrecordedColumns = ", -, -, -, -, -, -, -, -, -, -, -\n";

}  // namespace

std::optional<std::string> GpsLogCsvFileName(std::span<const std::uint8_t> log) {
    if (log.size() < kMinimumLogBytes) return std::nullopt;
    const PackedDateTime time = PackedDateTime::Decode(*U32LeAt(log, kRecordBytes));
    std::string name;
    AppendFormat(name, "TDW-Kast_GPS_%04d%02d%02d_%02d%02d%02d.csv", time.year, time.month, time.day, time.hour,
                 time.minute, time.second);
    return name;
}

bool WriteGpsLogCsv(std::span<const std::uint8_t> log, OutputSink& output) {
    if (log.size() < kMinimumLogBytes) return false;
    if (!output.Write(kHeaderLine)) {
        output.Close();
        return false;
    }
    std::string line;
    const std::size_t recordCount = log.size() / kRecordBytes;
    for (std::size_t k = 1; k < recordCount; ++k) {
        const auto record = log.subspan(k * kRecordBytes, kRecordBytes);
        const std::uint32_t word = *U32LeAt(record, 0);
        if (word == 0) break;
        const unsigned fixType = record[12] >> 6;
        std::string_view text = kNoFixLine;
        if (fixType >= 2) {
            // Assumed layout: the signed words at bytes 4 and 8 are longitude and latitude in 1/600000
            // degree, the unit of the G-sensor log head; the remaining columns are not recorded in a GPS log.
            const PackedDateTime time = PackedDateTime::Decode(word);
            const auto longitude = static_cast<std::int32_t>(*U32LeAt(record, 4));
            const auto latitude = static_cast<std::int32_t>(*U32LeAt(record, 8));
            line.clear();
            AppendDate(line, time, "-");
            line += kFieldSeparator;
            AppendClockTime(line, time, ":");
            line += kFieldSeparator;
            AppendFixed(line, longitude / 600000.0, 6);
            line += kFieldSeparator;
            AppendFixed(line, latitude / 600000.0, 6);
            line += ", -, ";
            AppendInteger(line, fixType);
            line += kUnrecordedColumns;
            text = line;
        }
        if (!output.Write(text)) {
            output.Close();
            return false;
        }
    }
    return true;
}

}  // namespace zomera::logs

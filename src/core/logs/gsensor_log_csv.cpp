/*
 * Turns one acceleration log received from the watch into a CSV file name and its contents.
 * ReadHead decodes the 32-byte head that both public functions need: the name comes from its
 * packed time, and the first CSV line from its position, course fields, scale, time zone and
 * sample count. Each 8-byte sample after the head then becomes one x,y,z line, either in g or as
 * raw counts, as WritesInG decides from the head. AppendSample picks integer or six-decimal output
 * through the overload that matches its value type. A failed write closes the sink and ends the
 * export with false.
 */
#include "core/logs/gsensor_log_csv.h"

#include "core/common/byte_reader.h"
#include "core/common/line_format.h"
#include "core/common/number_text.h"
#include "core/common/packed_date_time.h"

namespace zomera::logs {
namespace {

constexpr std::size_t kHeadBytes = 32;
constexpr std::size_t kSampleBytes = 8;

struct GSensorLogHeader {
    std::uint32_t time = 0;
    std::int32_t longitude = 0;
    std::int32_t latitude = 0;
    std::uint16_t golfCourseId = 0;
    std::uint8_t courseId = 0;
    std::uint8_t hole = 0;
    std::uint16_t timeZone = 0;
    std::uint16_t samples = 0;
    std::uint16_t countsPerG = 0;
    std::uint8_t scale = 0;
};

// Fields follow the skipped first word in order: time at byte 4, longitude 8, latitude 12, then
// the course id, course, hole, time zone, sample count, counts per g and scale up to byte 26;
// bytes 27 to 31 are not read.
std::optional<GSensorLogHeader> ReadHead(std::span<const std::uint8_t> log) {
    if (log.size() < kHeadBytes) return std::nullopt;
    ByteReader in(log);
    GSensorLogHeader head;
    in.Skip(4);
    in.ReadU32Le(head.time);
    in.ReadI32Le(head.longitude);
    in.ReadI32Le(head.latitude);
    in.ReadU16Le(head.golfCourseId);
    in.ReadU8(head.courseId);
    in.ReadU8(head.hole);
    in.ReadU16Le(head.timeZone);
    in.ReadU16Le(head.samples);
    in.ReadU16Le(head.countsPerG);
    in.ReadU8(head.scale);
    return head;
}

// The samples are in g when the divisor is the full-scale count of the sensor range: a signed 16-bit
// range spread over ±scale g. A scale of 0 has no such count and keeps the raw values.
bool WritesInG(const GSensorLogHeader& head) {
    if (head.scale == 0) return false;
    // Integer division: scale 2 needs 65536 / 2 / 2 = 16384 counts per g, scale 4 needs 8192, and
    // scale 3 needs 10922; any other divisor writes raw counts.
    return head.countsPerG == (65536 / head.scale) / 2;
}

// "x,y,z" and the line end: counts as integers, g with six decimals.
void AppendAxis(std::string& line, int counts) {
    AppendInteger(line, counts);
}
void AppendAxis(std::string& line, double g) {
    AppendFixed(line, g, 6);
}
template <class Value>
void AppendSample(std::string& line, Value x, Value y, Value z) {
    AppendAxis(line, x);
    line += ',';
    AppendAxis(line, y);
    line += ',';
    AppendAxis(line, z);
    line += '\n';
}

}  // namespace

std::optional<std::string> GSensorLogCsvFileName(std::span<const std::uint8_t> log) {
    const auto head = ReadHead(log);
    if (!head) return std::nullopt;
    const PackedDateTime time = PackedDateTime::Decode(head->time);
    std::string name;
    AppendFormat(name, "TDW-Kast_ACC_%04d%02d%02d_%02d%02d%02d.csv", time.year, time.month, time.day, time.hour,
                 time.minute, time.second);
    return name;
}

bool WriteGSensorLogCsv(std::span<const std::uint8_t> log, OutputSink& output) {
    const auto head = ReadHead(log);
    if (!head) return false;
    std::string line;
    // Coordinates are divided by 600000, as the GPS log divides its own.
    AppendFormat(line, "lon:%lf, lat:%lf, gcid:%u, cid:%u, hole:%u, scale:%u, time_zone:%u, samples:%u\n",
                 head->longitude / 600000.0, head->latitude / 600000.0, unsigned{head->golfCourseId},
                 unsigned{head->courseId}, unsigned{head->hole}, unsigned{head->scale}, unsigned{head->timeZone},
                 unsigned{head->samples});
    if (!output.Write(line)) {
        output.Close();
        return false;
    }
    const bool inG = WritesInG(*head);
    const double countsPerG = head->countsPerG;
    // Zero samples in the head leave a file with only the head line, which still returns true.
    for (std::size_t k = 0; k < head->samples; ++k) {
        const std::size_t offset = kHeadBytes + k * kSampleBytes;
        // The offset starts at 32, which the head check guarantees the log holds, and it only
        // advances after 8 more bytes were found. The subtraction therefore never wraps, and a
        // head count larger than the log stops at the last whole sample.
        if (log.size() - offset < kSampleBytes) break;
        const auto x = static_cast<std::int16_t>(*U16LeAt(log, offset));
        const auto y = static_cast<std::int16_t>(*U16LeAt(log, offset + 2));
        // Bytes 6 and 7 of each sample are not read.
        const auto z = static_cast<std::int16_t>(*U16LeAt(log, offset + 4));
        line.clear();
        // In g, a raw 8192 with 16384 counts per g is written as 0.500000.
        if (inG)
            AppendSample(line, x / countsPerG, y / countsPerG, z / countsPerG);
        else
            AppendSample(line, int{x}, int{y}, int{z});
        if (!output.Write(line)) {
            output.Close();
            return false;
        }
    }
    return true;
}

}  // namespace zomera::logs

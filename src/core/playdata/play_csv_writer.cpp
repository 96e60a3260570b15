#include "core/playdata/play_csv_writer.h"

#include "core/common/byte_reader.h"
#include "core/common/packed_date_time.h"
#include "core/common/line_format.h"
#include "core/playdata/play_layout.h"

namespace zomera::playdata {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kMarkerLine = "\"LUMOBAND_2\"\n";
constexpr std::string_view kShortPlayPreamble = "\"\",\"\"\n\"GPS\"\n";
constexpr std::string_view kGpsHeader =
    "\"date\",\"time\",\"lon\",\"lat\",\"sats\",\"fix type\",\"fix mode\",\"gcid\",\"cid\",\"hole\"\n";
constexpr std::string_view kGSensorHeader = "\"ACC\"\n\"date\",\"time\"\n";
constexpr std::string_view kMarkHeader =
    "\"MRK\"\n\"GCID\",\"Golf Course name\",\"CID\",\"Course name\",\"Hole No\",\"Date\",\"time\","
    "\"Shot (s) or Putt (p)\",\"Additional No\",\"Longitude\",\"Latitude\"\n";
constexpr std::string_view kSwingHeader =
    "\"SWING\"\n\"headspeed\",\"ballspeed\",\"distance\",\"meet\",\"club\",\"date\",\"time\"\n";

// The preamble's start time is the first entry of the first data block.
constexpr std::size_t kStartTimeOffset = 264;
constexpr std::size_t kPreambleBytes = kStartTimeOffset + 4;
// The model whose watches record no usable G-sensor events.
constexpr std::uint16_t kModelWithoutGSensorSection = 1;

int NameLength(std::string_view name) {
    return static_cast<int>(name.size());
}

}  // namespace

Result<PlayCsvWriter> PlayCsvWriter::Create(OutputSink& output, std::uint16_t modelIndex) {
    auto converter = ShiftJisConverter::Open();
    if (!converter) return converter.error();
    return PlayCsvWriter(output, modelIndex, std::move(converter).value());
}

bool PlayCsvWriter::WriteByteOrderMark() {
    return output_->Write(kByteOrderMark);
}

bool PlayCsvWriter::WriteCsvLine(std::string_view text) {
    converter_.Convert(text, converted_);
    return output_->Write(converted_);
}

bool PlayCsvWriter::WriteMarkerLine() {
    return WriteCsvLine(kMarkerLine);
}

bool PlayCsvWriter::WritePlayLine(std::uint64_t playNumber) {
    line_.clear();
    AppendFormat(line_, "\"SESSION%llu\",", static_cast<unsigned long long>(playNumber));
    return WriteCsvLine(line_);
}

bool PlayCsvWriter::WriteLineOrClose() {
    if (WriteCsvLine(line_)) return true;
    output_->Close();
    return false;
}

bool PlayCsvWriter::WriteGpsPreamble(std::span<const std::uint8_t> play, std::uint32_t byteCount) {
    // A play too short to hold the start time gets two empty texts rather than bytes it never received.
    if (byteCount < kPreambleBytes || play.size() < kPreambleBytes) return WriteCsvLine(kShortPlayPreamble);
    const PackedDateTime start = PackedDateTime::Decode(U32LeAt(play, kStartTimeOffset).value_or(0));
    const std::string_view name = PlayHeader(play).Name(0);
    line_.clear();
    AppendFormat(line_, "\"%04d%02d%02d_%02d%02d%02d\",\"%.*s\"\n\"GPS\"\n", start.year, start.month, start.day,
                 start.hour, start.minute, start.second, NameLength(name), name.data());
    return WriteCsvLine(line_);
}

bool PlayCsvWriter::WriteGpsSection(std::span<const std::uint8_t> play, std::uint32_t byteCount) {
    if (!flags_.gpsHeaderWritten) {
        flags_.gpsHeaderWritten = true;
        if (!WriteGpsPreamble(play, byteCount) || !WriteCsvLine(kGpsHeader)) {
            output_->Close();
            return false;
        }
    }
    const PlayHeader header(play);
    const std::int32_t longitudeBase = header.LongitudeBase();
    const std::int32_t latitudeBase = header.LatitudeBase();
    const unsigned golfCourseId = header.GolfCourseId();
    bool ok = true;
    ScanPlayEntries(play, byteCount, [&](const PlayEntry& entry) {
        if (entry.IsTrackPoint() && !IsEmptyTime(entry.time)) {
            if (!entry.IsTrackRow()) return true;
            const PackedDateTime time = PackedDateTime::Decode(entry.time);
            line_.clear();
            AppendFormat(line_,
                         "\"%02d-%02d-%02d\",\"%02d:%02d:%02d\",\"%lf\",\"%lf\",\"%u\",\"%u\",\"%u\",\"%u\",\"%u\","
                         "\"%u\"\n",
                         time.year, time.month, time.day, time.hour, time.minute, time.second,
                         Degrees(longitudeBase, entry.longitudeOffset), Degrees(latitudeBase, entry.latitudeOffset),
                         entry.Satellites(), entry.FixType(), entry.FixMode(), golfCourseId, entry.CourseId(),
                         entry.Hole());
            ok = WriteLineOrClose();
            return ok;
        }
        // Marks and G-sensor events are only noted here, whatever their time holds; their own sections
        // write them.
        if (entry.IsMark()) flags_.foundMarks = true;
        if (entry.IsGSensorEvent()) flags_.foundGSensorEvents = true;
        return true;
    });
    return ok;
}

bool PlayCsvWriter::WriteGSensorSection(std::span<const std::uint8_t> play, std::uint32_t byteCount) {
    if (modelIndex_ == kModelWithoutGSensorSection) return false;
    if (!flags_.gSensorHeaderWritten) {
        flags_.gSensorHeaderWritten = true;
        if (!WriteCsvLine(kGSensorHeader)) {
            output_->Close();
            return false;
        }
    }
    bool ok = true;
    ScanPlayEntries(play, byteCount, [&](const PlayEntry& entry) {
        if (!entry.IsGSensorEvent() || IsEmptyTime(entry.time)) return true;
        const PackedDateTime time = PackedDateTime::Decode(entry.time);
        line_.clear();
        AppendFormat(line_, "\"%04d/%02d/%02d\",\"%02d:%02d:%02d\"\n", time.year, time.month, time.day, time.hour,
                     time.minute, time.second);
        ok = WriteLineOrClose();
        return ok;
    });
    return ok;
}

bool PlayCsvWriter::WriteMarkSection(std::span<const std::uint8_t> play, std::uint32_t byteCount) {
    if (!flags_.markHeaderWritten) {
        flags_.markHeaderWritten = true;
        if (!WriteCsvLine(kMarkHeader)) {
            output_->Close();
            return false;
        }
    }
    const PlayHeader header(play);
    const std::int32_t longitudeBase = header.LongitudeBase();
    const std::int32_t latitudeBase = header.LatitudeBase();
    const unsigned golfCourseId = header.GolfCourseId();
    const std::string_view golfCourseName = header.Name(0);
    bool ok = true;
    ScanPlayEntries(play, byteCount, [&](const PlayEntry& entry) {
        if (!entry.IsMarkRow()) return true;
        const PackedDateTime time = PackedDateTime::Decode(entry.time);
        const std::string_view courseName = header.Name(entry.CourseId());
        line_.clear();
        AppendFormat(line_,
                     "\"%u\",\"%.*s\",\"%u\",\"%.*s\",\"%u\",\"%02d-%02d-%02d\",\"%02d:%02d:%02d\",\"%s\",\"%u\","
                     "\"%lf\",\"%lf\"\n",
                     golfCourseId, NameLength(golfCourseName), golfCourseName.data(), entry.CourseId(),
                     NameLength(courseName), courseName.data(), entry.Hole(), time.year, time.month, time.day,
                     time.hour, time.minute, time.second, entry.IsPutt() ? "p" : "s",
                     static_cast<unsigned>(entry.additionalNumber), Degrees(longitudeBase, entry.longitudeOffset),
                     Degrees(latitudeBase, entry.latitudeOffset));
        ok = WriteLineOrClose();
        return ok;
    });
    return ok;
}

void PlayCsvWriter::WriteSwingSection(std::span<const std::uint8_t> swings, std::uint32_t byteCount) {
    if (!WriteCsvLine(kSwingHeader)) return;
    // A record whose values were not received counts as empty and ends the section.
    ScanSwingRecords(swings, byteCount, [&](const SwingRecord& record) {
        const PackedDateTime time = PackedDateTime::Decode(record.time);
        line_.clear();
        AppendFormat(line_, "\"%u\",\"%u\",\"%u\",\"%u\",\"%u\",\"%02d-%02d-%02d\",\"%02d:%02d:%02d\"\n",
                     static_cast<unsigned>(record.headSpeed), static_cast<unsigned>(record.ballSpeed),
                     static_cast<unsigned>(record.distance), static_cast<unsigned>(record.meet),
                     static_cast<unsigned>(record.club), time.year, time.month, time.day, time.hour, time.minute,
                     time.second);
        return WriteLineOrClose();
    });
}

bool PlayCsvWriter::WritePlay(std::uint32_t playIndex, std::span<const std::uint8_t> play, std::uint32_t byteCount) {
    BeginPlay();
    if (!WritePlayLine(std::uint64_t{playIndex} + 1)) {
        output_->Close();
        return false;
    }
    WriteGpsSection(play, byteCount);
    // The G-sensor writer's false for a model without that section is no write failure; the output's
    // state says whether everything reached the file.
    if (flags_.foundGSensorEvents) WriteGSensorSection(play, byteCount);
    if (flags_.foundMarks) WriteMarkSection(play, byteCount);
    return output_->IsOpen();
}

}  // namespace zomera::playdata

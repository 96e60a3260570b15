/*
 * Writes the play data CSV one line at a time. Each row is built in line_, converted from code
 * page 932 to UTF-8 into converted_, and handed to the output in one write. WritePlay clears the
 * per-play flags, writes the play label, then the GPS section. The GPS scan also notes whether
 * marks or G-sensor events exist, and only then are those sections scanned again from the same
 * bytes. Header flags keep each section header to once per play. A failed write closes the output,
 * and WritePlay reports the output's open state rather than the section results.
 */
#include "core/playdata/play_csv_writer.h"

#include "core/common/byte_reader.h"
#include "core/common/number_text.h"
#include "core/common/packed_date_time.h"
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
// The start time is a 4-byte value at offset 264, so 268 bytes must be both announced and present
// before it is read.
constexpr std::size_t kPreambleBytes = kStartTimeOffset + 4;
// The model whose watches record no usable G-sensor events.
constexpr std::uint16_t kModelWithoutGSensorSection = 1;

// Builds one line of quoted fields, "a","b",…,"z" and the line end, numbers as printf's %u, %02d and %lf wrote them.
class QuotedFields {
  public:
    // Clearing here makes every row start empty, which Open relies on to tell the first field from
    // the rest.
    explicit QuotedFields(std::string& line) : line_(line) { line_.clear(); }

    QuotedFields& Number(unsigned value) {
        Open();
        AppendInteger(line_, value);
        return *this;
    }
    QuotedFields& Coordinate(double degrees) {
        Open();
        AppendFixed(line_, degrees, 6);
        return *this;
    }
    QuotedFields& Text(std::string_view text) {
        Open();
        line_ += text;
        return *this;
    }
    QuotedFields& Date(const PackedDateTime& time, std::string_view separator) {
        Open();
        AppendDate(line_, time, separator);
        return *this;
    }
    QuotedFields& ClockTime(const PackedDateTime& time) {
        Open();
        AppendClockTime(line_, time, ":");
        return *this;
    }
    void EndLine() { line_ += "\"\n"; }

  private:
    // The first field opens with a quote, and each later one closes the previous field and opens
    // the next. For example, Number(3), Text("s"), EndLine gives "3","s" and a line end.
    void Open() { line_ += line_.empty() ? "\"" : "\",\""; }

    std::string& line_;
};

}  // namespace

// Opening the converter is the only step that can fail here. On failure nothing has been written.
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

// E.g. play number 3 gives "SESSION3", with a trailing comma and no line end.
bool PlayCsvWriter::WritePlayLine(std::uint64_t playNumber) {
    line_ = "\"SESSION";
    AppendInteger(line_, playNumber);
    line_ += "\",";
    return WriteCsvLine(line_);
}

// After this close the header's rule applies: nothing more reaches the file, and WritePlay reports
// it through IsOpen.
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
    // The line is the date and clock time, each without separators, joined by an underscore, then
    // the quoted golf course name, then the "GPS" section line.
    line_ = "\"";
    AppendDate(line_, start, "");
    line_ += '_';
    AppendClockTime(line_, start, "");
    line_ += "\",\"";
    line_ += name;
    line_ += "\"\n\"GPS\"\n";
    return WriteCsvLine(line_);
}

bool PlayCsvWriter::WriteGpsSection(std::span<const std::uint8_t> play, std::uint32_t byteCount) {
    // The flag is set before writing, so a failed preamble or header is not written again for this
    // play.
    if (!flags_.gpsHeaderWritten) {
        flags_.gpsHeaderWritten = true;
        if (!WriteGpsPreamble(play, byteCount) || !WriteCsvLine(kGpsHeader)) {
            output_->Close();
            return false;
        }
    }
    // The bases and golf course id are read once per play. Each row turns the entry's own offsets
    // into degrees with Degrees.
    const PlayHeader header(play);
    const std::int32_t longitudeBase = header.LongitudeBase();
    const std::int32_t latitudeBase = header.LatitudeBase();
    const unsigned golfCourseId = header.GolfCourseId();
    bool ok = true;
    ScanPlayEntries(play, byteCount, [&](const PlayEntry& entry) {
        // A timed track point that is not a track row is skipped. A track point with an empty time
        // falls through to the mark and G-sensor checks below.
        if (entry.IsTrackPoint() && !IsEmptyTime(entry.time)) {
            if (!entry.IsTrackRow()) return true;
            const PackedDateTime time = PackedDateTime::Decode(entry.time);
            QuotedFields(line_)
                .Date(time, "-")
                .ClockTime(time)
                .Coordinate(Degrees(longitudeBase, entry.longitudeOffset))
                .Coordinate(Degrees(latitudeBase, entry.latitudeOffset))
                .Number(entry.Satellites())
                .Number(entry.FixType())
                .Number(entry.FixMode())
                .Number(golfCourseId)
                .Number(entry.CourseId())
                .Number(entry.Hole())
                .EndLine();
            // The write result goes back to the scan, and ok keeps it for the caller.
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
    // Model 1 gets neither a header nor any rows.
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
        // Only timed G-sensor events become rows, each holding just a slash-separated date and a
        // time.
        if (!entry.IsGSensorEvent() || IsEmptyTime(entry.time)) return true;
        const PackedDateTime time = PackedDateTime::Decode(entry.time);
        QuotedFields(line_).Date(time, "/").ClockTime(time).EndLine();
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
    // Name(0) is the golf course name. Each row looks up its course name with the entry's course
    // id.
    const std::string_view golfCourseName = header.Name(0);
    bool ok = true;
    ScanPlayEntries(play, byteCount, [&](const PlayEntry& entry) {
        // IsMarkRow decides alone; unlike the GPS scan, this scan has no separate empty-time test.
        if (!entry.IsMarkRow()) return true;
        const PackedDateTime time = PackedDateTime::Decode(entry.time);
        const std::string_view courseName = header.Name(entry.CourseId());
        QuotedFields(line_)
            .Number(golfCourseId)
            .Text(golfCourseName)
            .Number(entry.CourseId())
            .Text(courseName)
            .Number(entry.Hole())
            .Date(time, "-")
            .ClockTime(time)
            .Text(entry.IsPutt() ? "p" : "s")
            .Number(entry.additionalNumber)
            .Coordinate(Degrees(longitudeBase, entry.longitudeOffset))
            .Coordinate(Degrees(latitudeBase, entry.latitudeOffset))
            .EndLine();
        ok = WriteLineOrClose();
        return ok;
    });
    return ok;
}

void PlayCsvWriter::WriteSwingSection(std::span<const std::uint8_t> swings, std::uint32_t byteCount) {
    // A failed header only returns and leaves the output open. This is the case
    // FailureNotingOutput in the archive CSV exists to catch.
    if (!WriteCsvLine(kSwingHeader)) return;
    // A record whose values were not received counts as empty and ends the section.
    ScanSwingRecords(swings, byteCount, [&](const SwingRecord& record) {
        const PackedDateTime time = PackedDateTime::Decode(record.time);
        QuotedFields(line_)
            .Number(record.headSpeed)
            .Number(record.ballSpeed)
            .Number(record.distance)
            .Number(record.meet)
            .Number(record.club)
            .Date(time, "-")
            .ClockTime(time)
            .EndLine();
        // A failed row closes the output, as in the play sections.
        return WriteLineOrClose();
    });
}

bool PlayCsvWriter::WritePlay(std::uint32_t playIndex, std::span<const std::uint8_t> play, std::uint32_t byteCount) {
    BeginPlay();
    if (!WritePlayLine(std::uint64_t{playIndex} + 1)) {
        output_->Close();
        return false;
    }
    // The result is not needed: any write failure inside the GPS section has already closed the
    // output, which the final IsOpen reports.
    WriteGpsSection(play, byteCount);
    // The G-sensor writer's false for a model without that section is no write failure; the output's
    // state says whether everything reached the file.
    if (flags_.foundGSensorEvents) WriteGSensorSection(play, byteCount);
    // The mark section is written only when the GPS scan saw a mark.
    if (flags_.foundMarks) WriteMarkSection(play, byteCount);
    return output_->IsOpen();
}

}  // namespace zomera::playdata

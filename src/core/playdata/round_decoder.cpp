// The decoded play: the entry scan of the CSV writers, kept as values.
#include "core/playdata/round_decoder.h"

#include "core/common/byte_reader.h"

namespace zomera::playdata {
namespace {

// The preamble's start time is the first entry of the first data block, as the CSV's GPS preamble reads it.
constexpr std::size_t kStartTimeOffset = 264;
// The start-time word occupies bytes 264 to 267, so both the announced size and the buffer must
// reach 268 bytes before it is read.
constexpr std::size_t kPreambleBytes = kStartTimeOffset + 4;

// The month must already lie in 1 to 12, because it indexes kDays directly. The Gregorian rule
// makes 2000 and 2024 leap years, but not 1900.
int DaysInMonth(int year, int month) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

bool IsCalendarTime(const PackedDateTime& time) {
    // The month is checked first so that DaysInMonth never indexes outside kDays. For example,
    // month 16 returns false here.
    if (time.month < 1 || time.month > 12) return false;
    // 29 February 2023 fails because DaysInMonth gives 28; the same date in 2024 passes.
    return time.day >= 1 && time.day <= DaysInMonth(time.year, time.month) && time.hour < 24 && time.minute < 60 &&
           time.second < 60;
}

// The constructor is private, so every decoder comes from here; a converter that fails to open is
// passed on as the error.
Result<RoundDecoder> RoundDecoder::Create() {
    auto converter = ShiftJisConverter::Open();
    if (!converter) return converter.error();
    return RoundDecoder(std::move(converter).value());
}

// One converter serves all plays. A play with bad bytes still yields a DecodedPlay, with fewer
// rows or empty fields.
Result<std::vector<DecodedPlay>> DecodePlays(const PlayArchive& archive) {
    auto decoder = RoundDecoder::Create();
    if (!decoder) return decoder.error();
    std::vector<DecodedPlay> plays;
    for (const auto& play : archive.plays)
        plays.push_back(decoder->Decode(play.index, play.data.Bytes(), play.data.byteCount));
    return plays;
}

DecodedPlay RoundDecoder::Decode(std::uint32_t index, std::span<const std::uint8_t> play, std::uint32_t byteCount) {
    DecodedPlay decoded;
    decoded.index = index;
    const PlayHeader header(play);
    // Both sizes must cover the word; otherwise `start` stays empty instead of being read from
    // unannounced or missing bytes.
    if (byteCount >= kPreambleBytes && play.size() >= kPreambleBytes)
        decoded.start = PackedDateTime::Decode(U32LeAt(play, kStartTimeOffset).value_or(0));
    decoded.golfCourseId = header.GolfCourseId();
    // Each of the 8 names is converted, including empty ones, so names[k] lines up with course id
    // k.
    for (unsigned k = 0; k < kNameCount; ++k) converter_.Convert(header.Name(k), decoded.names[k]);
    // The bases are read once per play and added to every entry's offset. Example: base 81000000
    // with offset -600 gives 80999400 / 600000 = 134.999 degrees.
    const std::int32_t longitudeBase = header.LongitudeBase();
    const std::int32_t latitudeBase = header.LatitudeBase();
    // Track points and marks have exclusive flag patterns, so one entry goes to at most one list.
    // Empty entries, G-sensor events and fixes of mode 0 or 1 are dropped.
    ScanPlayEntries(play, byteCount, [&](const PlayEntry& entry) {
        const double longitude = Degrees(longitudeBase, entry.longitudeOffset);
        const double latitude = Degrees(latitudeBase, entry.latitudeOffset);
        if (entry.IsTrackRow())
            decoded.track.push_back(
                {PackedDateTime::Decode(entry.time), longitude, latitude, entry.CourseId(), entry.Hole()});
        else if (entry.IsMarkRow())
            decoded.marks.push_back({PackedDateTime::Decode(entry.time), longitude, latitude, entry.CourseId(),
                                     entry.Hole(), entry.IsPutt(), entry.additionalNumber});
        // Returning true never stops early; the scan ends only on its own conditions: the
        // announced size, an empty first entry, or the end of the buffer.
        return true;
    });
    return decoded;
}

}  // namespace zomera::playdata

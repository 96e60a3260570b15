// A round written as the CSV of its archive, a map document or a picture, by the writers the other commands use.
#include "core/rounds/round_export.h"

#include "core/playdata/gpx_writer.h"
#include "core/playdata/kml_writer.h"
#include "core/playdata/play_archive_csv.h"
#include "core/playdata/round_decoder.h"
#include "core/playdata/round_svg.h"

namespace zomera::rounds {

// Each enumerator returns here, so the extension always matches the format's writer.
const char* FormatExtension(RoundFormat format) {
    switch (format) {
        case RoundFormat::Csv:
            return "csv";
        case RoundFormat::Gpx:
            return "gpx";
        case RoundFormat::Kml:
            return "kml";
        case RoundFormat::Svg:
            return "svg";
    }
    // Reached only for a value outside the four enumerators.
    return "";
}

Status ExportRound(const StoredRound& round, RoundFormat format, OutputSink& output) {
    // CSV is written straight from the archive, so no plays are decoded and no decoder is needed.
    if (format == RoundFormat::Csv) return playdata::WriteArchiveCsv(round.archive, output);
    // Every other format needs the decoded plays; a decode failure returns before a byte is
    // written.
    const auto plays = playdata::DecodePlays(round.archive);
    if (!plays) return plays.error();
    std::string text;
    // GPX and KML hold every play of the archive, while SVG draws only the first. With no plays,
    // the SVG text stays empty and an empty document is written.
    if (format == RoundFormat::Gpx)
        text = playdata::GpxDocument(*plays, playdata::LocalUtcOffsetMinutes);
    else if (format == RoundFormat::Kml)
        text = playdata::KmlDocument(*plays);
    else if (!plays->empty())
        text = playdata::RoundSvg(plays->front());
    // The whole document is built in memory and written in one call; a failed write names the
    // format and the round id.
    if (!output.Write(text))
        return WriteFailure(
            output, "cannot write the " + std::string(FormatExtension(format)) + " document of round " + round.id);
    return {};
}

Status ExportRoundToFile(const StoredRound& round, RoundFormat format, const std::filesystem::path& path) {
    auto file = OutputFile::Create(path);
    if (!file) return file.error();
    // On failure the temporary file is dropped and the error gets the path as context.
    if (Status written = ExportRound(round, format, **file); !written) {
        (*file)->Discard();  // a cut file never replaces a whole one
        return written.error().WithContext(path.string());
    }
    // Finish puts the file in place, and its status becomes the result.
    return (*file)->Finish();
}

}  // namespace zomera::rounds

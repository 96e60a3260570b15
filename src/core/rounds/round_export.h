// ExportRound: one round of the library written in the formats the import and the exports write.
#pragma once

#include <filesystem>
#include <string>

#include "core/common/output_file.h"
#include "core/common/result.h"
#include "core/rounds/round_library.h"

namespace zomera::rounds {

enum class RoundFormat { Csv, Gpx, Kml, Svg };

// The file extension of a format: "csv", "gpx", "kml", "svg".
const char* FormatExtension(RoundFormat format);

// Writes the round into `output` with the writers the import (CSV), export (GPX, KML) and plot (SVG) use, so the
// bytes equal theirs for the same play. Fails when a write failed or the text converter is missing.
Status ExportRound(const StoredRound& round, RoundFormat format, OutputSink& output);

// ExportRound into the file at `path`, written under a temporary name and put in place only when every byte was
// written: an existing file there survives a failure. Every error names the file.
Status ExportRoundToFile(const StoredRound& round, RoundFormat format, const std::filesystem::path& path);

}  // namespace zomera::rounds

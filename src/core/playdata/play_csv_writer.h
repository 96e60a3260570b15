// PlayCsvWriter: writes the play data CSV file (UTF-8 with byte order mark) from the downloaded plays.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "core/common/output_file.h"
#include "core/common/result.h"
#include "core/common/shift_jis_converter.h"

namespace zomera::playdata {

// The header and found flags of the play being written; all are cleared at the start of every play.
struct PlaySectionFlags {
    bool gpsHeaderWritten = false;
    bool gSensorHeaderWritten = false;
    bool markHeaderWritten = false;
    bool foundGSensorEvents = false;
    bool foundMarks = false;
};

// Writes one CSV file while the plays are downloaded: the file start, then per play its line and sections,
// then the swing section. Every line is formatted (numbers without printf or the locale), converted from code
// page 932 and handed to the output with one write.
// A failed write inside a play writer or of a swing row closes the output, so nothing more reaches the
// file; a failed swing header write only ends the swing writer. The buffers are the downloaded images
// (whole blocks, possibly longer than the byte count the watch announced); nothing is read outside them.
class PlayCsvWriter {
  public:
    // `modelIndex` is the connected watch's model index; the watch of index 1 gets no G-sensor sections.
    static Result<PlayCsvWriter> Create(OutputSink& output, std::uint16_t modelIndex);

    // The byte order mark, written as it stands.
    bool WriteByteOrderMark();
    // Converts one formatted piece of text to UTF-8 and writes it with one write call.
    bool WriteCsvLine(std::string_view text);
    bool WriteMarkerLine();
    // The play label "SESSIONn", with no line end: the GPS preamble completes the line.
    bool WritePlayLine(std::uint64_t playNumber);

    // Clears the flags of the play that follows.
    void BeginPlay() { flags_ = {}; }
    const PlaySectionFlags& Flags() const { return flags_; }

    bool WriteGpsSection(std::span<const std::uint8_t> play, std::uint32_t byteCount);
    bool WriteGSensorSection(std::span<const std::uint8_t> play, std::uint32_t byteCount);
    bool WriteMarkSection(std::span<const std::uint8_t> play, std::uint32_t byteCount);
    void WriteSwingSection(std::span<const std::uint8_t> swings, std::uint32_t byteCount);

    // One downloaded play, as the import writes it: clears the flags, writes the play line for the
    // watch's play index (labelled index + 1), the GPS section, then the G-sensor and mark sections that
    // the found flags ask for. A failed play line closes the output. False when anything failed.
    bool WritePlay(std::uint32_t playIndex, std::span<const std::uint8_t> play, std::uint32_t byteCount);

  private:
    PlayCsvWriter(OutputSink& output, std::uint16_t modelIndex, ShiftJisConverter converter)
        : output_(&output), modelIndex_(modelIndex), converter_(std::move(converter)) {}

    // Writes `line_`; on failure closes the output.
    bool WriteLineOrClose();
    bool WriteGpsPreamble(std::span<const std::uint8_t> play, std::uint32_t byteCount);

    OutputSink* output_;
    std::uint16_t modelIndex_;
    ShiftJisConverter converter_;
    PlaySectionFlags flags_;
    std::string line_;       // the formatted line, code page 932
    std::string converted_;  // the same line in UTF-8
};

}  // namespace zomera::playdata

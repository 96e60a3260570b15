// Fuzz target: the play CSV writers over arbitrary play and swing bytes, any byte count and block size.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/common/byte_reader.h"
#include "core/common/output_file.h"
#include "core/playdata/play_csv_writer.h"

// Input: byte count S (4 bytes), model index (1), split point (2), then the play bytes and the swing bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    if (size < 7) return 0;
    const std::uint32_t byteCount = *zomera::U32LeAt(input, 0) % (1u << 20);
    const std::uint16_t modelIndex = input[4] % 5;
    const std::size_t split = *zomera::U16LeAt(input, 5);
    const auto rest = input.subspan(7);
    const auto play = rest.first(std::min(split, rest.size()));
    const auto swings = rest.subspan(play.size());

    zomera::DiscardingSink output;
    auto writer = zomera::playdata::PlayCsvWriter::Create(output, modelIndex);
    if (!writer) return 0;
    writer->WriteByteOrderMark();
    writer->WriteMarkerLine();
    writer->WritePlay(0, play, byteCount);
    writer->WriteSwingSection(swings, byteCount);
    writer->WriteSwingSection(swings, static_cast<std::uint32_t>(swings.size()));
    return 0;
}

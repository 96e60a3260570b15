// Fuzz target: the round decoder, the GPX, KML and SVG writers, the scorecard and the club statistics over
// arbitrary play and swing bytes, any byte count.
#include <algorithm>
#include <cstdint>
#include <span>

#include "core/common/byte_reader.h"
#include "core/playdata/club_statistics.h"
#include "core/playdata/gpx_writer.h"
#include "core/playdata/kml_writer.h"
#include "core/playdata/round_decoder.h"
#include "core/playdata/round_svg.h"
#include "core/playdata/scorecard.h"

// Input: byte count S (4 bytes), split point (2), then the play bytes and the swing bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    if (size < 6) return 0;
    const std::uint32_t byteCount = *zomera::U32LeAt(input, 0) % (1u << 20);
    const std::size_t split = *zomera::U16LeAt(input, 4);
    const auto rest = input.subspan(6);
    const auto play = rest.first(std::min(split, rest.size()));
    const auto swings = rest.subspan(play.size());

    static auto decoder = zomera::playdata::RoundDecoder::Create();
    if (!decoder) return 0;
    const zomera::playdata::DecodedPlay plays[] = {decoder->Decode(0, play, byteCount)};
    zomera::playdata::GpxDocument(plays, [](const zomera::PackedDateTime&) { return -330; });
    zomera::playdata::KmlDocument(plays);
    zomera::playdata::RoundSvg(plays[0]);
    zomera::playdata::SummaryOf(plays[0]);
    const auto shots = zomera::playdata::SwingShots(swings, byteCount);
    zomera::playdata::ComputeClubStatistics(shots);
    return 0;
}

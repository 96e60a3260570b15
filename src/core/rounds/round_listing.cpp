// Round listing: the library opened (and migrated) first, so rounds of earlier versions are there the first time.
#include "core/rounds/round_listing.h"

namespace zomera::rounds {

RoundsListing ListRounds(const std::filesystem::path& root, const std::filesystem::path& legacyRoot,
                         std::stop_token stop) {
    LibraryOpening opening = OpenRoundLibrary(root, legacyRoot);
    RoundsListing listing{{}, {}, std::move(opening.migration)};
    // A failed migration leaves the old archives where they are; the rounds the library holds are listed either
    // way, unless there is no library folder at all, which List refuses too.
    auto stored = opening.library.List();
    if (!stored) {
        listing.failure = stored.error();
        return listing;
    }
    auto decoder = playdata::RoundDecoder::Create();
    if (!decoder) {
        listing.failure = decoder.error();
        return listing;
    }
    for (auto& round : *stored) {
        if (stop.stop_requested()) {
            listing.rounds.clear();
            listing.failure = Error{ErrorKind::Cancelled, "reading the rounds was stopped"};
            return listing;
        }
        playdata::DecodedPlay play = DecodeRound(round, *decoder);
        auto summary = playdata::SummaryOf(play);
        auto scorecard = playdata::ScorecardOf(play);
        listing.rounds.push_back({std::move(round), std::move(play), std::move(summary), std::move(scorecard)});
    }
    return listing;
}

}  // namespace zomera::rounds

// Rounds listing: migration first, so rounds of earlier versions are there the first time the list is shown.
#include "pages/rounds_listing.h"

#include <algorithm>

namespace zomera::pages {

RoundsListing ReadRounds(rounds::RoundLibrary library, const std::filesystem::path& legacyRoot, std::stop_token stop) {
    RoundsListing listing;
    // A failed migration leaves the old archives where they are and is tried again next time; the rounds the
    // library holds are listed either way, unless there is no library folder at all.
    const auto migrated = library.MigrateOnce(legacyRoot);
    if (!migrated && library.Root().empty()) {
        listing.failure = migrated.error();
        return listing;
    }
    auto stored = library.List();
    if (!stored) {
        listing.failure = stored.error();
        return listing;
    }
    auto decoder = playdata::RoundDecoder::Create();
    if (!decoder) {
        listing.failure = decoder.error();
        return listing;
    }
    std::reverse(stored->begin(), stored->end());  // ids start with the play's start time
    for (auto& round : *stored) {
        if (stop.stop_requested()) {
            listing.rounds.clear();
            listing.failure = Error{ErrorKind::Cancelled, "reading the rounds was stopped"};
            return listing;
        }
        playdata::DecodedPlay play = rounds::DecodeRound(round, *decoder);
        auto summary = playdata::SummaryOf(play);
        auto scorecard = playdata::ScorecardOf(play);
        listing.rounds.push_back({std::move(round), std::move(play), std::move(summary), std::move(scorecard)});
    }
    return listing;
}

}  // namespace zomera::pages

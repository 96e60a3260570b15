// Rounds listing: the round library read and decoded for the rounds page, newest round first.
#pragma once

#include <filesystem>
#include <optional>
#include <stop_token>
#include <vector>

#include "core/common/result.h"
#include "core/playdata/round_decoder.h"
#include "core/playdata/scorecard.h"
#include "core/rounds/round_library.h"

namespace zomera::pages {

// One round decoded once, so selecting it later costs nothing but its picture.
struct ListedRound {
    rounds::StoredRound stored;
    playdata::DecodedPlay play;
    playdata::RoundSummary summary;
    playdata::Scorecard scorecard;
};

struct RoundsListing {
    std::vector<ListedRound> rounds;  // newest first
    std::optional<Error> failure;     // the library could not be read; no rounds then
};

// Moves the plays of the earlier import archives under `legacyRoot` into the library the first time, then lists
// and decodes every round. Blocking (a play's decode per round): run it off the window thread. Ends early with
// a Cancelled failure when `stop` is requested.
RoundsListing ReadRounds(rounds::RoundLibrary library, const std::filesystem::path& legacyRoot, std::stop_token stop);

}  // namespace zomera::pages

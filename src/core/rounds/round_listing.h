// Round listing: every round of the library read and decoded once, for the rounds page and `rounds list` alike.
#pragma once

#include <filesystem>
#include <optional>
#include <stop_token>
#include <vector>

#include "core/common/result.h"
#include "core/playdata/round_decoder.h"
#include "core/playdata/scorecard.h"
#include "core/rounds/library_opening.h"
#include "core/rounds/round_library.h"

namespace zomera::rounds {

// One round decoded once, so showing it later costs nothing but its picture.
struct ListedRound {
    StoredRound stored;
    playdata::DecodedPlay play;
    playdata::RoundSummary summary;
    playdata::Scorecard scorecard;
};

struct RoundsListing {
    std::vector<ListedRound> rounds;  // oldest first, by id (ids start with the play's start time)
    std::optional<Error> failure;     // the library could not be read; no rounds then
    MigrationOutcome migration;       // what opening the library copied from the old import archives
};

// Opens the library at `root` (OpenRoundLibrary, so the archives under `legacyRoot` are copied in the first time),
// then lists and decodes every round. Blocking (a play's decode per round): a window runs it off its own thread.
// Ends early with a Cancelled failure when `stop` is requested.
RoundsListing ListRounds(const std::filesystem::path& root, const std::filesystem::path& legacyRoot,
                         std::stop_token stop = {});

}  // namespace zomera::rounds

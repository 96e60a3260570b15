// The round library as the commands use it: opened by the core (the old import archives copied in first, once),
// with a note on stderr saying what that copy did.
#pragma once

#include "core/rounds/round_library.h"
#include "core/rounds/round_listing.h"

namespace zomera::cli {

// The library at DefaultLibraryRoot(), opened by OpenRoundLibrary: the first time it copies rounds, one note on
// stderr says how many and that the old folders are no longer needed; a copy that fails is a warning, and runs
// again next time.
rounds::RoundLibrary UseRoundLibrary();

// ListRounds of the library at DefaultLibraryRoot(), with the same note or warning.
rounds::RoundsListing ListLibraryRounds();

}  // namespace zomera::cli

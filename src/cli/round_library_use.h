// The round library as the commands use it: the old import archives copied in first, once, with a note.
#pragma once

#include "core/rounds/round_library.h"

namespace zomera::cli {

// The library at DefaultLibraryRoot(), after MigrateOnce: the first time it copies rounds, one note on stderr
// says how many and that the old folders are no longer needed; a migration that fails is a warning, and runs
// again next time.
rounds::RoundLibrary UseRoundLibrary();

}  // namespace zomera::cli

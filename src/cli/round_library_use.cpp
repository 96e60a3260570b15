// The migration note of the round library, printed once.
#include "cli/round_library_use.h"

#include "cli/diagnostics.h"
#include "core/playdata/play_archive.h"

namespace zomera::cli {

rounds::RoundLibrary UseRoundLibrary() {
    rounds::RoundLibrary library(rounds::DefaultLibraryRoot());
    const auto legacyRoot = playdata::DefaultArchiveRoot();
    const auto migrated = library.MigrateOnce(legacyRoot);
    if (!migrated)
        PrintWarning("old import archives not copied into the round library: " + migrated.error().detail);
    else if (*migrated)
        PrintNote("copied " + std::to_string((*migrated)->roundsAdded) + " rounds from " +
                  std::to_string((*migrated)->archives) + " import archives in " + legacyRoot.string() +
                  " into the round library " + library.Root().string() + "; the old folders are no longer needed");
    return library;
}

}  // namespace zomera::cli

// The migration note of the round library, printed once.
#include "cli/round_library_use.h"

#include <string>

#include "cli/diagnostics.h"
#include "core/playdata/play_archive.h"
#include "core/rounds/library_opening.h"

namespace zomera::cli {
namespace {

// A failure wins over a copy, so at most one line is printed. When neither is set, nothing ran
// this time and nothing is said.
void SayMigration(const rounds::MigrationOutcome& migration) {
    if (migration.failure)
        PrintWarning("old import archives not copied into the round library: " + migration.failure->detail);
    else if (migration.copied)
        PrintNote("copied " + std::to_string(migration.copied->roundsAdded) + " rounds from " +
                  std::to_string(migration.copied->archives) + " import archives in " +
                  playdata::DefaultArchiveRoot().string() + " into the round library " +
                  rounds::DefaultLibraryRoot().string() + "; the old folders are no longer needed");
}

}  // namespace

// The note is printed before the library is moved out of the opening result, so it appears before
// anything the command prints.
rounds::RoundLibrary UseRoundLibrary() {
    rounds::LibraryOpening opening =
        rounds::OpenRoundLibrary(rounds::DefaultLibraryRoot(), playdata::DefaultArchiveRoot());
    SayMigration(opening.migration);
    return std::move(opening.library);
}

// The listing is returned whole, including its failure, so the caller decides whether the run
// failed.
rounds::RoundsListing ListLibraryRounds() {
    rounds::RoundsListing listing = rounds::ListRounds(rounds::DefaultLibraryRoot(), playdata::DefaultArchiveRoot());
    SayMigration(listing.migration);
    return listing;
}

}  // namespace zomera::cli

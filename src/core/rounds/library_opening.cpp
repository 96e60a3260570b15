// Opening the round library: the migration of old import archives runs before anything reads the library.
#include "core/rounds/library_opening.h"

namespace zomera::rounds {

LibraryOpening OpenRoundLibrary(std::filesystem::path root, const std::filesystem::path& legacyRoot) {
    LibraryOpening opening{RoundLibrary(std::move(root)), {}};
    auto migrated = opening.library.MigrateOnce(legacyRoot);
    if (!migrated)
        opening.migration.failure = migrated.error();
    else
        opening.migration.copied = std::move(*migrated);
    return opening;
}

}  // namespace zomera::rounds

// LibraryOpening: the round library as every front end opens it, with the import archives of earlier versions
// copied in on its first use, here and nowhere else.
#pragma once

#include <filesystem>
#include <optional>

#include "core/common/result.h"
#include "core/rounds/round_library.h"

namespace zomera::rounds {

// What opening the library did with the import archives of earlier versions.
struct MigrationOutcome {
    std::optional<MigrationReport> copied;  // rounds were copied this time; nothing on every later opening
    std::optional<Error> failure;           // nothing copied: tried again next time; the library works all the same
};

struct LibraryOpening {
    RoundLibrary library;
    MigrationOutcome migration;
};

// The library at `root`, after MigrateOnce from `legacyRoot`.
LibraryOpening OpenRoundLibrary(std::filesystem::path root, const std::filesystem::path& legacyRoot);

}  // namespace zomera::rounds

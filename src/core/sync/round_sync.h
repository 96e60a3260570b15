// SyncRound: one round new to the library summed up for the person and written into the sync folder in each
// chosen format.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/common/result.h"
#include "core/playdata/round_decoder.h"
#include "core/playdata/scorecard.h"
#include "core/rounds/round_library.h"
#include "core/sync/sync_settings.h"

namespace zomera::sync {

struct SyncedRound {
    std::string id;
    playdata::RoundSummary summary;
    std::vector<std::filesystem::path> files;  // the files written, in the order of the settings' formats
};

// Loads round `id`, sums it up and, unless `settings` is null, writes it as "<id>.<ext>" into the settings'
// folder (made when missing) in each format. Each file appears whole or not at all; an existing file of the same
// name is replaced only by a whole new one. Fails at the first file that cannot be written, naming it.
Result<SyncedRound> SyncRound(const rounds::RoundLibrary& library, playdata::RoundDecoder& decoder,
                              const std::string& id, const SyncSettings* settings);

}  // namespace zomera::sync

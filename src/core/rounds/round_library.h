// RoundLibrary: every round the watch ever gave, kept once each, in one folder per round under
// $XDG_DATA_HOME/zomera/rounds.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/common/result.h"
#include "core/playdata/play_archive.h"
#include "core/playdata/round_decoder.h"

namespace zomera::rounds {

// One round of the library. Its folder is an import archive folder (import.json and the play's bytes) holding
// exactly one play, so everything that reads an import archive reads a round too.
struct StoredRound {
    std::string id;           // the folder's name: "2023-10-12-0832" from the play's start, "-2" … when taken
    std::string contentHash;  // SHA-256 (hex) of the play's first byteCount received bytes
    std::filesystem::path folder;
    playdata::PlayArchive archive;  // one play, no swing records
};

// The round's one play decoded.
playdata::DecodedPlay DecodeRound(const StoredRound& round, playdata::RoundDecoder& decoder);

struct AddReport {
    std::vector<std::string> added;  // ids of the rounds new to the library, in the watch's order
    std::size_t alreadyKept = 0;     // plays the library held already
    bool swingRecordsAdded = false;  // the swing records were new to the library
    // Why a round or the swing records could not be written; the rounds in `added` were kept before it, and the
    // plays after it were not tried.
    std::optional<Error> failure;
};

struct MigrationReport {
    std::size_t archives = 0;     // old import archive folders read
    std::size_t roundsAdded = 0;  // rounds they gave that the library did not hold
    std::size_t unreadable = 0;   // folders that were not whole archives (left where they are)
};

// Whether `name` can be a round's id: a plain, visible folder name of printable ASCII, not the swing records.
bool IsRoundId(const std::string& name);

// $XDG_DATA_HOME/zomera/rounds, or ~/.local/share/zomera/rounds; empty when there is no home folder.
std::filesystem::path DefaultLibraryRoot();

class RoundLibrary {
  public:
    explicit RoundLibrary(std::filesystem::path root) : root_(std::move(root)) {}

    const std::filesystem::path& Root() const { return root_; }

    // Adds every play of `received` whose content the library does not hold, each written into a temporary
    // folder and renamed to its id when whole; and the swing records, kept once by content under
    // swing-records/. Nothing is written for a play already kept. Fails when the library cannot be locked or
    // read; a round that cannot be written ends the adding with the report's failure set, naming the rounds kept
    // before it.
    Result<AddReport> Add(const playdata::PlayArchive& received);

    // The rounds, oldest first (by id). Folders that are not whole rounds are skipped.
    Result<std::vector<StoredRound>> List() const;

    // One round by its id; InvalidFile naming the id when there is none.
    Result<StoredRound> Load(const std::string& id) const;

    // Removes the round's folder.
    Status Remove(const std::string& id);

    // On the first use of the library: copies the plays of the import archives kept under `legacyRoot`
    // (the folders of earlier versions, left in place) into the library and remembers that it did. Returns the
    // report the first time, nothing on every later call or when there is nothing to migrate.
    Result<std::optional<MigrationReport>> MigrateOnce(const std::filesystem::path& legacyRoot);

  private:
    std::filesystem::path root_;
};

}  // namespace zomera::rounds

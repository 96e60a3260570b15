// SyncRounds: the plug-in sync as one core call: the watch's new rounds kept in the library and put on the pending
// list the moment they are kept, then every pending and new round written into the sync folder in the chosen
// formats, and what happened handed back for the person and the desktop notification.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/common/result.h"
#include "core/device/device_link.h"
#include "core/jobs/job_control.h"
#include "core/jobs/play_import_job.h"
#include "core/sync/round_sync.h"
#include "core/sync/sync_settings.h"

namespace zomera::sync {

// What a sync starts from, read before the watch is asked anything.
struct SyncPlan {
    std::optional<SyncSettings> settings;  // none: sync is not set up, the new rounds stay in the library only
    std::filesystem::path pendingFile;     // the rounds kept but not written yet (PendingRounds)
    std::vector<std::string> pending;      // its ids when the sync began; none when not set up
    std::filesystem::path libraryRoot;
};

// Loads the settings in `settingsFile` and, when there are some, the pending list in `pendingFile`. Settings
// that do not parse or a list that cannot be read fail here, so the person fixes the file before the watch is
// touched.
Result<SyncPlan> PlanSync(const std::filesystem::path& settingsFile, std::filesystem::path pendingFile,
                          std::filesystem::path libraryRoot);

struct SyncHooks {
    jobs::JobControl control;  // the import's downloads
    // Told at once, on the sync's thread, when rounds the library has just kept could not be put on the pending
    // list: a sync cut short from then on would not write them later.
    std::function<void(const Error&)> onNotListed;
};

struct SyncReport {
    bool setUp = false;                  // the settings exist: the rounds went into their folder
    std::vector<std::string> added;      // rounds new to the library, in the watch's order, also when the import failed
    std::optional<Error> importFailure;  // no watch, a failed query or import
    std::vector<jobs::DroppedPart> leftOut;  // parts of the watch's play data that did not arrive
    std::optional<Error> libraryFailure;     // why rounds were not kept: no later sync can find them
    std::vector<SyncedRound> synced;         // written (only summed up when not set up), in the order of the list
    std::vector<std::string> gone;           // listed, but deleted from the library since: nothing to write
    std::vector<std::string> unwritten;      // not written: they stay on the pending list for the next sync
    std::optional<Error> writeFailure;       // why the first of them was not written
    bool listedAtOnce = true;                // every new round reached the pending list the moment it was kept
    std::optional<Error> listFailure;        // the pending list could not be brought up to date at the end

    // The import gave everything the watch holds.
    bool ImportedWhole() const { return !importFailure && leftOut.empty(); }
    // No round was new and none pending.
    bool NothingToWrite() const { return synced.empty() && gone.empty() && unwritten.empty(); }
};

// With the watch at `link`: imports what it holds into the library (no file), then writes the pending rounds
// followed by the new ones (SyncRound; without settings they are only summed up) and takes the written ones off
// the list. A round that cannot be written does not stop the others; the rounds that arrived before a part was
// left out are written too.
SyncReport SyncRounds(device::DeviceLink& link, const SyncPlan& plan, const SyncHooks& hooks);

// Without a watch (`whyNone` says why none could be reached): the rounds an earlier sync left pending are
// written all the same, and `whyNone` is the report's import failure.
SyncReport SyncPendingRounds(const SyncPlan& plan, Error whyNone);

}  // namespace zomera::sync

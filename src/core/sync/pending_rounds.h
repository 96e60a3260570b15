// PendingRounds: the rounds the library took in for the sync folder that have not reached it yet, one id per line
// in $XDG_DATA_HOME/zomera/sync-pending. A sync cut short (a full disk, a folder that cannot be written, Ctrl-C)
// leaves them there, and the next sync writes them first: the library already holds them, so no later import
// would name them new again.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/common/result.h"

namespace zomera::sync {

// Far more ids than a watch ever holds rounds; the bound keeps a damaged file from taking memory.
constexpr std::uintmax_t kMaxPendingBytes = 64 * 1024;

// $XDG_DATA_HOME/zomera/sync-pending, or under ~/.local/share; empty when there is no home folder.
std::filesystem::path DefaultPendingFile();

// The ids in `file`, in their order; none when there is no such file. InvalidFile naming the file and the line
// for a line that is no round id, or a file larger than kMaxPendingBytes.
Result<std::vector<std::string>> LoadPending(const std::filesystem::path& file);

// `ids` followed by the ids of `more` that are not among them, each once.
std::vector<std::string> WithIdsAdded(std::vector<std::string> ids, const std::vector<std::string>& more);
// `ids` without the ids of `taken`, in their order.
std::vector<std::string> WithIdsRemoved(std::vector<std::string> ids, const std::vector<std::string>& taken);

// Takes `written` off the list in `file` and puts `toWrite` on it (after the ids it holds, each once), holding the
// list's lock ("<file>.lock") from reading to writing, so two syncs at once each keep the other's rounds. The
// list is written whole (the old file stays when the write fails); a list left empty is removed.
Status UpdatePending(const std::filesystem::path& file, const std::vector<std::string>& written,
                     const std::vector<std::string>& toWrite);

}  // namespace zomera::sync

// Renaming a finished folder into place without ever replacing what stands there.
#pragma once

#include <filesystem>

#include "core/common/result.h"

namespace zomera {

// Renames `from` to `to` unless `to` exists: true when moved, false (and `from` kept) when `to` exists. The
// kernel's no-replace rename does it in one step; file systems without it (NFS, eCryptfs) get
// RenameIntoNewEmptyFolder. Callers that may race each other for `to` hold a lock around the call.
Result<bool> RenameFolderNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

// The same in two steps: makes `to` as an empty folder (false when it exists), then renames `from` over it, which
// replaces an empty folder in one step; `to` is removed again when that rename fails.
Result<bool> RenameIntoNewEmptyFolder(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace zomera

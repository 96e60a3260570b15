// Round file export: one round written into a file the user chose, whole or not at all.
#pragma once

#include <filesystem>

#include "core/common/result.h"
#include "core/rounds/round_export.h"

namespace zomera::pages {

inline constexpr const char* kExportTitle = "ラウンドを書き出す";
inline constexpr const char* kExportFailedText = "書き出せませんでした: ";  // followed by the reason

// Writes the round in `format` under a temporary name and puts it at `path` only when every byte was written;
// an existing file at `path` survives a failure. The error names the file.
Status ExportRoundToFile(const rounds::StoredRound& round, rounds::RoundFormat format,
                         const std::filesystem::path& path);

}  // namespace zomera::pages

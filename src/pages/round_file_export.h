// Round file export: one round written into a file the user chose, whole or not at all.
#pragma once

#include <filesystem>

#include "core/common/result.h"
#include "core/rounds/round_export.h"

namespace zomera::pages {

inline constexpr const char* kExportTitle = "ラウンドを書き出す";
inline constexpr const char* kExportFailedText = "書き出せませんでした: ";  // followed by the reason

// The export itself lives with the rounds: whole or not at all, every error naming the file.
using rounds::ExportRoundToFile;

}  // namespace zomera::pages

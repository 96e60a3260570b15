// SyncSettings: where the plug-in sync writes each new round and in which formats, kept in a small key=value
// text file ($XDG_CONFIG_HOME/zomera/sync.conf) that a person may also edit by hand.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/result.h"
#include "core/rounds/round_export.h"

namespace zomera::sync {

// A settings file is a few short lines; anything larger is not one.
constexpr std::uintmax_t kMaxSettingsBytes = 16 * 1024;

struct SyncSettings {
    std::filesystem::path folder;              // absolute
    std::vector<rounds::RoundFormat> formats;  // at least one, each once, in the order given
};

// $XDG_CONFIG_HOME/zomera/sync.conf, or ~/.config/zomera/sync.conf; empty when there is no home folder.
std::filesystem::path DefaultSettingsFile();

// ~/Golf: where the rounds go when the folder is not chosen; empty when there is no home folder.
std::filesystem::path DefaultExportFolder();

// "csv,gpx" → the formats, each named once (csv, gpx, kml, svg); InvalidFile naming the first word that is none.
Result<std::vector<rounds::RoundFormat>> ParseFormatList(std::string_view list);

// The file's text: lines "folder=PATH" and "formats=LIST", blank lines and lines starting with # ignored; an
// unknown or repeated key, a relative folder, an unknown format or a missing folder line is InvalidFile naming the
// line ("line 3: unknown key 'colour' (folder or formats)"). Without a formats line the rounds go out as CSV.
Result<SyncSettings> ParseSettings(std::string_view text);

// The text ParseSettings reads back to the same settings, with a comment line saying what the file is.
std::string SettingsText(const SyncSettings& settings);

// The settings in `file`; nothing when there is no such file. A file that is not a regular file, is larger than
// kMaxSettingsBytes or does not parse is InvalidFile, every error naming the file.
Result<std::optional<SyncSettings>> LoadSettings(const std::filesystem::path& file);

// Writes the file whole (its folder made when missing): the old file stays as it was when the write fails.
Status SaveSettings(const std::filesystem::path& file, const SyncSettings& settings);

// Removes the file; false when there was none.
Result<bool> RemoveSettings(const std::filesystem::path& file);

}  // namespace zomera::sync

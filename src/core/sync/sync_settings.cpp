// The sync settings file: strict parsing of a few key=value lines, and writing it whole.
#include "core/sync/sync_settings.h"

#include <algorithm>
#include <array>
#include <system_error>

#include "core/common/atomic_file.h"
#include "core/common/file_input.h"
#include "core/common/user_folders.h"

namespace zomera::sync {
namespace {

// This path is relative to the config home chosen in DefaultSettingsFile.
constexpr const char* kSettingsFile = "zomera/sync.conf";
constexpr const char* kExportFolder = "Golf";
constexpr std::string_view kFolderKey = "folder";
constexpr std::string_view kFormatsKey = "formats";
constexpr char kComment = '#';
// '\r' counts as a blank, so files with CRLF line ends parse the same.
constexpr std::string_view kBlanks = " \t\r";
// This order is the order in which FormatNames lists the formats in error messages.
constexpr std::array kFormats = {rounds::RoundFormat::Csv, rounds::RoundFormat::Gpx, rounds::RoundFormat::Kml,
                                 rounds::RoundFormat::Svg};
constexpr const char* kFileHeading =
    "# Zomera: where zomera-cli sync writes each new round of the watch, and in which formats (csv, gpx, kml, svg).\n";

// Gives an empty view when all is blank, else the span from the first to the last non-blank
// character, so " a b\t" becomes "a b".
std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

Error Invalid(const std::string& detail) {
    return Error{ErrorKind::InvalidFile, detail};
}

Error AtLine(std::size_t number, const std::string& detail) {
    return Invalid("line " + std::to_string(number) + ": " + detail);
}

std::string FormatNames() {
    std::string names;
    for (const auto format : kFormats)
        names += std::string(names.empty() ? "" : ", ") + rounds::FormatExtension(format);
    return names;
}

// One line that is neither blank nor a comment into the settings; `seen` keeps each key to one line.
Status TakeLine(std::string_view line, std::size_t number, SyncSettings& settings, std::vector<std::string>& seen) {
    // The split is at the first '=', so a value may hold '=': "folder = /a=b" gives key "folder"
    // and value "/a=b".
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) return AtLine(number, "not a key=value line");
    const std::string key(Trimmed(line.substr(0, equals)));
    const std::string_view value = Trimmed(line.substr(equals + 1));
    // Unknown keys are rejected before the repeat check, so they are reported as unknown.
    if (key != kFolderKey && key != kFormatsKey) return AtLine(number, "unknown key '" + key + "' (folder or formats)");
    // A repeated key is refused even when it gives the same value.
    if (std::find(seen.begin(), seen.end(), key) != seen.end())
        return AtLine(number, "'" + key + "' given a second time");
    seen.push_back(key);
    if (key == kFormatsKey) {
        auto formats = ParseFormatList(value);
        if (!formats) return AtLine(number, formats.error().detail);
        settings.formats = std::move(*formats);
        return {};
    }
    // The folder must be absolute, and lexically_normal folds "." and "..", so "/a/./b/../c" is
    // stored as "/a/c".
    const std::filesystem::path folder(value);
    if (!folder.is_absolute()) return AtLine(number, "folder '" + std::string(value) + "' is not an absolute path");
    settings.folder = folder.lexically_normal();
    return {};
}

}  // namespace

std::filesystem::path DefaultSettingsFile() {
    const std::filesystem::path configHome = UserFolder("XDG_CONFIG_HOME", ".config");
    // With no config home the empty path is handed back as it is.
    return configHome.empty() ? configHome : configHome / kSettingsFile;
}

std::filesystem::path DefaultExportFolder() {
    const std::filesystem::path home = HomeFolder();
    return home.empty() ? home : home / kExportFolder;
}

// Each comma-separated name is trimmed; an empty list, a trailing comma or ",," gives an empty
// name, which fails as an unknown format, so at least one format is needed.
Result<std::vector<rounds::RoundFormat>> ParseFormatList(std::string_view list) {
    std::vector<rounds::RoundFormat> formats;
    while (true) {
        const auto comma = list.find(',');
        const std::string name(Trimmed(list.substr(0, comma)));
        const auto known = std::find_if(kFormats.begin(), kFormats.end(), [&](rounds::RoundFormat format) {
            return name == rounds::FormatExtension(format);
        });
        if (known == kFormats.end()) return Invalid("unknown format '" + name + "' (" + FormatNames() + ")");
        if (std::find(formats.begin(), formats.end(), *known) != formats.end())
            return Invalid("format '" + name + "' named twice");
        formats.push_back(*known);
        // The list ends after the name that has no comma after it.
        if (comma == std::string_view::npos) return formats;
        list.remove_prefix(comma + 1);
    }
}

Result<SyncSettings> ParseSettings(std::string_view text) {
    // The NUL check runs on the whole text before any line is split.
    if (text.find('\0') != std::string_view::npos) return Invalid("holds a NUL byte: not a text file");
    // Formats default to csv when no formats line is given; the folder stays empty until a folder
    // line sets it.
    SyncSettings settings{{}, {rounds::RoundFormat::Csv}};
    std::vector<std::string> seen;
    std::size_t number = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = Trimmed(text.substr(0, end));
        // A last line without '\n' takes the rest of the text, which ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Blank and comment lines are counted too, so line numbers match the file.
        ++number;
        if (line.empty() || line.front() == kComment) continue;
        if (Status taken = TakeLine(line, number, settings, seen); !taken) return taken.error();
    }
    // Only the folder is required.
    if (settings.folder.empty()) return Invalid("no folder= line: where the rounds go is not set");
    return settings;
}

// Writes the heading, then the folder line, then the formats joined by commas without blanks, and
// a final newline: folder /h/Golf with csv and gpx gives "folder=/h/Golf\nformats=csv,gpx\n" after
// the heading.
std::string SettingsText(const SyncSettings& settings) {
    std::string text = kFileHeading;
    text += std::string(kFolderKey) + "=" + settings.folder.string() + "\n";
    text += std::string(kFormatsKey) + "=";
    for (std::size_t i = 0; i < settings.formats.size(); ++i)
        text += std::string(i == 0 ? "" : ",") + rounds::FormatExtension(settings.formats[i]);
    return text + "\n";
}

Result<std::optional<SyncSettings>> LoadSettings(const std::filesystem::path& file) {
    std::error_code error;
    // A dangling link counts as a file that is there: its refusal tells more than silence.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, error))) return std::optional<SyncSettings>{};
    // Reading is capped at kMaxSettingsBytes.
    auto text = ReadInputText(file, kMaxSettingsBytes);
    if (!text) return text.error();
    auto settings = ParseSettings(*text);
    if (!settings) return settings.error().WithContext(file.string());
    return std::optional<SyncSettings>(std::move(*settings));
}

Status SaveSettings(const std::filesystem::path& file, const SyncSettings& settings) {
    // One line per key: a folder name with a line break could not be read back.
    if (settings.folder.string().find_first_of("\r\n") != std::string::npos)
        return Invalid("the folder name " + settings.folder.string() + " holds a line break");
    // The file's values are read without the blanks around them.
    if (Trimmed(settings.folder.string()) != settings.folder.string())
        return Invalid("the folder name \"" + settings.folder.string() + "\" begins or ends with a blank");
    std::error_code error;
    // Parent folders are made before the file is written.
    std::filesystem::create_directories(file.parent_path(), error);
    if (error) return Error{ErrorKind::Io, "cannot make " + file.parent_path().string() + ": " + error.message()};
    auto output = AtomicFile::Create(file);
    if (!output) return output.error();
    output->Write(SettingsText(settings));
    return output->Commit();
}

Result<bool> RemoveSettings(const std::filesystem::path& file) {
    std::error_code error;
    // When no file was there, removed is false and the call still succeeds.
    const bool removed = std::filesystem::remove(file, error);
    if (error) return Error{ErrorKind::Io, "cannot remove " + file.string() + ": " + error.message()};
    return removed;
}

}  // namespace zomera::sync

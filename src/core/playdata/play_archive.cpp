// The import archive: one folder per import with the received bytes and import.json naming them.
#include "core/playdata/play_archive.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

namespace zomera::playdata {
namespace {

using nlohmann::json;

constexpr const char* kSwingFile = "swing.bin";
constexpr const char* kImportsFolder = "zomera/imports";
// No watch holds anywhere near this much; the limit keeps a damaged index from asking for gigabytes.
constexpr std::uint64_t kMaxFileBytes = 256u * 1024 * 1024;
constexpr std::uintmax_t kMaxIndexBytes = 1024 * 1024;
constexpr std::uint64_t kMaxPayloadSize = 64 * 1024;
constexpr int kMaxFolderAttempts = 100;

Error Invalid(const std::filesystem::path& folder, const std::string& detail) {
    return Error{ErrorKind::InvalidFile, (folder / kArchiveIndexFile).string() + ": " + detail};
}

std::string PlayFileName(std::uint32_t index) {
    return "play" + std::to_string(std::uint64_t{index} + 1) + ".bin";
}

std::string FolderName(const LocalTime& when, int attempt) {
    char name[64];
    std::snprintf(name, sizeof name, "%04d%02d%02d_%02d%02d%02d", when.year, when.month, when.day, when.hour,
                  when.minute, when.second);
    return attempt == 1 ? std::string(name) : std::string(name) + "_" + std::to_string(attempt);
}

Status WriteBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) return Error{ErrorKind::Io, "cannot write " + path.string()};
    return {};
}

Result<std::filesystem::path> MakeFreshFolder(const std::filesystem::path& root, const LocalTime& when) {
    std::error_code error;
    std::filesystem::create_directories(root, error);
    if (error) return Error{ErrorKind::Io, "cannot create " + root.string() + ": " + error.message()};
    // Two imports within one second get folders of their own rather than sharing one.
    for (int attempt = 1; attempt <= kMaxFolderAttempts; ++attempt) {
        const std::filesystem::path folder = root / FolderName(when, attempt);
        if (std::filesystem::create_directory(folder, error)) return folder;
        if (error) return Error{ErrorKind::Io, "cannot create " + folder.string() + ": " + error.message()};
    }
    return Error{ErrorKind::Io, "no free folder name for this import in " + root.string()};
}

json DataEntry(const std::string& file, const ReceivedData& data) {
    return json{{"file", file}, {"byteCount", data.byteCount}};
}

// A file name from the index: a plain name inside the folder, never a path that leads out of it.
bool IsPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

std::optional<std::uint64_t> UnsignedField(const json& object, const char* key, std::uint64_t max) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number_unsigned()) return std::nullopt;
    const auto value = it->get<std::uint64_t>();
    if (value > max) return std::nullopt;
    return value;
}

Result<std::vector<std::uint8_t>> ReadExactly(const std::filesystem::path& path, std::uint64_t expected) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) return Error{ErrorKind::Io, "cannot read " + path.string() + ": " + error.message()};
    if (size != expected)
        return Error{ErrorKind::InvalidFile, path.string() + " holds " + std::to_string(size) + " bytes, " +
                                                 std::to_string(expected) + " expected"};
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(expected));
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!in || in.gcount() != static_cast<std::streamsize>(bytes.size()))
        return Error{ErrorKind::Io, "cannot read " + path.string()};
    return bytes;
}

// One data entry of the index, {"file", "byteCount"}, with its file read and its size checked.
Result<ReceivedData> ReadDataEntry(const std::filesystem::path& folder, const json& entry, std::uint32_t payloadSize,
                                   const std::string& what) {
    if (!entry.is_object()) return Invalid(folder, what + " is not an object");
    const auto byteCount = UnsignedField(entry, "byteCount", std::numeric_limits<std::uint32_t>::max());
    const auto file = entry.find("file");
    if (!byteCount || file == entry.end() || !file->is_string())
        return Invalid(folder, what + " lacks a byte count or a file name");
    const auto name = file->get<std::string>();
    if (!IsPlainName(name)) return Invalid(folder, what + " names \"" + name + "\", which is not a file of the folder");
    const std::uint64_t blocks = (*byteCount + payloadSize - 1) / payloadSize;
    const std::uint64_t expected = blocks * payloadSize;
    if (expected > kMaxFileBytes) return Invalid(folder, what + " announces more bytes than any watch holds");
    auto bytes = ReadExactly(folder / name, expected);
    if (!bytes) return bytes.error();
    return ReceivedData{static_cast<std::uint32_t>(*byteCount), std::move(bytes).value()};
}

}  // namespace

std::filesystem::path DefaultArchiveRoot() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && *dataHome == '/') return std::filesystem::path(dataHome) / kImportsFolder;
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home ? home : ".") / ".local/share" / kImportsFolder;
}

Result<std::filesystem::path> WritePlayArchive(const std::filesystem::path& root, const LocalTime& when,
                                               const PlayArchive& archive) {
    auto folder = MakeFreshFolder(root, when);
    if (!folder) return folder.error();
    json index{{"modelIndex", archive.modelIndex}, {"payloadSize", archive.payloadSize}, {"plays", json::array()}};
    for (const ReceivedPlay& play : archive.plays) {
        const std::string name = PlayFileName(play.index);
        if (Status written = WriteBytes(*folder / name, play.data.Bytes()); !written) return written.error();
        json entry = DataEntry(name, play.data);
        entry["index"] = play.index;
        index["plays"].push_back(std::move(entry));
    }
    if (archive.swing) {
        if (Status written = WriteBytes(*folder / kSwingFile, archive.swing->Bytes()); !written) return written.error();
        index["swing"] = DataEntry(kSwingFile, *archive.swing);
    }
    const std::string text = index.dump(2) + "\n";
    const Status written =
        WriteBytes(*folder / kArchiveIndexFile, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    if (!written) return written.error();
    return folder;
}

Result<PlayArchive> LoadPlayArchive(const std::filesystem::path& folder) {
    const std::filesystem::path indexPath = folder / kArchiveIndexFile;
    std::error_code error;
    const std::uintmax_t indexSize = std::filesystem::file_size(indexPath, error);
    if (error)
        return Error{ErrorKind::InvalidFile, "no import archive in " + folder.string() + " (" + indexPath.string() +
                                                 ": " + error.message() + ")"};
    if (indexSize > kMaxIndexBytes) return Invalid(folder, "too large for an archive index");
    std::ifstream in(indexPath, std::ios::binary);
    const json index = json::parse(in, nullptr, false);
    if (index.is_discarded() || !index.is_object()) return Invalid(folder, "not a JSON object");

    PlayArchive archive;
    const auto modelIndex = UnsignedField(index, "modelIndex", std::numeric_limits<std::uint16_t>::max());
    const auto payloadSize = UnsignedField(index, "payloadSize", kMaxPayloadSize);
    if (!modelIndex || !payloadSize || *payloadSize == 0)
        return Invalid(folder, "lacks a model index or a payload size between 1 and 65536");
    archive.modelIndex = static_cast<std::uint16_t>(*modelIndex);
    archive.payloadSize = static_cast<std::uint32_t>(*payloadSize);

    const auto plays = index.find("plays");
    if (plays == index.end() || !plays->is_array()) return Invalid(folder, "lacks the list of plays");
    for (const json& entry : *plays) {
        const std::string what = "play entry " + std::to_string(archive.plays.size() + 1);
        const auto playIndex =
            entry.is_object() ? UnsignedField(entry, "index", std::numeric_limits<std::uint32_t>::max()) : std::nullopt;
        if (!playIndex) return Invalid(folder, what + " lacks its play index");
        // The CSV lists plays in the watch's order, each once.
        if (!archive.plays.empty() && *playIndex <= archive.plays.back().index)
            return Invalid(folder, what + " is out of the watch's order");
        auto data = ReadDataEntry(folder, entry, archive.payloadSize, what);
        if (!data) return data.error();
        archive.plays.push_back({static_cast<std::uint32_t>(*playIndex), std::move(data).value()});
    }
    if (const auto swing = index.find("swing"); swing != index.end() && !swing->is_null()) {
        auto data = ReadDataEntry(folder, *swing, archive.payloadSize, "the swing entry");
        if (!data) return data.error();
        archive.swing = std::move(data).value();
    }
    return archive;
}

}  // namespace zomera::playdata

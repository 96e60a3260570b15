// The import archive: one folder per import with the received bytes and import.json naming them.
#include "core/playdata/play_archive.h"

#include <cstdio>
#include <limits>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

#include "core/common/atomic_file.h"
#include "core/common/data_home.h"
#include "core/common/file_input.h"

namespace zomera::playdata {
namespace {

using nlohmann::json;

// The single swing download keeps this fixed name, alongside play1.bin, play2.bin and so on.
constexpr const char* kSwingFile = "swing.bin";
constexpr const char* kImportsFolder = "imports";
// No watch holds anywhere near this much; the limits keep a damaged index from asking for gigabytes, for one file
// and for all the files it names together (one file may be named many times).
constexpr std::uint64_t kMaxFileBytes = 16u << 20;
// The shared budget for every file named in one index, twice the per-file limit.
constexpr std::uint64_t kMaxArchiveBytes = 32u << 20;
// import.json itself is read only up to 1 MiB.
constexpr std::uintmax_t kMaxIndexBytes = 1024 * 1024;
// The upper bound for payloadSize P. Zero is refused separately, in LoadPlayArchive.
constexpr std::uint64_t kMaxPayloadSize = 64 * 1024;
// Folder creation gives up once the plain name and the suffixes _2 through _100 are all taken.
constexpr int kMaxFolderAttempts = 100;

// Every index problem is reported as InvalidFile, against the path of the folder's import.json.
Error Invalid(const std::filesystem::path& folder, const std::string& detail) {
    return Error{ErrorKind::InvalidFile, (folder / kArchiveIndexFile).string() + ": " + detail};
}

// Labels are 1-based, so index 0 becomes play1.bin. Widening to 64 bits keeps index 4294967295
// from wrapping around to play0.bin.
std::string PlayFileName(std::uint32_t index) {
    return "play" + std::to_string(std::uint64_t{index} + 1) + ".bin";
}

// E.g. 2017-04-05 09:30:12 gives "20170405_093012" for attempt 1 and "20170405_093012_2" for
// attempt 2.
std::string FolderName(const LocalTime& when, int attempt) {
    char name[64];
    std::snprintf(name, sizeof name, "%04d%02d%02d_%02d%02d%02d", when.year, when.month, when.day, when.hour,
                  when.minute, when.second);
    return attempt == 1 ? std::string(name) : std::string(name) + "_" + std::to_string(attempt);
}

// The root is created if needed, but the import folder itself must be new.
Result<std::filesystem::path> MakeFreshFolder(const std::filesystem::path& root, const LocalTime& when) {
    std::error_code error;
    std::filesystem::create_directories(root, error);
    if (error) return Error{ErrorKind::Io, "cannot create " + root.string() + ": " + error.message()};
    // Two imports within one second get folders of their own rather than sharing one.
    for (int attempt = 1; attempt <= kMaxFolderAttempts; ++attempt) {
        const std::filesystem::path folder = root / FolderName(when, attempt);
        // create_directory returns false without an error when the name is taken, so the loop
        // tries the next suffix. A real error stops the loop at once.
        if (std::filesystem::create_directory(folder, error)) return folder;
        if (error) return Error{ErrorKind::Io, "cannot create " + folder.string() + ": " + error.message()};
    }
    return Error{ErrorKind::Io, "no free folder name for this import in " + root.string()};
}

// The byteCount recorded is the announced S, not the file's length, which covers the whole blocks.
json DataEntry(const std::string& file, const ReceivedData& data) {
    return json{{"file", file}, {"byteCount", data.byteCount}};
}

// An absent, negative, fractional or too-large value counts as missing. max also bounds the
// narrowing casts the callers make.
std::optional<std::uint64_t> UnsignedField(const json& object, const char* key, std::uint64_t max) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number_unsigned()) return std::nullopt;
    const auto value = it->get<std::uint64_t>();
    if (value > max) return std::nullopt;
    return value;
}

// A file of the folder, never read through a symbolic link (a link to an outside file of the right size would
// otherwise be imported).
Result<std::vector<std::uint8_t>> ReadExactly(const std::filesystem::path& path, std::uint64_t expected) {
    auto bytes = ReadInputFile(path, expected, LinkRule::Refuse);
    // A file of any other length is refused, because a data file must hold exactly the whole
    // blocks its byte count implies.
    if (bytes && bytes->size() != expected)
        return Error{ErrorKind::InvalidFile, path.string() + " holds " + std::to_string(bytes->size()) + " bytes, " +
                                                 std::to_string(expected) + " expected"};
    return bytes;
}

// One data entry of the index, {"file", "byteCount"}, with its file read and its size checked.
Result<ReceivedData> ReadDataEntry(const std::filesystem::path& folder, const json& entry, std::uint32_t payloadSize,
                                   const std::string& what, std::uint64_t& budget) {
    if (!entry.is_object()) return Invalid(folder, what + " is not an object");
    const auto byteCount = UnsignedField(entry, "byteCount", std::numeric_limits<std::uint32_t>::max());
    const auto file = entry.find("file");
    if (!byteCount || file == entry.end() || !file->is_string())
        return Invalid(folder, what + " lacks a byte count or a file name");
    const auto name = file->get<std::string>();
    if (!IsPlainName(name)) return Invalid(folder, what + " names \"" + name + "\", which is not a file of the folder");
    // Rounds S up to whole blocks of P. For example, S = 1000 and P = 256 give 4 blocks, or 1024
    // bytes, and S = 0 asks for an empty file. The sum cannot overflow, since S is below 2^32 and
    // P is at most 65536.
    const std::uint64_t blocks = (*byteCount + payloadSize - 1) / payloadSize;
    const std::uint64_t expected = blocks * payloadSize;
    // The limits are checked before anything is read. The budget shrinks with each entry, so a
    // file named several times is counted every time.
    if (expected > kMaxFileBytes || expected > budget)
        return Invalid(folder, what + " announces more bytes than any watch holds (16 MiB a file, 32 MiB in all)");
    auto bytes = ReadExactly(folder / name, expected);
    if (!bytes) return bytes.error();
    budget -= expected;
    return ReceivedData{static_cast<std::uint32_t>(*byteCount), std::move(bytes).value()};
}

}  // namespace

std::filesystem::path DefaultArchiveRoot() {
    return DataHomeFolder(kImportsFolder);
}

Result<std::filesystem::path> WritePlayArchive(const std::filesystem::path& root, const LocalTime& when,
                                               const PlayArchive& archive) {
    // An empty root would make the new folder relative to the working directory, so it is refused.
    if (root.empty())
        return Error{ErrorKind::Io,
                     "no folder for the import archive: HOME and XDG_DATA_HOME are unset and the "
                     "account has no home folder"};
    auto folder = MakeFreshFolder(root, when);
    if (!folder) return folder.error();
    // No tags are written here. If a data file fails, the folder stays behind without an
    // import.json, and LoadPlayArchive refuses it.
    if (Status written = WriteArchiveFiles(*folder, archive); !written) return written.error();
    return folder;
}

Status WriteArchiveFiles(const std::filesystem::path& folder, const PlayArchive& archive, const ArchiveTags& tags) {
    // modelIndex and payloadSize head the index. LoadPlayArchive needs both before it can size any
    // entry.
    json index{{"modelIndex", archive.modelIndex}, {"payloadSize", archive.payloadSize}, {"plays", json::array()}};
    // Tags are plain top-level strings. ReadArchiveTag reads them back, and LoadPlayArchive skips
    // them.
    for (const auto& [key, value] : tags) index[key] = value;
    for (const ReceivedPlay& play : archive.plays) {
        const std::string name = PlayFileName(play.index);
        // Each data file is written before its entry joins the index. The first failure ends the
        // whole write, before any import.json exists.
        if (Status written = WriteFileAtomically(folder / name, play.data.Bytes()); !written) return written;
        json entry = DataEntry(name, play.data);
        // The entry keeps the 0-based watch index, while its file name carries index + 1.
        entry["index"] = play.index;
        index["plays"].push_back(std::move(entry));
    }
    if (archive.swing) {
        if (Status written = WriteFileAtomically(folder / kSwingFile, archive.swing->Bytes()); !written) return written;
        index["swing"] = DataEntry(kSwingFile, *archive.swing);
    }
    // import.json is written last and indented two spaces, so its presence means every file it
    // names was written.
    const std::string text = index.dump(2) + "\n";
    return WriteFileAtomically(folder / kArchiveIndexFile,
                               {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

std::optional<std::string> ReadArchiveTag(const std::filesystem::path& folder, const std::string& key) {
    // Any read, parse or type problem yields nothing rather than an error.
    auto text = ReadInputText(folder / kArchiveIndexFile, kMaxIndexBytes, LinkRule::Refuse);
    if (!text) return std::nullopt;
    // Parsing without exceptions gives a discarded value on bad JSON, which the next line checks.
    const json index = json::parse(*text, nullptr, false);
    if (index.is_discarded() || !index.is_object()) return std::nullopt;
    const auto it = index.find(key);
    if (it == index.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

Result<PlayArchive> LoadPlayArchive(const std::filesystem::path& folder) {
    const std::filesystem::path indexPath = folder / kArchiveIndexFile;
    auto text = ReadInputText(indexPath, kMaxIndexBytes, LinkRule::Refuse);
    // A missing or unreadable index is reported as InvalidFile, carrying the reader's own detail.
    if (!text)
        return Error{ErrorKind::InvalidFile,
                     "no import archive in " + folder.string() + " (" + text.error().detail + ")"};
    const json index = json::parse(*text, nullptr, false);
    if (index.is_discarded() || !index.is_object()) return Invalid(folder, "not a JSON object");

    PlayArchive archive;
    const auto modelIndex = UnsignedField(index, "modelIndex", std::numeric_limits<std::uint16_t>::max());
    const auto payloadSize = UnsignedField(index, "payloadSize", kMaxPayloadSize);
    // P is a divisor in ReadDataEntry, so zero must be refused here.
    if (!modelIndex || !payloadSize || *payloadSize == 0)
        return Invalid(folder, "lacks a model index or a payload size between 1 and 65536");
    archive.modelIndex = static_cast<std::uint16_t>(*modelIndex);
    archive.payloadSize = static_cast<std::uint32_t>(*payloadSize);

    // One budget covers the plays and the swing together.
    std::uint64_t budget = kMaxArchiveBytes;
    const auto plays = index.find("plays");
    if (plays == index.end() || !plays->is_array()) return Invalid(folder, "lacks the list of plays");
    for (const json& entry : *plays) {
        const std::string what = "play entry " + std::to_string(archive.plays.size() + 1);
        // A non-object entry is reported as lacking its play index.
        const auto playIndex =
            entry.is_object() ? UnsignedField(entry, "index", std::numeric_limits<std::uint32_t>::max()) : std::nullopt;
        if (!playIndex) return Invalid(folder, what + " lacks its play index");
        // The CSV lists plays in the watch's order, each once.
        if (!archive.plays.empty() && *playIndex <= archive.plays.back().index)
            return Invalid(folder, what + " is out of the watch's order");
        // Files are read in list order, and each takes its blocks out of the budget. The first bad
        // entry refuses the whole archive.
        auto data = ReadDataEntry(folder, entry, archive.payloadSize, what, budget);
        if (!data) return data.error();
        archive.plays.push_back({static_cast<std::uint32_t>(*playIndex), std::move(data).value()});
    }
    // A missing swing entry and a null one both mean the swing records did not arrive whole.
    if (const auto swing = index.find("swing"); swing != index.end() && !swing->is_null()) {
        auto data = ReadDataEntry(folder, *swing, archive.payloadSize, "the swing entry", budget);
        if (!data) return data.error();
        archive.swing = std::move(data).value();
    }
    return archive;
}

}  // namespace zomera::playdata

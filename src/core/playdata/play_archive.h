// PlayArchive: the bytes of one import as they arrived, kept in a folder so rounds can be converted again later
// without the watch.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/common/local_time.h"
#include "core/common/result.h"

namespace zomera::playdata {

// One download as received: the byte count S the watch announced and the N·P bytes of its whole blocks (the
// scans may read past S up to the end of the last block, so all of it is kept).
struct ReceivedData {
    std::uint32_t byteCount = 0;
    std::vector<std::uint8_t> bytes;

    std::span<const std::uint8_t> Bytes() const { return bytes; }
};

struct ReceivedPlay {
    std::uint32_t index = 0;  // the watch's play number, 0-based; the CSV labels it index + 1
    ReceivedData data;
};

// Everything one import received whole, in the watch's order.
struct PlayArchive {
    std::uint16_t modelIndex = 0;   // decides whether the CSV gets G-sensor sections
    std::uint32_t payloadSize = 0;  // P, the block size of the link
    std::vector<ReceivedPlay> plays;
    std::optional<ReceivedData> swing;  // present when the swing records arrived whole
};

constexpr const char* kArchiveIndexFile = "import.json";

// Where earlier versions kept imports: $XDG_DATA_HOME/zomera/imports, or ~/.local/share/zomera/imports when that
// is unset. The round library reads them once.
std::filesystem::path DefaultArchiveRoot();

// Writes `archive` into a new folder root/YYYYMMDD_HHMMSS named after `when` ("_2", "_3", … appended when that
// folder exists already) and returns the folder. The data files come first and import.json last, so a folder
// cut short by a failure is never taken for a whole archive.
Result<std::filesystem::path> WritePlayArchive(const std::filesystem::path& root, const LocalTime& when,
                                               const PlayArchive& archive);

// Text entries import.json carries besides the archive's own (a round's content hash); the reader ignores them.
using ArchiveTags = std::vector<std::pair<std::string, std::string>>;

// Writes the archive's files into the existing folder `folder`, data files first and import.json (with `tags`)
// last.
Status WriteArchiveFiles(const std::filesystem::path& folder, const PlayArchive& archive, const ArchiveTags& tags = {});

// The text entry `key` of the folder's import.json; nothing when the index or the entry is missing or damaged.
std::optional<std::string> ReadArchiveTag(const std::filesystem::path& folder, const std::string& key);

// Reads an archive folder. Refused with InvalidFile when import.json is missing, damaged or names a file outside
// the folder, or when a data file's size is not the ⌈S / P⌉·P bytes its byte count asks for; Io when a file
// cannot be read.
Result<PlayArchive> LoadPlayArchive(const std::filesystem::path& folder);

}  // namespace zomera::playdata

// WatchContent: what the simulated watch holds and answers with, loaded from or saved to a content folder.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/common/result.h"

namespace zomera::sim {

constexpr std::size_t kSwingParameterBytes = 114;
constexpr std::size_t kSwingRecordBytes = 256;
constexpr std::size_t kDefaultReportLength = 525;

// One recorded log (a play or a G-sensor log): its PackedDateTime word and its bytes.
struct RecordedLog {
    std::uint32_t time = 0;
    std::vector<std::uint8_t> data;
    std::filesystem::path file;  // where it is kept in a content folder, relative to it
};

struct WatchContent {
    int modelIndex = 1;  // row of the supported device table
    std::size_t reportLength = kDefaultReportLength;
    std::array<std::uint8_t, 3> firmwareVersion{1, 0, 0};     // major, minor, build
    std::vector<RecordedLog> plays;                           // the GPS logs: the play data import and the GPS log page
    std::vector<RecordedLog> gSensorLogs;                     // the G-sensor logs
    std::optional<std::vector<std::uint8_t>> swing;           // the swing records; none: the swing record count is 0
    std::optional<std::uint32_t> swingCount;                  // the swing record count; default: whole 256-byte records
    std::optional<std::vector<std::uint8_t>> dump;            // the test dump; none: the dump query answers 0
    std::array<std::uint8_t, kSwingParameterBytes> params{};  // the swing parameter block, read and written
    // Payload byte 0 of the two log erases' polls, the last repeated; empty: 0, 25, 50, 75, 100. The
    // erase is done at the first 100. Set by tests; not kept in a content folder.
    std::vector<std::uint8_t> erasePercents;

    std::uint32_t SwingCountAnswer() const;
};

constexpr const char* kContentFileName = "device.json";

// Reads DIR/device.json and the files it names. Every key is optional; a value of the wrong type, a missing
// file or an impossible setting is an InvalidFile error naming it. File names lead only into the folder, no file
// is read through a symbolic link, and each file (16 MiB), all of them (32 MiB) and device.json (1 MiB) are capped.
Result<WatchContent> LoadWatchContent(const std::filesystem::path& folder);

// Keeps a file the watch received as receivedFolder/name (created when missing; a link or a file in its place is
// an error), written atomically; the error says what could not be saved.
Status SaveReceivedFile(const std::filesystem::path& receivedFolder, const std::string& name,
                        std::span<const std::uint8_t> bytes);

// Writes the content as a folder that LoadWatchContent reads back.
Status SaveWatchContent(const WatchContent& content, const std::filesystem::path& folder);

}  // namespace zomera::sim

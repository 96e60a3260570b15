// LogPageConfig: what sets the GPS log page and the G-sensor log page apart: commands, question and CSV file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace zomera::pages {

struct LogPageConfig {
    std::uint32_t listCommand = 0;   // the log directory
    std::uint32_t readCommand = 0;   // one log, by its list position
    std::uint32_t eraseCommand = 0;  // erase all logs, then progress polls
    std::string clearQuestion;       // asked before the erase
    // The CSV file's name for a downloaded log; nullopt when the log is too short to name one.
    std::function<std::optional<std::string>(std::span<const std::uint8_t> log)> csvFileName;
    // Writes the CSV file into the folder; false when it could not be written whole.
    std::function<bool(const std::filesystem::path& folder, std::span<const std::uint8_t> log)> saveCsv;
};

// The GPS log page: commands 4, 5 and 8 (the directory is the list of plays).
LogPageConfig GpsLogPageConfig();
// The G-sensor log page: commands 6, 7 and 9.
LogPageConfig GSensorLogPageConfig();

}  // namespace zomera::pages

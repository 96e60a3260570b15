// The content folder of the simulated watch: device.json and the data files it names.
#include "core/sim/watch_content.h"

#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "core/device/command_frame.h"
#include "core/device/device_identity.h"

namespace zomera::sim {
namespace {

using nlohmann::json;

// Content files are small; anything larger than this is not a watch's memory.
constexpr std::uintmax_t kMaxContentFileBytes = 64u << 20;
constexpr std::size_t kMaxReportLength = 65536;

Result<std::vector<std::uint8_t>> ReadContentFile(const std::filesystem::path& folder, const std::string& name) {
    const auto path = folder / name;
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error) return Error{ErrorKind::InvalidFile, "cannot read " + path.string() + ": " + error.message()};
    if (size > kMaxContentFileBytes) return Error{ErrorKind::InvalidFile, path.string() + " is larger than 64 MiB"};
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) return Error{ErrorKind::InvalidFile, "cannot read " + path.string()};
    return bytes;
}

Status WriteContentFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) return Error{ErrorKind::Io, "cannot write " + path.string()};
    return {};
}

Result<std::vector<RecordedLog>> LoadLogs(const json& list, const std::filesystem::path& folder, const char* key) {
    std::vector<RecordedLog> logs;
    if (!list.is_array()) return Error{ErrorKind::InvalidFile, std::string(key) + " must be a list"};
    for (const json& item : list) {
        if (!item.is_object() || !item.contains("file") || !item["file"].is_string())
            return Error{ErrorKind::InvalidFile, std::string(key) + ": each entry needs a \"file\""};
        RecordedLog log;
        log.file = item["file"].get<std::string>();
        if (item.contains("time")) {
            if (!item["time"].is_number_unsigned() || item["time"].get<std::uint64_t>() > 0xFFFFFFFFu)
                return Error{ErrorKind::InvalidFile, std::string(key) + ": \"time\" must be a 32-bit number"};
            log.time = item["time"].get<std::uint32_t>();
        }
        auto data = ReadContentFile(folder, log.file.string());
        if (!data) return data.error();
        log.data = std::move(*data);
        logs.push_back(std::move(log));
    }
    return logs;
}

json SaveLogs(const std::vector<RecordedLog>& logs) {
    json list = json::array();
    for (const auto& log : logs) list.push_back({{"file", log.file.generic_string()}, {"time", log.time}});
    return list;
}

Result<WatchContent> ParseContent(const json& root, const std::filesystem::path& folder) {
    WatchContent content;
    if (!root.is_object()) return Error{ErrorKind::InvalidFile, "device.json must hold an object"};
    if (root.contains("model_index")) {
        const json& value = root["model_index"];
        if (!value.is_number_unsigned() || value.get<std::uint64_t>() >= device::kSupportedDeviceCount)
            return Error{ErrorKind::InvalidFile, "model_index must be 0 to 4"};
        content.modelIndex = value.get<int>();
    }
    if (root.contains("report_length")) {
        const json& value = root["report_length"];
        if (!value.is_number_unsigned() || value.get<std::uint64_t>() < 2 ||
            value.get<std::uint64_t>() > kMaxReportLength)
            return Error{ErrorKind::InvalidFile, "report_length must be 2 to 65536"};
        content.reportLength = value.get<std::size_t>();
    }
    if (root.contains("firmware_version")) {
        const json& value = root["firmware_version"];
        if (!value.is_array() || value.size() != 3)
            return Error{ErrorKind::InvalidFile, "firmware_version must be [major, minor, build]"};
        for (std::size_t i = 0; i < 3; ++i) {
            if (!value[i].is_number_unsigned() || value[i].get<std::uint64_t>() > 255)
                return Error{ErrorKind::InvalidFile, "firmware_version numbers must be 0 to 255"};
            content.firmwareVersion[i] = value[i].get<std::uint8_t>();
        }
    }
    for (const auto& [key, target] : {std::pair{"plays", &content.plays}, std::pair{"acc_logs", &content.gSensorLogs}}) {
        if (!root.contains(key)) continue;
        auto logs = LoadLogs(root[key], folder, key);
        if (!logs) return logs.error();
        *target = std::move(*logs);
    }
    for (const auto& [key, target] : {std::pair{"swing", &content.swing}, std::pair{"dump", &content.dump}}) {
        if (!root.contains(key)) continue;
        if (!root[key].is_string()) return Error{ErrorKind::InvalidFile, std::string(key) + " must name a file"};
        auto data = ReadContentFile(folder, root[key].get<std::string>());
        if (!data) return data.error();
        *target = std::move(*data);
    }
    if (root.contains("swing_count")) {
        const json& value = root["swing_count"];
        if (!value.is_number_unsigned() || value.get<std::uint64_t>() > 0xFFFFFFFFu)
            return Error{ErrorKind::InvalidFile, "swing_count must be a 32-bit number"};
        content.swingCount = value.get<std::uint32_t>();
    }
    if (root.contains("params")) {
        if (!root["params"].is_string()) return Error{ErrorKind::InvalidFile, "params must name a file"};
        auto data = ReadContentFile(folder, root["params"].get<std::string>());
        if (!data) return data.error();
        std::copy_n(data->begin(), std::min(data->size(), content.params.size()), content.params.begin());
    }
    return content;
}

}  // namespace

std::uint32_t WatchContent::SwingCountAnswer() const {
    if (!swing) return 0;
    if (swingCount) return *swingCount;
    return static_cast<std::uint32_t>(swing->size() / kSwingRecordBytes);
}

Result<WatchContent> LoadWatchContent(const std::filesystem::path& folder) {
    const auto path = folder / kContentFileName;
    std::ifstream in(path);
    if (!in) return Error{ErrorKind::InvalidFile, "cannot open " + path.string()};
    json root = json::parse(in, nullptr, false);
    if (root.is_discarded()) return Error{ErrorKind::InvalidFile, path.string() + " is not valid JSON"};
    auto content = ParseContent(root, folder);
    if (!content) return content.error().WithContext(path.string());
    return content;
}

Status SaveWatchContent(const WatchContent& content, const std::filesystem::path& folder) {
    json root = {
        {"model_index", content.modelIndex},
        {"report_length", content.reportLength},
        {"firmware_version", {content.firmwareVersion[0], content.firmwareVersion[1], content.firmwareVersion[2]}},
        {"plays", SaveLogs(content.plays)},
        {"acc_logs", SaveLogs(content.gSensorLogs)},
        {"params", "params.bin"},
    };
    for (const auto* logs : {&content.plays, &content.gSensorLogs})
        for (const auto& log : *logs)
            if (Status written = WriteContentFile(folder / log.file, log.data); !written) return written;
    if (content.swing) {
        root["swing"] = "swing.bin";
        if (content.swingCount) root["swing_count"] = *content.swingCount;
        if (Status written = WriteContentFile(folder / "swing.bin", *content.swing); !written) return written;
    }
    if (content.dump) {
        root["dump"] = "dump.bin";
        if (Status written = WriteContentFile(folder / "dump.bin", *content.dump); !written) return written;
    }
    if (Status written = WriteContentFile(folder / "params.bin", content.params); !written) return written;
    const std::string text = root.dump(2) + "\n";
    return WriteContentFile(folder / kContentFileName,
                            {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

}  // namespace zomera::sim

// The content folder of the simulated watch: device.json and the data files it names.
#include "core/sim/watch_content.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "core/common/atomic_file.h"
#include "core/common/file_input.h"
#include "core/device/command_frame.h"
#include "core/device/device_identity.h"
#include "core/device/hid_transport.h"

namespace zomera::sim {
namespace {

using nlohmann::json;

// What a content folder may hold: a watch keeps far less than this in its flash, so these caps refuse only
// hostile folders. device.json is a short text.
constexpr std::uintmax_t kMaxContentFileBytes = 16u << 20;
// The total budget is shared by every file that one ContentReader reads; the smaller cap below is
// for device.json alone.
constexpr std::uintmax_t kMaxContentTotalBytes = 32u << 20;
constexpr std::uintmax_t kMaxContentIndexBytes = 1u << 20;

// A content file name: plain names joined by "/", leading nowhere outside the folder.
Result<std::filesystem::path> ContentPath(const std::filesystem::path& folder, const std::string& name) {
    // Checking each "/"-separated part on its own with IsPlainName, instead of appending the name
    // whole, is what keeps the path inside the folder; "logs/a.bin" becomes folder/logs/a.bin.
    std::filesystem::path path = folder;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = name.find('/', start);
        const std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!IsPlainName(part))
            return Error{ErrorKind::InvalidFile, "\"" + name + "\" is not a file name inside the folder"};
        path /= part;
        if (end == std::string::npos) return path;
        start = end + 1;
    }
}

// Reads the content files of one folder within one total budget, never through a symbolic link.
class ContentReader {
  public:
    // One reader per load, so used_ adds up the bytes of every file named by one device.json.
    explicit ContentReader(std::filesystem::path folder) : folder_(std::move(folder)) {}

    Result<std::vector<std::uint8_t>> Read(const std::string& name) {
        auto path = ContentPath(folder_, name);
        if (!path) return path.error();
        // Walks up from the file's parent to the folder, and every folder in between must pass
        // IsRealFolder.
        for (auto parent = path->parent_path(); parent != folder_ && parent.has_relative_path();
             parent = parent.parent_path())
            if (!IsRealFolder(parent))
                return Error{ErrorKind::InvalidFile, parent.string() + " is not a folder of the content folder"};
        // Each read is capped at the smaller of the per-file cap and what is left of the total, so
        // used_ never goes over the total and this subtraction cannot wrap; after 20 MiB have been
        // read, a 13 MiB file fails.
        const std::uintmax_t left = kMaxContentTotalBytes - used_;
        auto bytes = ReadInputFile(*path, std::min(kMaxContentFileBytes, left), LinkRule::Refuse);
        if (!bytes) {
            // The size error is reworded as a total-budget error only when the budget, and not the
            // per-file cap, set the limit; this is recognised by the "is larger than" text in the
            // read error.
            if (left < kMaxContentFileBytes && bytes.error().detail.find("is larger than") != std::string::npos)
                return Error{ErrorKind::InvalidFile, path->string() + ": the content files together are larger than " +
                                                         std::to_string(kMaxContentTotalBytes >> 20) + " MiB"};
            return Error{ErrorKind::InvalidFile, bytes.error().detail};  // a folder that cannot be used as given
        }
        used_ += bytes->size();
        return bytes;
    }

  private:
    std::filesystem::path folder_;
    std::uintmax_t used_ = 0;
};

// Errors from create_directories are ignored because the IsRealFolder walk that follows rejects
// anything that is not a real folder.
Status WriteContentFile(const std::filesystem::path& folder, const std::string& name,
                        std::span<const std::uint8_t> bytes) {
    auto path = ContentPath(folder, name);
    if (!path) return path.error();
    std::error_code error;
    std::filesystem::create_directories(path->parent_path(), error);
    for (auto parent = path->parent_path(); parent != folder && parent.has_relative_path();
         parent = parent.parent_path())
        if (!IsRealFolder(parent))
            return Error{ErrorKind::Io, "cannot write " + path->string() + ": " + parent.string() + " is not a folder"};
    return WriteFileAtomically(*path, bytes, /*replaceLinks=*/true);
}

// Entries keep their order and the first bad one stops the load; a missing "time" stays 0, and
// every file is read through the shared reader, so it counts against the total.
Result<std::vector<RecordedLog>> LoadLogs(const json& list, ContentReader& folder, const char* key) {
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
        auto data = folder.Read(log.file.string());
        if (!data) return data.error();
        log.data = std::move(*data);
        logs.push_back(std::move(log));
    }
    return logs;
}

// generic_string writes "/" separators, which ContentPath splits again on load; "time" is always
// written.
json SaveLogs(const std::vector<RecordedLog>& logs) {
    json list = json::array();
    for (const auto& log : logs) list.push_back({{"file", log.file.generic_string()}, {"time", log.time}});
    return list;
}

// Keys that are absent keep the WatchContent defaults, and each bad value returns at once with an
// error that names the key.
Result<WatchContent> ParseContent(const json& root, ContentReader& folder) {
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
            value.get<std::uint64_t>() > device::kMaxReportLength)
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
            // The three numbers are stored in the same major, minor, build order as they appear in
            // the file.
            content.firmwareVersion[i] = value[i].get<std::uint8_t>();
        }
    }
    // plays and acc_logs share one loader, and the key name is passed along to appear in its
    // errors.
    for (const auto& [key, target] :
         {std::pair{"plays", &content.plays}, std::pair{"acc_logs", &content.gSensorLogs}}) {
        if (!root.contains(key)) continue;
        auto logs = LoadLogs(root[key], folder, key);
        if (!logs) return logs.error();
        *target = std::move(*logs);
    }
    // swing and dump each name one file, which is read whole into the optional.
    for (const auto& [key, target] : {std::pair{"swing", &content.swing}, std::pair{"dump", &content.dump}}) {
        if (!root.contains(key)) continue;
        if (!root[key].is_string()) return Error{ErrorKind::InvalidFile, std::string(key) + " must name a file"};
        auto data = folder.Read(root[key].get<std::string>());
        if (!data) return data.error();
        *target = std::move(*data);
    }
    // An explicit count replaces the count derived from the swing file's size.
    if (root.contains("swing_count")) {
        const json& value = root["swing_count"];
        if (!value.is_number_unsigned() || value.get<std::uint64_t>() > 0xFFFFFFFFu)
            return Error{ErrorKind::InvalidFile, "swing_count must be a 32-bit number"};
        content.swingCount = value.get<std::uint32_t>();
    }
    if (root.contains("params")) {
        if (!root["params"].is_string()) return Error{ErrorKind::InvalidFile, "params must name a file"};
        auto data = folder.Read(root["params"].get<std::string>());
        if (!data) return data.error();
        // A params file shorter than 114 bytes leaves the rest of the block at zero, and a longer
        // one is cut to 114 bytes.
        std::copy_n(data->begin(), std::min(data->size(), content.params.size()), content.params.begin());
    }
    return content;
}

}  // namespace

// Without swing records the answer is 0 even when a count is set; otherwise an explicit count
// wins, and failing that only whole records count: 600 bytes give 2.
std::uint32_t WatchContent::SwingCountAnswer() const {
    if (!swing) return 0;
    if (swingCount) return *swingCount;
    return static_cast<std::uint32_t>(swing->size() / kSwingRecordBytes);
}

// The parse runs with exceptions off, so invalid JSON comes back as a discarded value instead of
// throwing, and errors from ParseContent gain the path of device.json as context.
Result<WatchContent> LoadWatchContent(const std::filesystem::path& folder) {
    const auto path = folder / kContentFileName;
    auto text = ReadInputText(path, kMaxContentIndexBytes, LinkRule::Refuse);
    if (!text) return Error{ErrorKind::InvalidFile, text.error().detail};
    json root = json::parse(*text, nullptr, false);
    if (root.is_discarded()) return Error{ErrorKind::InvalidFile, path.string() + " is not valid JSON"};
    ContentReader reader(folder);
    auto content = ParseContent(root, reader);
    if (!content) return content.error().WithContext(path.string());
    return content;
}

// Only one folder level is created, and its error is ignored; the IsRealFolder check that follows
// turns a link, a file or a failed creation into the error.
Status SaveReceivedFile(const std::filesystem::path& receivedFolder, const std::string& name,
                        std::span<const std::uint8_t> bytes) {
    std::error_code error;
    std::filesystem::create_directory(receivedFolder, error);
    if (!IsRealFolder(receivedFolder))
        return Error{ErrorKind::Io, "cannot save " + (receivedFolder / name).string() + ": " + receivedFolder.string() +
                                        " is not a folder"};
    return WriteContentFile(receivedFolder, name, bytes);
}

// All data files are written before device.json, so a failed write returns before any index names
// files that were not written. erasePercents is not saved, and params.bin is always written.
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
            if (Status written = WriteContentFile(folder, log.file.generic_string(), log.data); !written)
                return written;
    if (content.swing) {
        root["swing"] = "swing.bin";
        if (content.swingCount) root["swing_count"] = *content.swingCount;
        if (Status written = WriteContentFile(folder, "swing.bin", *content.swing); !written) return written;
    }
    if (content.dump) {
        root["dump"] = "dump.bin";
        if (Status written = WriteContentFile(folder, "dump.bin", *content.dump); !written) return written;
    }
    if (Status written = WriteContentFile(folder, "params.bin", content.params); !written) return written;
    // Written with two-space indentation and a trailing newline.
    const std::string text = root.dump(2) + "\n";
    return WriteContentFile(folder, kContentFileName,
                            {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

}  // namespace zomera::sim

// Saving a log: the download, then the CSV file of its kind written whole into the folder.
#include "core/jobs/log_save_job.h"

#include <optional>
#include <span>
#include <string>

#include "core/common/output_file.h"
#include "core/device/block_transfer.h"
#include "core/logs/gps_log_csv.h"
#include "core/logs/gsensor_log_csv.h"

namespace zomera::jobs {
namespace {

// How a log of each kind names and writes its CSV file.
struct LogCsvFormat {
    std::optional<std::string> (*fileName)(std::span<const std::uint8_t> log);
    bool (*write)(std::span<const std::uint8_t> log, OutputSink& output);
};

LogCsvFormat FormatOf(LogKind kind) {
    if (kind == LogKind::Gps) return {logs::GpsLogCsvFileName, logs::WriteGpsLogCsv};
    return {logs::GSensorLogCsvFileName, logs::WriteGSensorLogCsv};
}

Result<std::filesystem::path> WriteLogCsv(LogKind kind, std::uint32_t entry, std::span<const std::uint8_t> log,
                                          const std::filesystem::path& folder) {
    const LogCsvFormat format = FormatOf(kind);
    const auto name = format.fileName(log);
    if (!name)
        return Error{ErrorKind::BadReply, "log " + std::to_string(std::uint64_t{entry} + 1) + " of " +
                                              std::to_string(log.size()) + " bytes is too short for a CSV file"};
    const std::filesystem::path path = folder / *name;
    auto file = OutputFile::Create(path);
    if (!file) return file.error();
    // A failed write closes the file and keeps its reason, which Finish hands back.
    const bool whole = format.write(log, **file);
    if (Status placed = (*file)->Finish(); !placed) return placed.error();
    if (!whole) return Error{ErrorKind::Io, "cannot write " + path.string()};
    return path;
}

}  // namespace

LogSave SaveLog(device::DeviceLink& link, LogKind kind, std::uint32_t entry, const std::filesystem::path& folder,
                const JobControl& control) {
    const auto log = DownloadLog(link, kind, entry, control);
    if (!log) return {false, log.error()};
    if (control.progress) {
        const std::uint32_t blocks = device::BlockCount(log->size(), link.PayloadSize());
        control.progress({JobStage::Log, entry + 1, 0, blocks, blocks, 100});
    }
    return {true, WriteLogCsv(kind, entry, *log, folder)};
}

}  // namespace zomera::jobs

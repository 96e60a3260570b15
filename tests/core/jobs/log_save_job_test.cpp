// Saving a log: the CSV file of each kind named after the log's time and written whole, and each failure with its
// cause and whether the log had arrived.
#include "core/jobs/log_save_job.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "core/common/byte_writer.h"
#include "core/logs/gps_log_csv.h"
#include "core/logs/gsensor_log_csv.h"
#include "support/capture_sink.h"
#include "support/play_data_builder.h"
#include "support/sim_setup.h"
#include "support/temp_dir.h"

namespace zomera::jobs {
namespace {

const std::uint32_t kApril5th = test::PackTime(2017, 4, 5, 10, 20, 30);

// A GPS log whose record 1 (bytes 16 to 31) carries the time; `length` bytes in all.
std::vector<std::uint8_t> GpsLog(std::size_t length = 48) {
    std::vector<std::uint8_t> log(length, 0);
    if (length >= 20) StoreU32Le(log, 16, kApril5th);
    return log;
}

// A G-sensor log: its 32-byte head with the time at byte 4, then one sample.
std::vector<std::uint8_t> GSensorLog() {
    std::vector<std::uint8_t> log(32 + 6, 0);
    StoreU32Le(log, 4, kApril5th);
    return log;
}

struct Watch {
    explicit Watch(std::vector<std::uint8_t> gps, std::vector<sim::SimFault> faults = {})
        : sim(Content(std::move(gps)), test::KeepRequests(std::move(faults))) {
        EXPECT_TRUE(sim.link.Connect().ok());
    }
    static sim::WatchContent Content(std::vector<std::uint8_t> gps) {
        auto content = test::SimLink::DefaultContent();
        content.plays.push_back({kApril5th, std::move(gps), {}});
        content.gSensorLogs.push_back({kApril5th, GSensorLog(), {}});
        return content;
    }

    test::TempDir dir;
    test::SimLink sim;
};

TEST(SaveLog, WritesEachKindAsItsCsvFileAndEndsAt100) {
    struct Row {
        const char* name;
        LogKind kind;
        const char* file;
        bool (*write)(std::span<const std::uint8_t>, OutputSink&);
        std::vector<std::uint8_t> log;
    };
    const Row rows[] = {
        {"GPS log", LogKind::Gps, "TDW-Kast_GPS_20170405_102030.csv", logs::WriteGpsLogCsv, GpsLog()},
        {"G-sensor log", LogKind::GSensor, "TDW-Kast_ACC_20170405_102030.csv", logs::WriteGSensorLogCsv, GSensorLog()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Watch watch(GpsLog());
        std::vector<int> percents;
        const JobControl control{{}, {}, [&](const Progress& progress) { percents.push_back(progress.percent); }};
        const LogSave saved = SaveLog(watch.sim.link, row.kind, 0, watch.dir.path(), control);
        ASSERT_TRUE(saved.file.ok()) << saved.file.error().detail;
        EXPECT_TRUE(saved.downloaded);
        EXPECT_EQ(*saved.file, watch.dir / row.file);
        test::CaptureSink expected;
        ASSERT_TRUE(row.write(row.log, expected));
        EXPECT_EQ(test::ReadFileText(*saved.file), expected.Text());
        ASSERT_FALSE(percents.empty());
        EXPECT_EQ(percents.back(), 100);
    }
}

TEST(SaveLog, SaysWhyNoFileWasWritten) {
    struct Row {
        const char* name;
        std::vector<std::uint8_t> log;
        std::vector<sim::SimFault> faults;
        const char* folder;  // inside the test's folder
        bool downloaded;
        ErrorKind kind;
        const char* detail;  // a part of the reason
    };
    // Request 1 is the identity query, 2 the log's opening request.
    const Row rows[] = {
        {"the download fails", GpsLog(), {{sim::FaultKind::BadCrc, 2, 1}}, ".", false, ErrorKind::BadReply, "log 1"},
        {"too short to name a file",
         GpsLog(20),
         {},
         ".",
         true,
         ErrorKind::BadReply,
         "log 1 of 20 bytes is too short for a CSV file"},
        {"no such folder", GpsLog(), {}, "missing", true, ErrorKind::Io, "No such file or directory"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Watch watch(row.log, row.faults);
        const LogSave saved = SaveLog(watch.sim.link, LogKind::Gps, 0, watch.dir / row.folder, {});
        ASSERT_FALSE(saved.file.ok());
        EXPECT_EQ(saved.downloaded, row.downloaded);
        EXPECT_EQ(saved.file.error().kind, row.kind);
        EXPECT_NE(saved.file.error().detail.find(row.detail), std::string::npos) << saved.file.error().detail;
        EXPECT_TRUE(std::filesystem::is_empty(watch.dir.path()));
    }
}

}  // namespace
}  // namespace zomera::jobs

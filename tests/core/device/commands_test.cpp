// The command table: each named command carries the code the watch's protocol gives it.
#include "core/device/commands.h"

#include <gtest/gtest.h>

namespace zomera::device {
namespace {

struct CodeRow {
    const char* name;
    Command command;
    int code;
};

// The codes as the protocol lists them, written here by hand rather than taken from the table under test.
constexpr CodeRow kCodeRows[] = {
    {"firmware version", Command::FirmwareVersion, 1},
    {"firmware update", Command::FirmwareUpdate, 2},
    {"course update", Command::CourseUpdate, 3},
    {"GPS log list", Command::GpsLogList, 4},
    {"GPS log", Command::GpsLog, 5},
    {"G-sensor log list", Command::GSensorLogList, 6},
    {"G-sensor log", Command::GSensorLog, 7},
    {"GPS log erase", Command::GpsLogErase, 8},
    {"G-sensor log erase", Command::GSensorLogErase, 9},
    {"swing parameter write", Command::SwingParameterWrite, 14},
    {"swing parameter read", Command::SwingParameterRead, 15},
    {"swing record count", Command::SwingRecordCount, 18},
    {"swing records", Command::SwingRecords, 19},
    {"test dump query", Command::TestDumpQuery, 20},
    {"test dump", Command::TestDump, 21},
    {"identity", Command::Identity, 200},
};

TEST(Commands, EachCarriesItsProtocolCode) {
    for (const auto& row : kCodeRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CodeOf(row.command), row.code);
    }
}

}  // namespace
}  // namespace zomera::device

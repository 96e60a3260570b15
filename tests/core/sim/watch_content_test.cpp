#include "core/sim/watch_content.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace zomera::sim {
namespace {

void WriteText(const std::filesystem::path& path, const std::string& text) {
    test::WriteFileBytes(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

TEST(WatchContent, SavedFolderLoadsBackTheSameContent) {
    WatchContent content;
    content.modelIndex = 3;
    content.reportLength = 589;
    content.firmwareVersion = {2, 10, 0};
    content.plays = {{214472588, {1, 2, 3}, "plays/0.bin"}};
    content.gSensorLogs = {{5, std::vector<std::uint8_t>(40, 9), "acc/0.bin"}};
    content.swing = std::vector<std::uint8_t>(512, 4);
    content.swingCount = 7;
    content.dump = std::vector<std::uint8_t>{8, 8};
    content.params[113] = 1;
    test::TempDir dir;
    ASSERT_TRUE(SaveWatchContent(content, dir.path()).ok());
    const auto loaded = LoadWatchContent(dir.path());
    ASSERT_TRUE(loaded.ok()) << loaded.error().detail;
    EXPECT_EQ(loaded->modelIndex, 3);
    EXPECT_EQ(loaded->reportLength, 589u);
    EXPECT_EQ(loaded->firmwareVersion, content.firmwareVersion);
    ASSERT_EQ(loaded->plays.size(), 1u);
    EXPECT_EQ(loaded->plays[0].time, 214472588u);
    EXPECT_EQ(loaded->plays[0].data, content.plays[0].data);
    EXPECT_EQ(loaded->gSensorLogs[0].data, content.gSensorLogs[0].data);
    EXPECT_EQ(loaded->swing, content.swing);
    EXPECT_EQ(loaded->SwingCountAnswer(), 7u);
    EXPECT_EQ(loaded->dump, content.dump);
    EXPECT_EQ(loaded->params, content.params);
}

TEST(WatchContent, EmptyObjectGivesTheDefaults) {
    test::TempDir dir;
    WriteText(dir / "device.json", "{}");
    const auto loaded = LoadWatchContent(dir.path());
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(loaded->modelIndex, 1);
    EXPECT_EQ(loaded->reportLength, 525u);
    EXPECT_TRUE(loaded->plays.empty());
    EXPECT_FALSE(loaded->swing.has_value());
    EXPECT_EQ(loaded->SwingCountAnswer(), 0u);
}

TEST(WatchContent, RefusesDamagedFolders) {
    struct Row {
        const char* name;
        const char* json;
    };
    const Row rows[] = {
        {"not JSON", "{"},
        {"not an object", "[1]"},
        {"model index out of the table", R"({"model_index": 5})"},
        {"negative model index", R"({"model_index": -1})"},
        {"report length zero", R"({"report_length": 0})"},
        {"report length huge", R"({"report_length": 100000000})"},
        {"version of two numbers", R"({"firmware_version": [1, 2]})"},
        {"version number too large", R"({"firmware_version": [1, 256, 0]})"},
        {"plays not a list", R"({"plays": {}})"},
        {"play without file", R"({"plays": [{"time": 1}]})"},
        {"play file missing", R"({"plays": [{"file": "nope.bin"}]})"},
        {"time too large", R"({"plays": [{"file": "a.bin", "time": 4294967296}]})"},
        {"swing not a name", R"({"swing": 3})"},
        {"params missing", R"({"params": "none.bin"})"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        test::TempDir dir;
        WriteText(dir / "a.bin", "x");
        WriteText(dir / "device.json", row.json);
        const auto loaded = LoadWatchContent(dir.path());
        ASSERT_FALSE(loaded.ok());
        EXPECT_EQ(loaded.error().kind, ErrorKind::InvalidFile);
    }
    test::TempDir empty;
    EXPECT_FALSE(LoadWatchContent(empty.path()).ok());
}

}  // namespace
}  // namespace zomera::sim

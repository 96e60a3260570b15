// WatchContent: content folders load back, damaged and hostile folders are refused by name in bounded memory.
#include "core/sim/watch_content.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace zomera::sim {
namespace {

// Writes the string's bytes exactly as given, with no newline added, through the shared byte
// writer.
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
    // swingCount is set on purpose to differ from what 512 swing bytes alone would give (two
    // 256-byte records). SwingCountAnswer must return the stored 7 after loading.
    content.swingCount = 7;
    content.dump = std::vector<std::uint8_t>{8, 8};
    // One nonzero byte in params, so an all-zero default could not pass the final comparison by
    // chance.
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
    // With every key absent, the defaults are model index 1, report length 525, no plays and no
    // swing, and the swing count answers 0.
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
    // Each row damages one thing: invalid JSON, a wrong JSON type, a number outside its range, or
    // a file that is missing. Every refusal must be of kind InvalidFile.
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
        // a.bin exists in every folder, so rows that name it fail only on the fault they test. One
        // example is a time of 4294967296, which is 2^32, one past the 32-bit range.
        WriteText(dir / "a.bin", "x");
        WriteText(dir / "device.json", row.json);
        const auto loaded = LoadWatchContent(dir.path());
        ASSERT_FALSE(loaded.ok());
        EXPECT_EQ(loaded.error().kind, ErrorKind::InvalidFile);
    }
    // A folder with no device.json at all is refused as well.
    test::TempDir empty;
    EXPECT_FALSE(LoadWatchContent(empty.path()).ok());
}

// 64 MiB is far below the 2 GiB sparse files in the hostile rows, so reading one of them whole
// would break this ceiling.
constexpr long kContentMemoryCeilingKiB = 64 * 1024;

// Creates an empty file and extends it to the given size without writing any bytes. The 2 GiB rows
// therefore cost neither disk space nor time.
void MakeSparse(const std::filesystem::path& path, std::uintmax_t bytes) {
    std::ofstream(path).close();
    std::filesystem::resize_file(path, bytes);
}

struct HostileFolderRow {
    const char* name;
    std::function<void(const test::TempDir&)> make;  // makes DIR/content (device.json and its files)
    const char* says;
};

// Joins the given number of copies of entry with ", " between them, giving a JSON list body
// without a trailing comma.
std::string Repeated(const std::string& entry, int times) {
    std::string list;
    for (int i = 0; i < times; ++i) list += (i ? ", " : "") + entry;
    return list;
}

// Each row builds DIR/content and gives the text the refusal's detail must contain.
const HostileFolderRow kHostileFolderRows[] = {
    {"dump names a file above the folder",
     [](const test::TempDir& dir) {
         WriteText(dir / "secret.txt", "secret");
         // secret.txt really exists one level up, so the refusal has to come from the name leaving
         // the folder, not from a missing file.
         WriteText(dir / "content" / "device.json", R"({"dump": "../secret.txt"})");
     },
     "\"../secret.txt\" is not a file name inside the folder"},
    {"params names an absolute path",
     [](const test::TempDir& dir) { WriteText(dir / "content" / "device.json", R"({"params": "/etc/passwd"})"); },
     "\"/etc/passwd\" is not a file name inside the folder"},
    {"a play in a subfolder that leads out",
     [](const test::TempDir& dir) {
         // The name first enters plays and then climbs out two levels, so it is refused for where
         // it leads, not for its first part.
         WriteText(dir / "content" / "device.json", R"({"plays": [{"file": "plays/../../secret.txt"}]})");
     },
     "is not a file name inside the folder"},
    {"params is a link to an outside file",
     [](const test::TempDir& dir) {
         WriteText(dir / "secret.txt", "secret");
         // The link sits inside the folder under a plain name. Only the fact that it is a link can
         // cause the refusal.
         std::filesystem::create_symlink(dir / "secret.txt", dir / "content" / "params.bin");
         WriteText(dir / "content" / "device.json", R"({"params": "params.bin"})");
     },
     "is a symbolic link"},
    {"a play in a linked subfolder",
     [](const test::TempDir& dir) {
         std::filesystem::create_directory(dir / "outside");
         WriteText(dir / "outside" / "p.bin", "x");
         // Here the file name is plain and the file exists, but the plays folder it sits in is a
         // link leading outside.
         std::filesystem::create_symlink(dir / "outside", dir / "content" / "plays");
         WriteText(dir / "content" / "device.json", R"({"plays": [{"file": "plays/p.bin"}]})");
     },
     "is not a folder of the content folder"},
    {"device.json is a FIFO",
     [](const test::TempDir& dir) { ::mkfifo((dir / "content" / "device.json").c_str(), 0600); },
     "is not a regular file"},
    {"device.json is a folder",
     [](const test::TempDir& dir) { std::filesystem::create_directory(dir / "content" / "device.json"); },
     "is a folder"},
    {"device.json of 2 GB", [](const test::TempDir& dir) { MakeSparse(dir / "content" / "device.json", 2ull << 30); },
     "is larger than 1 MiB"},
    {"swing is a 2 GB sparse file",
     [](const test::TempDir& dir) {
         MakeSparse(dir / "content" / "big.bin", 2ull << 30);
         WriteText(dir / "content" / "device.json", R"({"swing": "big.bin"})");
     },
     "is larger than 16 MiB"},
    {"one 16 MiB file named 64 times",
     [](const test::TempDir& dir) {
         // 16u << 20 is exactly 16 MiB, the per-file limit, so each reference passes alone. Named
         // 64 times, the files come to 1 GiB against the 32 MiB total, and each naming counts
         // again.
         MakeSparse(dir / "content" / "big.bin", 16u << 20);
         WriteText(dir / "content" / "device.json", "{\"plays\": [" + Repeated(R"({"file": "big.bin"})", 64) + "]}");
     },
     "the content files together are larger than 32 MiB"},
    {"dump is a folder",
     [](const test::TempDir& dir) {
         std::filesystem::create_directory(dir / "content" / "d");
         WriteText(dir / "content" / "device.json", R"({"dump": "d"})");
     },
     "is a folder"},
};

TEST(WatchContent, RefusesHostileFoldersByNameInBoundedMemory) {
    for (const auto& row : kHostileFolderRows) {
        SCOPED_TRACE(row.name);
        test::TempDir dir;
        std::filesystem::create_directory(dir / "content");
        row.make(dir);
        // The load runs in a child process that checks the error kind and detail text. The child's
        // peak memory is measured apart from the test's own, and an exit status of 0 means the
        // expected refusal was seen.
        const auto outcome =
            test::RunRefusalInChild(test::ErrorOf<WatchContent>([&] { return LoadWatchContent(dir / "content"); }),
                                    ErrorKind::InvalidFile, row.says);
        EXPECT_EQ(outcome.exitStatus, 0);
        // The ceiling is only asserted where the platform gives a meaningful peak, but the figure
        // is recorded for every row.
        if (test::kPeakMemoryIsMeaningful) {
            EXPECT_LT(outcome.peakMemoryKiB, kContentMemoryCeilingKiB);
        }
        RecordProperty(row.name, std::to_string(outcome.peakMemoryKiB));
    }
}

struct ReceivedFolderRow {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;  // prepares DIR/received
    bool saved;
};

const ReceivedFolderRow kReceivedFolderRows[] = {
    {"missing folder is created", [](const std::filesystem::path&) {}, true},
    {"received is a plain file", [](const std::filesystem::path& received) { WriteText(received, "x"); }, false},
    {"received/firmware.bin is a folder",
     [](const std::filesystem::path& received) { std::filesystem::create_directories(received / "firmware.bin"); },
     false},
    {"received is a link to another folder",
     [](const std::filesystem::path& received) {
         // received is made a link to a sibling folder, so saving through it would land outside
         // the named path. The expected result is a refusal.
         std::filesystem::create_directory(received.parent_path() / "elsewhere");
         std::filesystem::create_symlink(received.parent_path() / "elsewhere", received);
     },
     false},
    {"received/firmware.bin links to /dev/full: the link is replaced, not written through",
     [](const std::filesystem::path& received) {
         std::filesystem::create_directory(received);
         // Writing to /dev/full fails, so a successful save shows that the link was replaced by a
         // regular file rather than followed.
         std::filesystem::create_symlink("/dev/full", received / "firmware.bin");
     },
     true},
};

TEST(SaveReceivedFile, SavesInsideTheFolderOrSaysWhyNot) {
    const std::vector<std::uint8_t> image{1, 2, 3, 4};
    for (const auto& row : kReceivedFolderRows) {
        SCOPED_TRACE(row.name);
        test::TempDir dir;
        row.make(dir / "received");
        // Each row expects either the image inside the received folder or a refusal whose detail
        // names the file.
        const Status saved = SaveReceivedFile(dir / "received", "firmware.bin", image);
        EXPECT_EQ(saved.ok(), row.saved);
        if (row.saved) {
            // Even where a link stood before, a successful save must leave a regular file holding
            // exactly the image bytes.
            EXPECT_FALSE(std::filesystem::is_symlink(dir / "received" / "firmware.bin"));
            EXPECT_EQ(test::ReadFileBytes(dir / "received" / "firmware.bin"), image);
        } else {
            EXPECT_NE(saved.error().detail.find("firmware.bin"), std::string::npos) << saved.error().detail;
        }
    }
}

TEST(SaveReceivedFile, NeverWritesThroughALinkToAFileOutside) {
    test::TempDir dir;
    WriteText(dir / "victim.txt", "keep me");
    std::filesystem::create_directories(dir / "w2" / "received");
    // The relative target resolves from w2/received two levels up to victim.txt, outside the
    // received folder.
    std::filesystem::create_symlink("../../victim.txt", dir / "w2" / "received" / "params.bin");
    const std::vector<std::uint8_t> params(114, 7);
    // The save succeeds, yet victim.txt keeps its text, so the link at params.bin was replaced,
    // not written through.
    ASSERT_TRUE(SaveReceivedFile(dir / "w2" / "received", "params.bin", params).ok());
    EXPECT_EQ(test::ReadFileText(dir / "victim.txt"), "keep me");
}

}  // namespace
}  // namespace zomera::sim

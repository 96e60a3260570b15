// Import archives: written and read back whole, a folder per import, and damaged archives refused.
#include "core/playdata/play_archive.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace zomera::playdata {
namespace {

using test::TempDir;

// Both writes in the archive tests use this time. The folder name 20240501_090302 comes from its
// fields as year, month and day, an underscore, then hour, minute and second.
const LocalTime kWhen{2024, 5, 1, 9, 3, 2};

// Each call builds a new archive, so a loaded copy can be compared with an untouched one. The
// archive has one play holding eight bytes for an announced count of five, an empty play at index
// 3, and a four-byte swing.
PlayArchive SampleArchive() {
    PlayArchive archive;
    archive.modelIndex = 2;
    archive.payloadSize = 4;
    // S = 5 travels as two blocks of 4: the 3 bytes after S are kept too.
    archive.plays.push_back({0, {5, {1, 2, 3, 4, 5, 6, 7, 8}}});
    // The index jumps from 0 to 3 and this play has no bytes at all. The round trip must keep both
    // the gap in the index and the empty data.
    archive.plays.push_back({3, {0, {}}});
    archive.swing = ReceivedData{4, {9, 9, 9, 9}};
    return archive;
}

// Binary mode and truncation make the file hold exactly the given bytes, such as eight bytes of
// 0x7F, even when a file of that name already exists.
void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Besides the announced count, the loaded bytes must match the whole stored vector. For play 0
// that is all eight bytes, not just the five that byteCount announces.
TEST(PlayArchive, ReadsBackWhatWasWritten) {
    TempDir dir;
    const auto folder = WritePlayArchive(dir / "imports", kWhen, SampleArchive());
    ASSERT_TRUE(folder.ok()) << folder.error().detail;
    EXPECT_EQ(*folder, dir / "imports" / "20240501_090302");

    const auto loaded = LoadPlayArchive(*folder);
    ASSERT_TRUE(loaded.ok()) << loaded.error().detail;
    const PlayArchive expected = SampleArchive();
    EXPECT_EQ(loaded->modelIndex, 2);
    EXPECT_EQ(loaded->payloadSize, 4u);
    ASSERT_EQ(loaded->plays.size(), 2u);
    EXPECT_EQ(loaded->plays[0].index, 0u);
    EXPECT_EQ(loaded->plays[0].data.byteCount, 5u);
    EXPECT_EQ(loaded->plays[0].data.bytes, expected.plays[0].data.bytes);
    EXPECT_EQ(loaded->plays[1].index, 3u);
    EXPECT_TRUE(loaded->plays[1].data.bytes.empty());
    ASSERT_TRUE(loaded->swing.has_value());
    EXPECT_EQ(loaded->swing->bytes, expected.swing->bytes);
}

// Two writes with the same time must not share a folder. The second one gets the suffix _2 and
// does not overwrite the first.
TEST(PlayArchive, TwoImportsInOneSecondGetTwoFolders) {
    TempDir dir;
    const auto first = WritePlayArchive(dir.path(), kWhen, SampleArchive());
    const auto second = WritePlayArchive(dir.path(), kWhen, SampleArchive());
    ASSERT_TRUE(first.ok() && second.ok());
    EXPECT_EQ(second->filename(), "20240501_090302_2");
}

TEST(PlayArchive, UnwritableRootIsAnError) {
    TempDir dir;
    // The root named here is an ordinary file, so no folder can be made beneath it. The load fails
    // with kind Io, not InvalidFile.
    WriteText(dir / "file", "x");
    const auto folder = WritePlayArchive(dir / "file", kWhen, SampleArchive());
    ASSERT_FALSE(folder.ok());
    EXPECT_EQ(folder.error().kind, ErrorKind::Io);
}

// Each row describes one damaged archive. It gives the import.json text to write, where an empty
// string means the file is not written, and the size of play1.bin, which is filled with 0x7F.
struct DamageRow {
    const char* name;
    std::string index;  // import.json; empty: none
    std::size_t playFileBytes;
};

// In the good index, byteCount 5 with payloadSize 4 rounds up to two blocks. So play1.bin must
// hold exactly 8 bytes, and the rows with 7 and 12 bytes must both be refused.
TEST(PlayArchive, RefusesDamagedArchives) {
    const std::string good =
        R"({"modelIndex":2,"payloadSize":4,"plays":[{"index":0,"byteCount":5,"file":"play1.bin"}]})";
    const DamageRow rows[] = {
        {"no import.json", "", 8},
        {"not JSON", "{\"modelIndex\":", 8},
        {"not an object", "[1,2]", 8},
        {"payload size 0", R"({"modelIndex":2,"payloadSize":0,"plays":[]})", 8},
        {"negative byte count",
         R"({"modelIndex":2,"payloadSize":4,"plays":[{"index":0,"byteCount":-5,"file":"play1.bin"}]})", 8},
        {"byte count past 32 bits",
         R"({"modelIndex":2,"payloadSize":4,"plays":[{"index":0,"byteCount":4294967296,"file":"play1.bin"}]})", 8},
        {"file outside the folder",
         R"({"modelIndex":2,"payloadSize":4,"plays":[{"index":0,"byteCount":5,"file":"../play1.bin"}]})", 8},
        {"plays out of order",
         R"({"modelIndex":2,"payloadSize":4,"plays":[{"index":1,"byteCount":5,"file":"play1.bin"},{"index":0,"byteCount":5,"file":"play1.bin"}]})",
         8},
        {"play file short of the last block", good, 7},
        {"play file longer than its blocks", good, 12},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        if (!row.index.empty()) WriteText(dir / "import.json", row.index);
        // play1.bin is written in every row, even when import.json is missing. That way each
        // refusal comes from the index or its checks, not from a missing data file.
        WriteText(dir / "play1.bin", std::string(row.playFileBytes, '\x7F'));
        const auto loaded = LoadPlayArchive(dir.path());
        ASSERT_FALSE(loaded.ok());
        EXPECT_EQ(loaded.error().kind, ErrorKind::InvalidFile);
    }
}

// The swing entry names swing.bin, which is never written. The error detail must name that file.
TEST(PlayArchive, MissingDataFileIsAnError) {
    TempDir dir;
    WriteText(dir / "import.json",
              R"({"modelIndex":2,"payloadSize":4,"plays":[],"swing":{"byteCount":1,"file":"swing.bin"}})");
    const auto loaded = LoadPlayArchive(dir.path());
    ASSERT_FALSE(loaded.ok());
    EXPECT_NE(loaded.error().detail.find("swing.bin"), std::string::npos);
}

// This is an 80 MiB ceiling. The 60-play row announces 60 × 16 MiB = 960 MiB, so a loader that
// read every announced play into memory would go far past it.
constexpr long kArchiveMemoryCeilingKiB = 80 * 1024;

// This builds an index that lists the given number of plays. Each play claims 16,777,216 bytes
// from the same big.bin, which is exactly 256 blocks of the 65536-byte payload size.
std::string RepeatedPlays(int times) {
    std::string list;
    for (int i = 0; i < times; ++i)
        list += std::string(i ? "," : "") + R"({"index":)" + std::to_string(i) +
                R"(,"byteCount":16777216,"file":"big.bin"})";
    return R"({"modelIndex":2,"payloadSize":65536,"plays":[)" + list + "]}";
}

// make fills DIR/archive with the hostile files. says is the text the refusal detail must contain,
// and it is passed on to RunRefusalInChild.
struct HostileArchiveRow {
    const char* name;
    std::function<void(const TempDir&)> make;  // makes DIR/archive
    const char* says;
};

const HostileArchiveRow kHostileArchiveRows[] = {
    {"one 16 MiB file named 60 times",
     [](const TempDir& dir) {
         std::ofstream(dir / "archive" / "big.bin").close();
         // resize_file gives big.bin its 16 MiB length without this test writing any of its bytes.
         std::filesystem::resize_file(dir / "archive" / "big.bin", 16u << 20);
         WriteText(dir / "archive" / "import.json", RepeatedPlays(60));
     },
     "announces more bytes than any watch holds"},
    {"play1.bin links to an outside file of the right size",
     [](const TempDir& dir) {
         // The outside file has the 8 bytes that two blocks need. Its size alone would pass, so
         // only the link check can refuse it.
         WriteText(dir / "outside.bin", std::string(8, '\x7F'));
         std::filesystem::create_symlink(dir / "outside.bin", dir / "archive" / "play1.bin");
         WriteText(dir / "archive" / "import.json",
                   R"({"modelIndex":2,"payloadSize":4,"plays":[{"index":0,"byteCount":5,"file":"play1.bin"}]})");
     },
     "is a symbolic link"},
    {"play1.bin is a folder",
     [](const TempDir& dir) {
         std::filesystem::create_directory(dir / "archive" / "play1.bin");
         WriteText(dir / "archive" / "import.json",
                   R"({"modelIndex":2,"payloadSize":4,"plays":[{"index":0,"byteCount":5,"file":"play1.bin"}]})");
     },
     "is a folder"},
    {"import.json is a FIFO", [](const TempDir& dir) { ::mkfifo((dir / "archive" / "import.json").c_str(), 0600); },
     "is not a regular file"},
    {"import.json of 2 GB",
     [](const TempDir& dir) {
         std::ofstream(dir / "archive" / "import.json").close();
         // 2ull << 30 is 2 GiB. The loader must refuse the file by its size, with the 1 MiB limit
         // named in says.
         std::filesystem::resize_file(dir / "archive" / "import.json", 2ull << 30);
     },
     "is larger than 1 MiB"},
};

// Each load runs through test::RunRefusalInChild, which reports an exit status and the peak
// memory. Exit status 0 means the refusal had kind InvalidFile and contained the row's text.
TEST(PlayArchive, RefusesHostileArchivesInBoundedMemory) {
    for (const auto& row : kHostileArchiveRows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        std::filesystem::create_directory(dir / "archive");
        row.make(dir);
        const auto outcome =
            test::RunRefusalInChild(test::ErrorOf<PlayArchive>([&] { return LoadPlayArchive(dir / "archive"); }),
                                    ErrorKind::InvalidFile, row.says);
        EXPECT_EQ(outcome.exitStatus, 0);
        // Peak memory is only compared where the support code says it can be measured. It is
        // recorded as a test property in every case.
        if (test::kPeakMemoryIsMeaningful) {
            EXPECT_LT(outcome.peakMemoryKiB, kArchiveMemoryCeilingKiB);
        }
        RecordProperty(row.name, std::to_string(outcome.peakMemoryKiB));
    }
}

// The environment is changed in a child process, so unsetting HOME and XDG_DATA_HOME does not
// affect other tests. DefaultArchiveRoot must then give an empty or absolute path, never a
// relative one.
TEST(PlayArchive, WithoutHomeTheArchiveNeverGoesUnderTheCurrentFolder) {
    const auto outcome = test::RunInChild([] {
        ::unsetenv("HOME");
        ::unsetenv("XDG_DATA_HOME");
        const auto root = DefaultArchiveRoot();
        return root.empty() || root.is_absolute() ? 0 : 1;
    });
    EXPECT_EQ(outcome.exitStatus, 0);
}

}  // namespace
}  // namespace zomera::playdata

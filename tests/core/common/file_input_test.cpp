// ReadInputFile: hostile inputs are refused at once, by name, in bounded memory.
#include "core/common/file_input.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace zomera {
namespace {

// The size cap passed to every read here, 1 MiB; the sparse file's refusal names it.
constexpr std::uintmax_t kCap = 1 << 20;
// Peak memory allowed while each refusal runs, 48 MiB, far below the 2 GiB sparse file, so reading
// that file whole would fail the check.
constexpr long kMemoryCeilingKiB = 48 * 1024;

struct HostileInputRow {
    const char* name;
    std::function<std::filesystem::path(const test::TempDir&)> make;
    // Whether a symbolic link at the path is followed or refused.
    LinkRule links;
    // The text after the path and a colon in the expected error detail.
    const char* says;
};

const HostileInputRow kHostileInputRows[] = {
    {"a FIFO is refused without waiting for a writer",
     [](const test::TempDir& dir) {
         ::mkfifo((dir / "fifo").c_str(), 0600);
         return dir / "fifo";
     },
     LinkRule::Follow, "is not a regular file"},
    {"a folder", [](const test::TempDir& dir) { return dir.path(); }, LinkRule::Follow, "is a folder"},
    {"an endless device", [](const test::TempDir&) { return std::filesystem::path("/dev/zero"); }, LinkRule::Follow,
     "is not a regular file"},
    {"a 2 GB sparse file",
     [](const test::TempDir& dir) {
         std::ofstream(dir / "sparse").close();
         // Resizing an empty file makes it 2 GiB long without writing any data into it.
         std::filesystem::resize_file(dir / "sparse", 2ull << 30);
         return dir / "sparse";
     },
     LinkRule::Follow, "is larger than 1 MiB"},
    {"a link where links are refused",
     [](const test::TempDir& dir) {
         std::ofstream(dir / "real") << "data";
         std::filesystem::create_symlink(dir / "real", dir / "link");
         return dir / "link";
     },
     LinkRule::Refuse, "is a symbolic link"},
};

TEST(ReadInputFile, RefusesHostileInputsInBoundedMemory) {
    for (const auto& row : kHostileInputRows) {
        SCOPED_TRACE(row.name);
        test::TempDir dir;
        const auto path = row.make(dir);
        // RunRefusalInChild gets the call with the expected error kind and exact detail, and
        // reports an exit status, where 0 is expected, and the peak memory used.
        const auto outcome = test::RunRefusalInChild(
            test::ErrorOf<std::vector<std::uint8_t>>([&] { return ReadInputFile(path, kCap, row.links); }),
            ErrorKind::InvalidFile, path.string() + ": " + row.says);
        EXPECT_EQ(outcome.exitStatus, 0);
        // The memory ceiling is checked only where kPeakMemoryIsMeaningful is set.
        if (test::kPeakMemoryIsMeaningful) {
            EXPECT_LT(outcome.peakMemoryKiB, kMemoryCeilingKiB);
        }
    }
}

TEST(ReadInputFile, ReadsARegularFileUpToTheCap) {
    test::TempDir dir;
    // Exactly kCap bytes, so a file right at the cap must be read whole.
    const std::string text(kCap, 'a');
    std::ofstream(dir / "full") << text;
    auto read = ReadInputText(dir / "full", kCap);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(*read, text);
    // One appended byte makes the file kCap + 1 bytes long, just over the cap, so the same read
    // must now fail.
    std::ofstream(dir / "full", std::ios::app) << "b";
    EXPECT_FALSE(ReadInputFile(dir / "full", kCap).ok());
}

}  // namespace
}  // namespace zomera

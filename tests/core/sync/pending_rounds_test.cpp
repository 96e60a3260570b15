// The sync's list of rounds still to write: read back as written, damaged files refused, emptied by removal.
#include "core/sync/pending_rounds.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace zomera::sync {
namespace {

// Writes the text byte for byte in binary mode, which is used to make damaged lists that the
// update code would never write.
void Write(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

TEST(PendingRounds, UpdatesKeepWhatOthersAddedAndAnEmptyListIsRemoved) {
    test::TempDir dir;
    const auto file = dir / "zomera" / "sync-pending";
    const std::string a = "2023-10-14-0805", b = "undated-1a2b3c4d", c = "2023-10-14-0805-2";
    // The first argument lists ids to remove and the second ids to add, and both are merged with
    // what the file already holds.
    ASSERT_TRUE(UpdatePending(file, {}, {a, b}).ok());
    // Another sync puts c on the list while this one writes a and b; b fails.
    ASSERT_TRUE(UpdatePending(file, {}, {c, a}).ok());
    // Traced: the first call gives a, b. The second adds c, and a is not repeated. This call then
    // removes a and adds b again, leaving b, c.
    ASSERT_TRUE(UpdatePending(file, {a}, {b}).ok());
    const auto loaded = LoadPending(file);
    ASSERT_TRUE(loaded.ok()) << loaded.error().detail;
    EXPECT_EQ(*loaded, (std::vector<std::string>{b, c}));
    ASSERT_TRUE(UpdatePending(file, {b, c}, {}).ok());
    // Removing the last ids deletes the file, and a missing file loads as an empty list rather
    // than an error.
    EXPECT_FALSE(std::filesystem::exists(file));
    const auto none = LoadPending(file);
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none->empty());
}

TEST(PendingRounds, WithoutAFolderNothingIsWrittenWhereTheProgramRuns) {
    test::TempDir dir;
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    // An empty path must fail rather than fall back to a relative file. The temp folder used as
    // the working directory must stay empty.
    const Status updated = UpdatePending({}, {}, {"2023-10-14-0805"});
    std::filesystem::current_path(previous);
    EXPECT_FALSE(updated.ok());
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(PendingRounds, ADamagedListIsNotOverwritten) {
    test::TempDir dir;
    const auto file = dir / "sync-pending";
    Write(file, "../../etc\n");
    // The update reads the existing list first, so a line that is no round id makes the update
    // fail and leaves the file byte for byte as it was.
    EXPECT_FALSE(UpdatePending(file, {}, {"2023-10-14-0805"}).ok());
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "../../etc\n");
}

TEST(PendingRounds, LinesThatAreNoRoundIdsAndOversizedFilesAreRefused) {
    struct Row {
        const char* name;
        std::string text;
        const char* refusal;  // the end of the detail; nullptr: read
    };
    // The first row must load as a and b: blank lines are dropped and the repeated a is kept once.
    // Each refusal is matched by the end of its detail, such as the line number.
    const Row rows[] = {
        {"blank lines and a repeated id", "a\n\na\nb", nullptr},
        {"a path out of the library", "2023-10-14-0805\n../../etc\n", ": line 2 is no round id"},
        {"a hidden name", ".lock\n", ": line 1 is no round id"},
        {"a control byte", "2023\x1b[2J\n", ": line 1 is no round id"},
        {"larger than any list", std::string(kMaxPendingBytes + 1, 'a'), "64 KiB"},
    };
    test::TempDir dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The same file is rewritten for each row, so no row's text carries over to the next.
        Write(dir / "sync-pending", row.text);
        const auto loaded = LoadPending(dir / "sync-pending");
        if (!row.refusal) {
            ASSERT_TRUE(loaded.ok()) << loaded.error().detail;
            EXPECT_EQ(*loaded, (std::vector<std::string>{"a", "b"}));
            continue;
        }
        ASSERT_FALSE(loaded.ok());
        EXPECT_EQ(loaded.error().kind, ErrorKind::InvalidFile);
        EXPECT_NE(loaded.error().detail.find(row.refusal), std::string::npos) << loaded.error().detail;
    }
}

}  // namespace
}  // namespace zomera::sync

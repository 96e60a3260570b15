// AtomicFile and OutputFile: a failed or abandoned write leaves the old file whole and no fragment.
#include "core/common/atomic_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "core/common/output_file.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace zomera {
namespace {

// Written into the target before each write attempt and compared afterwards to show the target was
// left whole.
constexpr const char* kOldText = "the good old file\n";

// Counts every entry, temporary files included, so a count of 1 means only the target is left.
std::size_t EntryCount(const std::filesystem::path& folder) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
    return count;
}

// Until Commit the target keeps the old text. After Commit it holds the new text, and no temporary
// file is left beside it.
TEST(AtomicFile, ReplacesTheTargetOnlyWhenCommitted) {
    test::TempDir dir;
    const auto path = dir / "out.csv";
    test::WriteFileBytes(path, std::span(reinterpret_cast<const std::uint8_t*>(kOldText), std::strlen(kOldText)));
    auto file = AtomicFile::Create(path);
    ASSERT_TRUE(file.ok());
    ASSERT_TRUE(file->Write(std::string_view("new\n")));
    EXPECT_EQ(test::ReadFileText(path), kOldText);
    ASSERT_TRUE(file->Commit().ok());
    EXPECT_EQ(test::ReadFileText(path), "new\n");
    EXPECT_EQ(EntryCount(dir.path()), 1u);
}

// With replaceLinks the symlink itself is replaced by a regular file, and the file it pointed to
// keeps its old text.
TEST(AtomicFile, ReplacesALinkInsteadOfWritingThroughIt) {
    test::TempDir dir;
    std::filesystem::create_directory(dir / "inside");
    const auto victim = dir / "victim.txt";
    test::WriteFileBytes(victim, std::span(reinterpret_cast<const std::uint8_t*>(kOldText), std::strlen(kOldText)));
    std::filesystem::create_symlink(victim, dir / "inside" / "params.bin");
    const std::uint8_t bytes[] = {1, 2, 3};
    ASSERT_TRUE(WriteFileAtomically(dir / "inside" / "params.bin", bytes, /*replaceLinks=*/true).ok());
    EXPECT_EQ(test::ReadFileText(victim), kOldText);
    EXPECT_FALSE(std::filesystem::is_symlink(dir / "inside" / "params.bin"));
}

// Each writer below fails part-way (a file-size limit in a child process, as "ulimit -f" does) over a good file.
struct FailedWriteRow {
    const char* name;
    std::function<bool(const std::filesystem::path&)> write;  // true when the writer reported the failure
};

// At 64 KiB it is far past the child's 4096-byte file-size limit, so writing it must fail.
const std::string kBigText(64 * 1024, 'x');

// Each writer returns true when it reported the failure; the discard and abandon rows return true
// once the partial write was accepted.
const FailedWriteRow kFailedWriteRows[] = {
    {"whole file written at once",
     [](const std::filesystem::path& path) {
         return !WriteFileAtomically(path,
                                     std::span(reinterpret_cast<const std::uint8_t*>(kBigText.data()), kBigText.size()))
                     .ok();
     }},
    {"CSV lines closed after the failed line",
     [](const std::filesystem::path& path) {
         auto output = OutputFile::Create(path);
         if (!output) return false;
         const bool written = (*output)->Write(kBigText);
         (*output)->Close();
         return !written && (*output)->Failure().has_value();
     }},
    {"buffered lines past the limit, the failure shown when finished",
     [](const std::filesystem::path& path) {
         auto output = OutputFile::Create(path);
         if (!output) return false;
         // 200 lines of 40 bytes make 8000 bytes, past the 4096-byte limit. Every buffered Write
         // must still succeed, and Finish must then report the failure.
         for (int line = 0; line < 200; ++line)
             if (!(*output)->Write("a line of forty bytes in a CSV file....\n")) return false;
         return !(*output)->Finish().ok();
     }},
    {"buffered lines discarded",
     [](const std::filesystem::path& path) {
         auto output = OutputFile::Create(path);
         if (!output || !(*output)->Write("partial\n")) return false;
         (*output)->Discard();
         return true;
     }},
    {"abandoned without commit",
     [](const std::filesystem::path& path) {
         // The uncommitted AtomicFile is destroyed when the lambda returns, which must leave the
         // target old and no temporary file behind.
         auto file = AtomicFile::Create(path);
         return file.ok() && file->Write(std::string_view("partial"));
     }},
};

// Each row runs in a child process so the file-size limit binds only the child. Exit status 0
// means the writer reported its failure, and the parent then checks the target and the entry
// count.
TEST(AtomicFile, AFailedWriteKeepsTheOldFileAndLeavesNoFragment) {
    for (const auto& row : kFailedWriteRows) {
        SCOPED_TRACE(row.name);
        test::TempDir dir;
        const auto path = dir / "keep.csv";
        test::WriteFileBytes(path, std::span(reinterpret_cast<const std::uint8_t*>(kOldText), std::strlen(kOldText)));
        const auto outcome = test::RunInChild([&] { return row.write(path) ? 0 : 1; },
                                              {.fileSizeBytes = 4096, .addressSpaceBytes = std::nullopt});
        EXPECT_EQ(outcome.exitStatus, 0);
        EXPECT_EQ(test::ReadFileText(path), kOldText);
        EXPECT_EQ(EntryCount(dir.path()), 1u);
    }
}

// Create alone makes one pending temporary file and no target, so the folder is empty after
// RemovePendingFiles.
TEST(AtomicFile, RemovePendingFilesClearsTemporaryFiles) {
    test::TempDir dir;
    auto file = AtomicFile::Create(dir / "out.csv");
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(EntryCount(dir.path()), 1u);
    RemovePendingFiles();
    EXPECT_EQ(EntryCount(dir.path()), 0u);
}

}  // namespace
}  // namespace zomera

// Folder renames that never replace what stands at the target, in one step and in the two steps of file systems
// without the kernel's no-replace rename.
#include "core/common/folder_rename.h"

#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace zomera {
namespace {

namespace fs = std::filesystem;

using Rename = std::function<Result<bool>(const fs::path&, const fs::path&)>;

void MakeFolderWithFile(const fs::path& folder, const char* text) {
    fs::create_directories(folder);
    std::ofstream(folder / "file") << text;
}

std::string FileText(const fs::path& file) {
    std::ifstream in(file);
    // Reads the whole file as text; a missing file gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(FolderRename, MovesOnlyWhereNothingStandsAndKeepsWhatDoes) {
    // Both rename functions face the same cases: true when the folder moved, false when anything
    // already stands at the target, and an error for a missing source.
    const std::vector<std::pair<const char*, Rename>> ways{{"no-replace rename", RenameFolderNoReplace},
                                                           {"empty folder, then rename", RenameIntoNewEmptyFolder}};
    for (const auto& [name, rename] : ways) {
        SCOPED_TRACE(name);
        test::TempDir dir;
        MakeFolderWithFile(dir / "new", "new");
        const auto moved = rename(dir / "new", dir / "placed");
        ASSERT_TRUE(moved.ok()) << moved.error().detail;
        EXPECT_TRUE(*moved);
        EXPECT_EQ(FileText(dir / "placed" / "file"), "new");
        EXPECT_FALSE(fs::exists(dir / "new"));

        for (const bool emptyTarget : {true, false}) {
            SCOPED_TRACE(emptyTarget ? "an empty folder stands there" : "a folder with a file stands there");
            // After a refusal the source stays in place, so making it again in the next round only
            // rewrites its file.
            MakeFolderWithFile(dir / "second", "second");
            const fs::path target = dir / (emptyTarget ? "empty" : "placed");
            fs::create_directories(target);
            // Both an empty folder and one holding a file count as standing in the way.
            const auto refused = rename(dir / "second", target);
            ASSERT_TRUE(refused.ok()) << refused.error().detail;
            EXPECT_FALSE(*refused);
            EXPECT_EQ(FileText(dir / "second" / "file"), "second");
            EXPECT_EQ(FileText(dir / "placed" / "file"), "new");
            // The empty target stays empty after its refusal, and the placed folder still holds
            // the file from the first move.
            EXPECT_TRUE(fs::is_empty(dir / "empty") || !emptyTarget);
        }

        const auto missing = rename(dir / "no-such-folder", dir / "elsewhere");
        ASSERT_FALSE(missing.ok());
        EXPECT_NE(missing.error().detail.find("no-such-folder"), std::string::npos);
        // The error must name the missing source, and no folder may be left at the target
        // afterwards.
        EXPECT_FALSE(fs::exists(dir / "elsewhere")) << "the empty folder made for the rename stayed";
    }
}

}  // namespace
}  // namespace zomera

// The sync settings file: what a person may write is read as meant, everything else is refused by file and line.
#include "core/sync/sync_settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace zomera::sync {
namespace {

using rounds::RoundFormat;

// One table case: the text written as the file (if any), then either the settings expected back or
// the end of the refusal message. A null refusal means the load must succeed.
struct SettingsRow {
    const char* name;
    std::optional<std::string> text;  // nothing: no file at all
    // When this is empty and refusal is null, the load succeeds but yields no settings. The
    // missing-file row is that case.
    std::optional<SyncSettings> expected;
    const char* refusal;  // the end of the error detail when refused; the file's path comes first
};

const SettingsRow kSettingsRows[] = {
    {"good file with a comment, blanks and spaces around =", "# mine\n\nfolder = /home/u/Golf\r\nformats=gpx,csv\n",
     SyncSettings{"/home/u/Golf", {RoundFormat::Gpx, RoundFormat::Csv}}, nullptr},
    {"without a formats line the rounds go out as CSV", "folder=/srv/golf/\n",
     SyncSettings{"/srv/golf/", {RoundFormat::Csv}}, nullptr},
    {"unknown key", "folder=/home/u/Golf\ncolour=green\n", std::nullopt,
     ": line 2: unknown key 'colour' (folder or formats)"},
    {"bad format", "folder=/home/u/Golf\nformats=csv,pdf\n", std::nullopt,
     ": line 2: unknown format 'pdf' (csv, gpx, kml, svg)"},
    {"relative folder", "# where\nfolder=Golf\n", std::nullopt, ": line 2: folder 'Golf' is not an absolute path"},
    {"a key given twice", "folder=/a\nfolder=/b\n", std::nullopt, ": line 2: 'folder' given a second time"},
    {"no folder line", "formats=csv\n", std::nullopt, ": no folder= line: where the rounds go is not set"},
    {"oversized file", "folder=/a\n#" + std::string(kMaxSettingsBytes, 'x') + "\n", std::nullopt,
     ": is larger than 16 KiB"},
    {"missing file", std::nullopt, std::nullopt, nullptr},
};

TEST(LoadSettings, ReadsGoodFilesAndRefusesBadOnesByLine) {
    // Each row gets a fresh temporary folder, so no row sees a file left behind by an earlier one.
    for (const auto& row : kSettingsRows) {
        SCOPED_TRACE(row.name);
        test::TempDir dir;
        const auto file = dir / "sync.conf";
        // The bytes are written exactly as given, so the "\r\n" in the first row reaches the
        // loader. With no text, nothing is written, and the missing-file row loads a path that
        // does not exist.
        if (row.text)
            test::WriteFileBytes(file, {reinterpret_cast<const std::uint8_t*>(row.text->data()), row.text->size()});
        const auto loaded = LoadSettings(file);
        // A refused load must be InvalidFile, and its detail must be exactly the file's path
        // followed by the row's tail.
        if (row.refusal) {
            ASSERT_FALSE(loaded);
            EXPECT_EQ(loaded.error().kind, ErrorKind::InvalidFile);
            EXPECT_EQ(loaded.error().detail, file.string() + row.refusal);
            continue;
        }
        // The error detail is streamed so that an unexpected refusal shows its reason in the
        // failure.
        ASSERT_TRUE(loaded) << loaded.error().detail;
        // The outer result says the load succeeded; the inner optional says whether there were
        // settings. A missing file gives success with no value.
        ASSERT_EQ(loaded->has_value(), row.expected.has_value());
        if (!row.expected) continue;
        // The expected folder goes through lexically_normal first, so the loader must hand back
        // its folder in that normal form. For example, "/srv/golf/" keeps its trailing separator.
        EXPECT_EQ((*loaded)->folder, std::filesystem::path(row.expected->folder).lexically_normal());
        EXPECT_EQ((*loaded)->formats, row.expected->formats);
    }
}

// The test never creates config/zomera/ under the temporary folder, so SaveSettings has to make
// the parent folders itself for this to pass.
TEST(SaveSettings, WritesAFileThatReadsBackTheSame) {
    test::TempDir dir;
    const auto file = dir / "config/zomera/sync.conf";
    // This folder has a space in it, and the formats are in a non-sorted order (svg, kml, csv).
    // Reading them back equal shows the order survives a save.
    const SyncSettings settings{"/home/u/My Golf", {RoundFormat::Svg, RoundFormat::Kml, RoundFormat::Csv}};
    ASSERT_TRUE(SaveSettings(file, settings));
    const auto loaded = LoadSettings(file);
    ASSERT_TRUE(loaded && loaded->has_value());
    EXPECT_EQ((*loaded)->folder, settings.folder);
    EXPECT_EQ((*loaded)->formats, settings.formats);
    // RemoveSettings succeeds with true when it deleted a file. A second call on the now-missing
    // file still succeeds, but with false.
    const auto removed = RemoveSettings(file);
    ASSERT_TRUE(removed);
    EXPECT_TRUE(*removed);
    EXPECT_FALSE(std::filesystem::exists(file));
    const auto removedAgain = RemoveSettings(file);
    ASSERT_TRUE(removedAgain);
    EXPECT_FALSE(*removedAgain);
}

// Folder names the file could not give back as they were are refused rather than changed on the way.
TEST(SaveSettings, RefusesFolderNamesTheFileWouldChange) {
    test::TempDir dir;
    const auto file = dir / "sync.conf";
    // Each name has leading or trailing spaces, tabs or a line break. The loader trims around '='
    // and splits at line ends, so these could not come back unchanged.
    for (const char* folder : {"/home/u/My Golf ", " /home/u/Golf", "/home/u/\tGolf\t", "/home/u/Go\nlf"}) {
        SCOPED_TRACE(folder);
        EXPECT_FALSE(SaveSettings(file, SyncSettings{folder, {RoundFormat::Csv}}).ok());
        // A refused save leaves no file behind, not even a partial one.
        EXPECT_FALSE(std::filesystem::exists(file));
    }
}

}  // namespace
}  // namespace zomera::sync

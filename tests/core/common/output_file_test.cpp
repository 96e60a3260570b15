#include "core/common/output_file.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace zomera::playdata {
namespace {

TEST(OutputFile, ReplacesAnExistingFileAndWritesEachLine) {
    test::TempDir dir;
    const auto path = dir / "out.csv";
    test::WriteFileBytes(path, std::vector<std::uint8_t>(100, 'x'));
    auto output = OutputFile::Create(path);
    ASSERT_TRUE(output.ok());
    EXPECT_TRUE((*output)->Write("one\n"));
    EXPECT_TRUE((*output)->Write("two\n"));
    (*output)->Close();
    EXPECT_FALSE((*output)->Write("three\n"));
    EXPECT_EQ(test::ReadFileText(path), "one\ntwo\n");
}

TEST(OutputFile, ReportsFailures) {
    test::TempDir dir;
    EXPECT_FALSE(OutputFile::Create(dir / "missing" / "out.csv").ok());
    // Every write to /dev/full fails with "no space left".
    auto full = OutputFile::Create("/dev/full");
    ASSERT_TRUE(full.ok());
    EXPECT_FALSE((*full)->Write("line\n"));
}

}  // namespace
}  // namespace zomera::playdata

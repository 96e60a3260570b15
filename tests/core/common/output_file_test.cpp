#include "core/common/output_file.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"

namespace zomera {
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

// Lines of every length around the buffer's size, and writes larger than it between them, arrive whole and in
// order.
TEST(OutputFile, KeepsTheOrderOfWritesOnEitherSideOfTheBuffer) {
    test::TempDir dir;
    const auto path = dir / "out.txt";
    auto output = OutputFile::Create(path);
    ASSERT_TRUE(output.ok());
    std::string expected;
    const std::size_t lengths[] = {1,
                                   100,
                                   OutputFile::kBufferBytes - 101,
                                   1,
                                   OutputFile::kBufferBytes,
                                   7,
                                   3 * OutputFile::kBufferBytes + 5,
                                   OutputFile::kBufferBytes - 1,
                                   2};
    char fill = 'a';
    for (const std::size_t length : lengths) {
        const std::string bytes(length, fill++);
        ASSERT_TRUE((*output)->Write(bytes));
        expected += bytes;
    }
    ASSERT_TRUE((*output)->Finish().ok());
    EXPECT_EQ(test::ReadFileText(path), expected);
}

TEST(OutputFile, ReportsFailuresWithTheirCause) {
    test::TempDir dir;
    EXPECT_FALSE(OutputFile::Create(dir / "missing" / "out.csv").ok());

    // Every write to /dev/full fails with "no space left": a line waits in the buffer, and the failure shows
    // when it is sent on, in Flush or in Finish.
    auto flushed = OutputFile::Create("/dev/full");
    ASSERT_TRUE(flushed.ok());
    EXPECT_TRUE((*flushed)->Write("line\n"));
    const Status flush = (*flushed)->Flush();
    ASSERT_FALSE(flush.ok());
    EXPECT_EQ(flush.error().kind, ErrorKind::Io);
    EXPECT_NE(flush.error().detail.find("/dev/full: No space left on device"), std::string::npos)
        << flush.error().detail;
    ASSERT_TRUE((*flushed)->Failure().has_value());
    EXPECT_FALSE((*flushed)->Write("next\n"));
    EXPECT_FALSE((*flushed)->Finish().ok());

    auto finished = OutputFile::Create("/dev/full");
    ASSERT_TRUE(finished.ok());
    EXPECT_TRUE((*finished)->Write("line\n"));
    const Status finish = (*finished)->Finish();
    ASSERT_FALSE(finish.ok());
    EXPECT_NE(finish.error().detail.find("No space left on device"), std::string::npos) << finish.error().detail;

    // A write that fills the buffer alone goes out at once, and so fails at once.
    auto large = OutputFile::Create("/dev/full");
    ASSERT_TRUE(large.ok());
    EXPECT_FALSE((*large)->Write(std::string(OutputFile::kBufferBytes, 'x')));
}

}  // namespace
}  // namespace zomera

// Writer -> loader -> converter on generated files, against the literal reference; and the demo samples.
#include <filesystem>

#include <gtest/gtest.h>

#include "core/common/byte_reader.h"
#include "core/course/course_database.h"
#include "core/course/crc32_mpeg2.h"
#include "core/firmware/firmware_image.h"
#include "core/sim/course_synth.h"
#include "core/sim/demo_samples.h"
#include "support/course_reference.h"
#include "support/temp_dir.h"

namespace zomera::course {
namespace {

using sim::DemoCourseFile;
using sim::DemoCourseFilePlan;
using sim::DemoFirmwareImage;
using sim::MakeSyntheticCourseFilePlan;
using sim::SynthOptions;
using Header = ImageHeaderLayout;
using Table = CourseTableEntryLayout;
using Record = CourseRecordLayout;

// Every checksum of an image: the header's and that of each record a table entry points to.
void ExpectChecksumsVerify(std::span<const std::uint8_t> db) {
    // The course count sizes the table walk below, and the record area offset is both where
    // records start and where the header checksum stops.
    const std::size_t n = *U32LeAt(db, Header::kCourseCount);
    const std::size_t h = *U32LeAt(db, Header::kRecordAreaOffset);
    // The header checksum covers byte 4 up to the record area, so every header field after the
    // first four bytes and the whole table; the first four bytes lie outside it.
    EXPECT_EQ(*U32LeAt(db, Header::kChecksum), Crc32Mpeg2(db.subspan(4, h - 4)));
    // Records lie back to back from the record area to the end of the image, each one's length
    // field stepping to the next.
    for (std::size_t at = h; at < db.size();) {
        const std::size_t length = *U16LeAt(db, at + Record::kLength);
        // A length of zero would never advance the walk and one under 4 would wrap length - 4; the
        // assert returns from the helper before either happens.
        ASSERT_GE(length, 21u);
        EXPECT_EQ(*U32LeAt(db, at + Record::kChecksum), Crc32Mpeg2(db.subspan(at + 4, length - 4)));
        at += length;
    }
    // A second pass through the table checks that entries lead to the right records, not only that
    // records are sound on their own.
    for (std::size_t c = 0; c < n; ++c) {
        // Entries follow the header at a fixed size, so entry c starts at Header::kBytes +
        // Table::kBytes * c.
        const auto entry = db.subspan(Header::kBytes + Table::kBytes * c, Table::kBytes);
        // A record length of zero marks an entry with no record, which leaves nothing to check.
        if (*U16LeAt(entry, Table::kRecordLength) == 0) continue;
        // The entry's offset counts from the record area, not from the start of the image.
        const auto record =
            db.subspan(h + *U32LeAt(entry, Table::kRecordOffset), *U16LeAt(entry, Table::kRecordLength));
        // Matching course ids catch a table that points at a valid record belonging to another
        // course.
        EXPECT_EQ(*U16LeAt(record, Record::kCourseId), *U16LeAt(entry, Table::kCourseId));
        EXPECT_EQ(*U32LeAt(record, Record::kChecksum), Crc32Mpeg2(record.subspan(4)));
    }
}

TEST(CourseRoundTrip, GeneratedFilesMatchTheReference) {
    // Forty seeds vary the shape: seed % 13 gives zero courses at seeds 13, 26 and 39; multiples
    // of 5 get 210 areas and the rest 0 to 3, so seed 20 has 210 and seed 8 none; multiples of 7
    // cap points, positions and typed positions.
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        SynthOptions options;
        options.seed = seed;
        options.courseCount = seed % 13;
        options.areaCount = seed % 5 == 0 ? 210 : seed % 4;
        if (seed % 7 == 0) options.maxPoints = 63, options.maxPositions = 63, options.maxTypedPositions = 40;
        const CourseFilePlan plan = MakeSyntheticCourseFilePlan(options);
        const auto clear = AssembleClearCourseFile(plan);
        const auto encrypted = WriteCourseFile(plan);
        auto file = LoadCourseFile(std::span<const std::uint8_t>(encrypted));
        ASSERT_TRUE(file.ok()) << file.error().detail;
        // The loader must undo the writer exactly, giving back the clear file byte for byte.
        ASSERT_TRUE(std::ranges::equal(file->Bytes(), clear));
        auto image = BuildCourseDatabase(*file);
        ASSERT_TRUE(image.ok()) << image.error().detail;
        // The converter's image is compared with one that the support code builds from the same
        // clear bytes.
        ASSERT_TRUE(std::ranges::equal(image->Image(), test::ReferenceCourseImage(clear)));
        ExpectChecksumsVerify(image->Image());
    }
}

TEST(CourseRoundTrip, FromAFileOnDisk) {
    test::TempDir dir;
    const auto bytes = DemoCourseFile();
    test::WriteFileBytes(dir / "course.gof", bytes);
    // One call reads the file from its path and the other takes the bytes, and both must produce
    // the same buffer.
    auto fromPath = BuildCourseDatabase(dir / "course.gof");
    auto fromBytes = BuildCourseDatabase(std::span<const std::uint8_t>(bytes));
    ASSERT_TRUE(fromPath.ok() && fromBytes.ok());
    EXPECT_EQ(fromPath->buffer, fromBytes->buffer);
    // A path that does not exist fails with an Io error rather than an empty database.
    auto missing = BuildCourseDatabase(dir / "missing.dat");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().kind, ErrorKind::Io);
}

TEST(DemoSamples, CheckedInFilesMatchTheGenerator) {
    const std::filesystem::path samples = std::filesystem::path(ZOMERA_SOURCE_DIR) / "samples";
    // The checked-in samples must equal the generator's output byte for byte, so any change to the
    // generator shows up here.
    EXPECT_EQ(test::ReadFileBytes(samples / "course-demo.dat"), DemoCourseFile())
        << "regenerate with zomera-samples (samples/README.md)";
    EXPECT_EQ(test::ReadFileBytes(samples / "firmware-demo.bin"), DemoFirmwareImage());
}

TEST(DemoSamples, CourseDemoConvertsWithVerifiedChecksums) {
    const auto bytes = DemoCourseFile();
    // The demo file is kept under 100 KiB.
    EXPECT_LT(bytes.size(), 100u * 1024);
    auto file = LoadCourseFile(std::span<const std::uint8_t>(bytes));
    ASSERT_TRUE(file.ok());
    auto image = BuildCourseDatabase(*file);
    ASSERT_TRUE(image.ok());
    ExpectChecksumsVerify(image->Image());
    EXPECT_TRUE(std::ranges::equal(image->Image(), test::ReferenceCourseImage(file->Bytes())));
    // Several regions, both point sizes, a Shift-JIS name (lead byte 0x96 of 北).
    bool type1 = false, type2 = false;
    // Any section type other than 1 sets type2, so type2 here means not type 1 rather than exactly
    // 2.
    for (const auto& course : DemoCourseFilePlan().courses)
        for (const auto& hole : course.detail.holes)
            for (const auto& section : hole.sections) (section.type == 1 ? type1 : type2) = true;
    EXPECT_TRUE(type1 && type2);
    EXPECT_EQ(file->DetailBlock(0)[2], 0x96);
}

TEST(DemoSamples, FirmwareDemoSuitsModelIndex2Only) {
    const auto image = DemoFirmwareImage();
    EXPECT_TRUE(firmware::ValidateFirmwareImage("QZV_TD_WATCH_A", image));
    EXPECT_FALSE(firmware::ValidateFirmwareImage("QZV_TD_WATCH_F", image));
    EXPECT_FALSE(firmware::ValidateFirmwareImage("", image));
}

}  // namespace
}  // namespace zomera::course

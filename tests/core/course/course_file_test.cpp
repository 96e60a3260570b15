// LoadCourseFile: the key, the keystream layout, the header check, the writer as its inverse, regions that overlap
// and the hand-over of each detail block.
#include "core/course/course_file.h"

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "core/common/byte_reader.h"
#include "core/course/course_database.h"
#include "core/course/course_file_writer.h"
#include "core/course/rc4.h"
#include "support/course_reference.h"

namespace zomera::course {
namespace {

// Two courses under key words whose bytes, stored little-endian, run 1 through 8, the same key
// Keystream uses. Alpha has three holes without sections, so its detail block is 466 + 3 x 104 =
// 778 bytes. Bravo has no holes and keeps the bare 466-byte head. Ids 11 and 12 with regions 5 and
// 6 let the two directory records be told apart.
CourseFilePlan TwoCourses() {
    CourseFilePlan plan;
    plan.keyWordA = 0x04030201;
    plan.keyWordB = 0x08070605;
    plan.areaCount = 2;
    CourseDetailPlan a;
    a.name = "Alpha";
    a.holes.resize(3);
    CourseDetailPlan b;
    b.name = "Bravo";
    plan.courses.push_back(MakeCourse(11, 5, a));
    plan.courses.push_back(MakeCourse(12, 6, b));
    return plan;
}

// Where directory record k starts in a file.
std::size_t DirectoryRecordAt(std::span<const std::uint8_t> file, std::size_t k) {
    // Adds k fixed-size records to the directory offset read from the header. It is called here
    // only on clear files.
    return *U32LeAt(file, FileHeaderLayout::kDirectoryOffset) + DirectoryRecordLayout::kBytes * k;
}

// Encrypting zeros with RC4 leaves the raw keystream, so each expected byte below is the clear
// byte XOR the stream byte. The key is built from bytes 1 to 8, the key bytes TwoCourses writes.
std::vector<std::uint8_t> Keystream(std::size_t length) {
    const auto key = CourseFileKey(std::array<std::uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8});
    Rc4State state;
    Rc4Init(state, key);
    std::vector<std::uint8_t> stream(length, 0);
    Rc4Apply(state, stream);
    return stream;
}

// The 16-byte RC4 key is a fixed eight-byte prefix followed by the eight given bytes, in their
// order.
TEST(CourseFileKey, PrefixThenFirstEightBytes) {
    const auto key = CourseFileKey(std::array<std::uint8_t, 8>{0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7});
    const std::array<std::uint8_t, 16> expected{'K',  'O',  'B',  'R',  'U',  'Z',  '3',  '9',
                                                0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7};
    EXPECT_EQ(key, expected);
}

TEST(LoadCourseFile, KeystreamLayout) {
    // Both come from the same plan, so the clear assembly and the writer output share one layout
    // and differ only where the keystream was applied.
    const auto clear = AssembleClearCourseFile(TwoCourses());
    const auto encrypted = WriteCourseFile(TwoCourses());
    const auto stream = Keystream(4096);
    ASSERT_EQ(clear.size(), encrypted.size());
    // Bytes 0-15 in clear, 16-127 with keystream bytes 0-111.
    for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(encrypted[i], clear[i]);
    // Header byte i uses keystream byte i - 16: byte 16 takes stream byte 0 and byte 127 takes
    // stream byte 111.
    for (std::size_t i = 16; i < 128; ++i) EXPECT_EQ(encrypted[i], clear[i] ^ stream[i - 16]) << i;
    // The directory continues: record 0 with bytes 112-143, record 1 with 144-175.
    for (std::size_t i = 0; i < 64; ++i) EXPECT_EQ(encrypted[128 + i], clear[128 + i] ^ stream[112 + i]) << i;
    // The area table and each detail block start again at keystream byte 0.
    const std::size_t area = *U32LeAt(clear, FileHeaderLayout::kAreaTableOffset);
    // Two area records fill these 128 bytes. Their keystream restarts at byte 0 instead of
    // continuing at 176, where the directory stopped.
    for (std::size_t i = 0; i < 128; ++i) EXPECT_EQ(encrypted[area + i], clear[area + i] ^ stream[i]) << i;
    // Detail offsets in directory records are relative to this base, so block k starts at the base
    // plus its own offset.
    const std::size_t base = *U32LeAt(clear, FileHeaderLayout::kDetailAreaOffset);
    for (std::size_t k = 0; k < 2; ++k) {
        const std::size_t record = DirectoryRecordAt(clear, k);
        const std::size_t at = base + *U32LeAt(clear, record + DirectoryRecordLayout::kDetailOffset);
        const std::size_t length = *U32LeAt(clear, record + DirectoryRecordLayout::kDetailLength);
        // Each block restarts at keystream byte 0, so the 4096-byte stream covers Alpha's 778
        // bytes. ASSERT stops at the first wrong byte instead of reporting hundreds.
        for (std::size_t i = 0; i < length; ++i)
            ASSERT_EQ(encrypted[at + i], clear[at + i] ^ stream[i]) << k << ":" << i;
    }
}

TEST(LoadCourseFile, DecryptsBackToTheClearFileWithItsViews) {
    const auto clear = AssembleClearCourseFile(TwoCourses());
    const auto encrypted = WriteCourseFile(TwoCourses());
    // Loading the same const input twice must give identical bytes. The second load sees the
    // encrypted file exactly as the first one did.
    auto first = LoadCourseFile(std::span<const std::uint8_t>(encrypted));
    auto second = LoadCourseFile(std::span<const std::uint8_t>(encrypted));
    ASSERT_TRUE(first.ok() && second.ok());
    EXPECT_TRUE(std::equal(first->Bytes().begin(), first->Bytes().end(), clear.begin(), clear.end()));
    EXPECT_TRUE(
        std::equal(first->Bytes().begin(), first->Bytes().end(), second->Bytes().begin(), second->Bytes().end()));
    EXPECT_EQ(first->Header().courseCount, 2u);
    EXPECT_EQ(first->Header().areaCount, 2u);
    EXPECT_EQ(first->AreaTableBytes().size(), 128u);
    EXPECT_EQ(first->DirectoryEntry(1).courseId, 12);
    EXPECT_EQ(first->DirectoryEntry(1).regionCode, 6);
    // Alpha's block is the 466-byte head plus three hole entries of 104 bytes each.
    EXPECT_EQ(first->DetailBlock(0).size(), 466u + 3 * 104);
    // Byte 2 of Bravo's block holds the first letter of its name.
    EXPECT_EQ(first->DetailBlock(1)[2], 'B');
}

TEST(LoadCourseFile, EmptyCountsLoad) {
    CourseFilePlan plan;
    // An empty plan gives a header-only file with no courses and no area table.
    auto file = LoadCourseFile(std::span<const std::uint8_t>(WriteCourseFile(plan)));
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(file->CourseCount(), 0u);
    EXPECT_TRUE(file->AreaTableBytes().empty());
    plan.areaCount = 3;
    // A nonzero area count with zero courses still loads.
    EXPECT_TRUE(LoadCourseFile(std::span<const std::uint8_t>(WriteCourseFile(plan))).ok());
}

TEST(LoadCourseFile, HeaderCheck) {
    struct Row {
        const char* name;
        std::size_t offset;
        std::uint8_t value;
        const char* detail;
    };
    // Each row damages one header byte. The refusal's detail must name that field.
    const Row rows[] = {
        {"format version 3", FileHeaderLayout::kFormatVersion, 3, "format version"},
        {"directory record size 33", FileHeaderLayout::kDirRecordSize, 33, "record size"},
        {"header mark 21", FileHeaderLayout::kHeaderMark, 21, "header mark"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto clear = AssembleClearCourseFile(TwoCourses());
        // The byte is changed in the clear copy and encrypted afterwards, so after decryption it
        // is the only difference.
        clear[row.offset] = row.value;
        EncryptCourseFile(clear);
        auto file = LoadCourseFile(std::span<const std::uint8_t>(clear));
        ASSERT_FALSE(file.ok());
        EXPECT_EQ(file.error().kind, ErrorKind::InvalidFile);
        EXPECT_NE(file.error().detail.find(row.detail), std::string::npos) << file.error().detail;
    }
    // The version is checked first, then the record size, then the mark.
    auto clear = AssembleClearCourseFile(TwoCourses());
    // Only the mark and the record size are broken here. The detail must name the record size, so
    // that check runs before the mark's.
    clear[FileHeaderLayout::kHeaderMark] = 21;
    clear[FileHeaderLayout::kDirRecordSize] = 33;
    EncryptCourseFile(clear);
    EXPECT_NE(LoadCourseFile(std::span<const std::uint8_t>(clear)).error().detail.find("record size"),
              std::string::npos);
}

TEST(LoadCourseFile, ChangedKeyBytesDecryptToNoise) {
    for (std::size_t i = 0; i < 8; ++i) {
        auto encrypted = WriteCourseFile(TwoCourses());
        // The first eight bytes stay clear and form the key. Flipping bit 0x40 in any of them
        // decrypts the rest with another keystream, and the load fails.
        encrypted[i] ^= 0x40;
        EXPECT_FALSE(LoadCourseFile(std::span<const std::uint8_t>(encrypted)).ok()) << i;
    }
}

// Regions that overlap are decrypted one after the other, each at the place the bytes give at its turn: the loader
// must agree with the literal steps whether it decrypts the blocks as they come (independent blocks) or after all.
TEST(LoadCourseFile, OverlappingRegionsDecryptInTheirOrder) {
    using Bytes = std::vector<std::uint8_t>;
    const auto setDirectory = [](Bytes& b, std::size_t k, std::size_t field, std::uint32_t value) {
        // Writes one 32-bit field of directory record k in the clear file, before it is encrypted.
        StoreU32Le(b, DirectoryRecordAt(b, k) + field, value);
    };
    // TwoCourses: directory at 128, area table at 192 (two records), detail area at 320, blocks at 320 (778 bytes)
    // and 1098 (466 bytes).
    struct Row {
        const char* name;
        std::function<void(Bytes&)> change;
    };
    const Row rows[] = {
        {"regions apart, as written", [](Bytes&) {}},
        {"second detail block starts inside the first",
         [&](Bytes& b) { setDirectory(b, 1, DirectoryRecordLayout::kDetailOffset, 700); }},
        {"first detail block covers the bounds of the second directory record",
         [&](Bytes& b) {
             // With the detail area at 160, block 0 covers 160 to 175, the start of directory
             // record 1 (160 to 191). Decrypting it rewrites the bytes that give block 1's bounds.
             StoreU32Le(b, FileHeaderLayout::kDetailAreaOffset, 160);
             setDirectory(b, 0, DirectoryRecordLayout::kDetailOffset, 0);
             setDirectory(b, 0, DirectoryRecordLayout::kDetailLength, 16);
             // 1098 - 160 keeps block 1 at absolute offset 1098, where the writer placed it.
             setDirectory(b, 1, DirectoryRecordLayout::kDetailOffset, 1098 - 160);
         }},
        {"first detail block starts inside the area table",
         [&](Bytes& b) {
             // Base 256 lies inside the area table (192 to 319), so block 0 starts over area
             // bytes. 1098 - 256 again leaves block 1 in place.
             StoreU32Le(b, FileHeaderLayout::kDetailAreaOffset, 256);
             setDirectory(b, 0, DirectoryRecordLayout::kDetailOffset, 0);
             setDirectory(b, 1, DirectoryRecordLayout::kDetailOffset, 1098 - 256);
         }},
        {"area table over the unused end of the header",
         [](Bytes& b) {
             StoreU32Le(b, FileHeaderLayout::kAreaCount, 1);
             // One 64-byte area record at offset 64 takes header bytes 64 to 127.
             StoreU32Le(b, FileHeaderLayout::kAreaTableOffset, 64);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Bytes file = AssembleClearCourseFile(TwoCourses());
        row.change(file);
        EncryptCourseFile(file);
        auto loaded = LoadCourseFile(std::span<const std::uint8_t>(file));
        ASSERT_TRUE(loaded.ok()) << loaded.error().detail;
        // The reference runs the decryption steps literally in order. Each overlapped region is
        // decrypted at the place the bytes give at its turn.
        EXPECT_TRUE(std::ranges::equal(loaded->Bytes(), test::ReferenceDecryptCourseFile(file)));
        // The image built while loading (blocks handed over as they come) equals the one built after loading.
        const auto whileLoading = BuildCourseDatabase(std::span<const std::uint8_t>(file));
        const auto afterLoading = BuildCourseDatabase(*loaded);
        ASSERT_EQ(whileLoading.ok(), afterLoading.ok());
        if (whileLoading.ok()) {
            EXPECT_EQ(whileLoading->buffer, afterLoading->buffer);
        } else {
            EXPECT_EQ(whileLoading.error().detail, afterLoading.error().detail);
        }
    }
}

TEST(LoadCourseFile, HandsOverEachDetailBlockOnceInDirectoryOrderAsLoaded) {
    const auto clear = AssembleClearCourseFile(TwoCourses());
    const auto encrypted = WriteCourseFile(TwoCourses());
    std::vector<std::size_t> order;
    auto file = LoadCourseFile(ByteBuffer(encrypted.begin(), encrypted.end()),
                               [&](const CourseFile& loading, std::size_t k) -> Status {
                                   order.push_back(k);
                                   const auto block = loading.DetailBlock(k);
                                   // The block's address minus the buffer start gives its file
                                   // offset. The block can then be compared with the clear file
                                   // there, which shows it is already decrypted when handed over.
                                   const auto at = block.data() - loading.Bytes().data();
                                   EXPECT_TRUE(std::equal(block.begin(), block.end(), clear.begin() + at));
                                   // The header is already decrypted and readable during the
                                   // hand-over.
                                   EXPECT_EQ(loading.Header().courseCount, 2u);
                                   return {};
                               });
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(order, (std::vector<std::size_t>{0, 1}));
    // A failure of the visitor stops the load and is what the load returns.
    order.clear();
    auto stopped =
        LoadCourseFile(ByteBuffer(encrypted.begin(), encrypted.end()), [&](const CourseFile&, std::size_t k) -> Status {
            order.push_back(k);
            // Failing at block 0 means block 1 is never visited. The load returns this error as it
            // is.
            return Error{ErrorKind::InvalidFile, "stop at the first"};
        });
    ASSERT_FALSE(stopped.ok());
    EXPECT_EQ(stopped.error().detail, "stop at the first");
    EXPECT_EQ(order, (std::vector<std::size_t>{0}));
}

TEST(LoadCourseFile, ExactlySixteenMiBLoads) {
    auto clear = AssembleClearCourseFile(TwoCourses());
    // Padding the clear file with 0x77 up to exactly kCourseFileMaxBytes leaves every region
    // intact. One byte more is refused.
    clear.resize(kCourseFileMaxBytes, 0x77);
    EncryptCourseFile(clear);
    EXPECT_TRUE(LoadCourseFile(std::move(clear)).ok());
}

}  // namespace
}  // namespace zomera::course

// ValidateFirmwareImage: both trailer forms and the edge cases that matter.
#include "core/firmware/firmware_image.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/common/crc16_xmodem.h"
#include "core/device/device_identity.h"

namespace zomera::firmware {
namespace {

// i * 37 + 11 wraps modulo 256, so bodies of different sizes get varied contents and different
// checksums.
std::vector<std::uint8_t> Body(std::size_t size) {
    std::vector<std::uint8_t> body(size);
    for (std::size_t i = 0; i < size; ++i) body[i] = static_cast<std::uint8_t>(i * 37 + 11);
    return body;
}

void FixModelChecksum(std::vector<std::uint8_t>& image) {
    // Computes CRC-16/XMODEM over everything but the last two bytes and stores it low byte first.
    // After editing a byte this restores the checksum, so only the edit itself can make the image
    // invalid.
    const std::uint16_t crc = Crc16Xmodem(std::span<const std::uint8_t>(image).first(image.size() - 2));
    image[image.size() - 2] = static_cast<std::uint8_t>(crc);
    image[image.size() - 1] = static_cast<std::uint8_t>(crc >> 8);
}

TEST(ValidateFirmwareImage, ModelNameTrailerCases) {
    const std::string name63(63, 'Q');
    auto noNul = MakeModelNameFirmwareImage(Body(100), "X");
    // end() - 66 up to end() - 2 is the 64-byte model-name field just before the checksum. Filling
    // it with 'Q' leaves no terminating NUL.
    std::fill(noNul.end() - 66, noNul.end() - 2, std::uint8_t{'Q'});  // 64 non-NUL bytes
    FixModelChecksum(noNul);
    auto afterNul = MakeModelNameFirmwareImage(Body(100), "QZV_TD_WATCH_A");
    // Name-field offset 20 lies past the 14-character name and its NUL at offset 14. The rows show
    // this padding is covered by the checksum but not compared as part of the name.
    afterNul[afterNul.size() - 66 + 20] = 0x5A;  // after the NUL, checksum not fixed
    auto afterNulFixed = afterNul;
    FixModelChecksum(afterNulFixed);
    auto swapped = MakeModelNameFirmwareImage(Body(100), "QZV_TD_WATCH_A");
    // Swapping stores the checksum high byte first, which must be refused unless both bytes are
    // equal.
    std::swap(swapped[swapped.size() - 2], swapped[swapped.size() - 1]);
    const auto equalBytes = [] {
        // Search a body whose checksum has two equal bytes: stored either way round, it is the same.
        for (std::size_t size = 1;; ++size) {
            auto image = MakeModelNameFirmwareImage(Body(size), "QZV_TD_WATCH_A");
            if (image[image.size() - 1] == image[image.size() - 2]) return image;
        }
    }();

    // 66 bytes in all: an empty body, the 64-byte name field and the 2-byte checksum. Dropping its
    // first byte gives the 65-byte row.
    const auto empty66 = MakeModelNameFirmwareImage({}, "QZV_TD_WATCH_A");
    struct Row {
        const char* name;
        std::string model;
        std::vector<std::uint8_t> image;
        bool valid;
    };
    // The name must match exactly and in full, letter case included. The field needs a NUL within
    // its 64 bytes, and the trailer kind must fit the model: an empty model takes the magic
    // trailer.
    const std::vector<Row> rows = {
        {"matching name, correct checksum", "QZV_TD_WATCH_A", MakeModelNameFirmwareImage(Body(1000), "QZV_TD_WATCH_A"),
         true},
        {"empty body (66 bytes)", "QZV_TD_WATCH_A", MakeModelNameFirmwareImage({}, "QZV_TD_WATCH_A"), true},
        {"other model, correct checksum", "QZV_TD_WATCH_F", MakeModelNameFirmwareImage(Body(1000), "QZV_TD_WATCH_A"),
         false},
        {"stored name a prefix of the model", "QZV_TD_WATCH_AB", MakeModelNameFirmwareImage(Body(10), "QZV_TD_WATCH_A"),
         false},
        {"model a prefix of the stored name", "QZV_TD_WATCH", MakeModelNameFirmwareImage(Body(10), "QZV_TD_WATCH_A"),
         false},
        {"letter case differs", "qzv_td_watch_a", MakeModelNameFirmwareImage(Body(10), "QZV_TD_WATCH_A"), false},
        {"63-character name, NUL in the last byte", name63, MakeModelNameFirmwareImage(Body(10), name63), true},
        {"64 non-NUL bytes in the field", std::string(64, 'Q'), noNul, false},
        {"64 non-NUL bytes, 63-character model", name63, noNul, false},
        {"model argument longer than 63", std::string(70, 'Q'), noNul, false},
        {"byte after the NUL changed, checksum stale", "QZV_TD_WATCH_A", afterNul, false},
        {"byte after the NUL changed, checksum fixed", "QZV_TD_WATCH_A", afterNulFixed, true},
        {"checksum stored high byte first", "QZV_TD_WATCH_A", swapped, false},
        {"checksum with two equal bytes", "QZV_TD_WATCH_A", equalBytes, true},
        {"magic image on a named model", "QZV_TD_WATCH_A", MakeMagicFirmwareImage(Body(1000)), false},
        {"model-name image on an unnamed model", "", MakeModelNameFirmwareImage(Body(1000), "QZV_TD_WATCH_A"), false},
        {"65 bytes where a model name is expected", "QZV_TD_WATCH_A",
         std::vector<std::uint8_t>(empty66.begin() + 1, empty66.end()), false},
        {"empty file, named model", "QZV_TD_WATCH_A", {}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ValidateFirmwareImage(row.model, row.image), row.valid);
        // Both entry points must agree on every row.
        EXPECT_EQ(CheckFirmwareImage(row.model, row.image).ok(), row.valid);
    }
}

TEST(ValidateFirmwareImage, MagicTrailerCases) {
    auto badMagic = MakeMagicFirmwareImage(Body(50));
    // Changes one byte inside the trailing magic.
    badMagic[badMagic.size() - 16] = '-';
    const auto magic18 = MakeMagicFirmwareImage({});
    struct Row {
        const char* name;
        std::vector<std::uint8_t> image;
        bool valid;
    };
    const std::vector<Row> rows = {
        {"magic, correct checksum", MakeMagicFirmwareImage(Body(1000)), true},
        {"empty body (18 bytes)", magic18, true},
        {"17 bytes", std::vector<std::uint8_t>(magic18.begin() + 1, magic18.end()), false},
        {"empty file", {}, false},
        {"magic altered", badMagic, false},
        {"last two bytes 0xFFFF", MakeMagicFirmwareImage(Body(50), 0xFFFF), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // An empty model name selects the magic trailer in every row.
        EXPECT_EQ(ValidateFirmwareImage("", row.image), row.valid);
    }
}

TEST(ValidateFirmwareImage, MagicImageSingleBitFlips) {
    const auto image = MakeMagicFirmwareImage(Body(40), 0x1234);
    ASSERT_TRUE(ValidateFirmwareImage("", image));
    for (std::size_t byte = 0; byte < image.size(); ++byte)
        for (int bit = 0; bit < 8; ++bit) {
            auto flipped = image;
            flipped[byte] ^= static_cast<std::uint8_t>(1 << bit);
            // In the magic form the last two bytes are not examined, so flips there keep the image
            // valid, while a flip anywhere else must be caught.
            const bool examined = byte < image.size() - 2;
            EXPECT_EQ(ValidateFirmwareImage("", flipped), !examined) << "byte " << byte << " bit " << bit;
        }
}

TEST(ValidateFirmwareImage, ModelNameImageSingleBitFlips) {
    const auto image = MakeModelNameFirmwareImage(Body(30), "QZV_TDN_7300");
    ASSERT_TRUE(ValidateFirmwareImage("QZV_TDN_7300", image));
    for (std::size_t byte = 0; byte < image.size(); ++byte)
        for (int bit = 0; bit < 8; ++bit) {
            auto flipped = image;
            flipped[byte] ^= static_cast<std::uint8_t>(1 << bit);
            // In the model-name form every byte is covered, including the name padding and the
            // checksum, so every single-bit flip must be refused.
            EXPECT_FALSE(ValidateFirmwareImage("QZV_TDN_7300", flipped)) << "byte " << byte << " bit " << bit;
        }
}

TEST(ValidateFirmwareImage, SupportedDeviceRows) {
    const auto& table = device::SupportedDeviceTable();
    // Row 0 is checked with a magic image. Each later row must accept only the image carrying its
    // own model name.
    EXPECT_TRUE(ValidateFirmwareImage(table[0].ModelNameText(), MakeMagicFirmwareImage(Body(64))));
    for (std::size_t row = 1; row < table.size(); ++row) {
        const auto image = MakeModelNameFirmwareImage(Body(64), table[row].ModelNameText());
        for (std::size_t other = 0; other < table.size(); ++other)
            EXPECT_EQ(ValidateFirmwareImage(table[other].ModelNameText(), image), other == row)
                << row << " on " << other;
    }
}

TEST(ValidateFirmwareImage, ModelNameEndsAtItsNul) {
    const auto image = MakeModelNameFirmwareImage(Body(64), "QZV_TD_WATCH_A");
    // The model argument is cut at its first NUL, so the bytes after it are ignored.
    EXPECT_TRUE(ValidateFirmwareImage(std::string_view("QZV_TD_WATCH_A\0junk", 19), image));
}

}  // namespace
}  // namespace zomera::firmware

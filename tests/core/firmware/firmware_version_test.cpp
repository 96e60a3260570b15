/*
 * Checks that a version prints as major, then a two-digit minor, then a three-digit build only
 * when the build is nonzero, and that it is read from payload bytes 4 to 6.
 */
#include "core/firmware/firmware_version.h"

#include <gtest/gtest.h>

#include <vector>

namespace zomera::firmware {
namespace {

TEST(FirmwareVersion, NumberWithAndWithoutBuild) {
    EXPECT_EQ(FirmwareVersionNumber({1, 5, 0}), "1.05");
    EXPECT_EQ(FirmwareVersionNumber({1, 5, 7}), "1.05.007");
    EXPECT_EQ(FirmwareVersionNumber({12, 34, 255}), "12.34.255");
}

TEST(FirmwareVersion, TakesMinorMajorBuildFromPayloadBytesFourFiveSix) {
    const std::vector<std::uint8_t> payload{0, 0, 0, 0, 5, 1, 7};
    const FirmwareVersion version = FirmwareVersionFromPayload(payload);
    EXPECT_EQ(version.major, 1);
    EXPECT_EQ(version.minor, 5);
    EXPECT_EQ(version.build, 7);
    // Six bytes lack the build byte, and the version then comes back with major 0.
    EXPECT_EQ(FirmwareVersionFromPayload(std::span(payload).first(6)).major, 0);
}

}  // namespace
}  // namespace zomera::firmware

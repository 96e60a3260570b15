/*
 * Checks the Japanese firmware-version label built around the version number, and that
 * ReadFirmwareVersion fails before Connect but returns the simulator's 1.05.007 after it.
 */
#include "core/jobs/firmware_version.h"

#include <gtest/gtest.h>

#include "support/sim_setup.h"

namespace zomera::firmware {
namespace {

TEST(FirmwareVersion, TextWithAndWithoutBuild) {
    EXPECT_EQ(FirmwareVersionText({1, 5, 0}), "ファームウェアバージョン 1.05");
    EXPECT_EQ(FirmwareVersionText({1, 5, 7}), "ファームウェアバージョン 1.05.007");
    EXPECT_EQ(FirmwareVersionText({12, 34, 255}), "ファームウェアバージョン 12.34.255");
}

TEST(FirmwareVersion, ReadFromTheWatchAndFailsWhenDisconnected) {
    test::SimLink sim;
    // Before Connect the read must fail rather than return a default version.
    EXPECT_FALSE(ReadFirmwareVersion(sim.link).ok());
    ASSERT_TRUE(sim.link.Connect().ok());
    const auto version = ReadFirmwareVersion(sim.link);
    ASSERT_TRUE(version.ok());
    EXPECT_EQ(version->major, 1);
    EXPECT_EQ(version->minor, 5);
    EXPECT_EQ(version->build, 7);
}

}  // namespace
}  // namespace zomera::firmware

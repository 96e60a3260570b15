/*
 * Tests reading the firmware version from a simulated link. The read fails before Connect and
 * succeeds after it, and the Try form returns Cancelled rather than waiting while a transfer holds
 * the link.
 */
#include "core/jobs/version_job.h"

#include <gtest/gtest.h>

#include "support/sim_setup.h"

namespace zomera::jobs {
namespace {

TEST(VersionJob, ReadsTheVersionAndFailsWhenDisconnected) {
    test::SimLink sim;
    EXPECT_FALSE(ReadFirmwareVersion(sim.link).ok());
    ASSERT_TRUE(sim.link.Connect().ok());
    const auto version = ReadFirmwareVersion(sim.link);
    ASSERT_TRUE(version.ok());
    EXPECT_EQ(firmware::FirmwareVersionNumber(*version), "1.05.007");
}

TEST(VersionJob, TryReadGivesWayToARunningTransfer) {
    test::SimLink sim;
    ASSERT_TRUE(sim.link.Connect().ok());
    {
        // The transfer lock lives only in this block, so the read after it finds the link free.
        const auto transfer = sim.link.LockTransfer();
        const auto version = TryReadFirmwareVersion(sim.link);
        ASSERT_FALSE(version.ok());
        EXPECT_EQ(version.error().kind, ErrorKind::Cancelled);
    }
    EXPECT_TRUE(TryReadFirmwareVersion(sim.link).ok());
}

}  // namespace
}  // namespace zomera::jobs

/*
 * Checks how fault text of the form kind@first or kind@firstxcount parses into a kind, a first
 * number and a count, and which fault a number draws from a list of them. Each parse row either
 * must fail or must give all three fields. The lookup test shows that an earlier entry wins where
 * two ranges cover the same number.
 */
#include "core/sim/sim_faults.h"

#include <gtest/gtest.h>

namespace zomera::sim {
namespace {

TEST(SimFaults, ParsesKindNumberAndRepeat) {
    struct Row {
        const char* text;
        bool valid;
        FaultKind kind;
        std::uint64_t first;
        std::uint64_t count;
    };
    // Without an x part the count is 1. The refused rows are a first of 0, a missing number, a
    // count of 0, an unknown kind, no @ at all, and a second x part.
    const Row rows[] = {
        {"timeout@1x99", true, FaultKind::Timeout, 1, 99},
        {"unplug@12", true, FaultKind::Unplug, 12, 1},
        {"bad-index@3x2", true, FaultKind::BadIndex, 3, 2},
        {"type2@7", true, FaultKind::Type2, 7, 1},
        {"late@0", false, {}, 0, 0},
        {"short@", false, {}, 0, 0},
        {"short@2x0", false, {}, 0, 0},
        {"melt@2", false, {}, 0, 0},
        {"timeout1", false, {}, 0, 0},
        {"bad-crc@2x3x4", false, {}, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const auto fault = ParseSimFault(row.text);
        // This is ASSERT rather than EXPECT, so fault is never dereferenced below when parsing
        // failed.
        ASSERT_EQ(fault.ok(), row.valid);
        if (!row.valid) continue;
        EXPECT_EQ(fault->kind, row.kind);
        EXPECT_EQ(fault->first, row.first);
        EXPECT_EQ(fault->count, row.count);
    }
}

TEST(SimFaults, TheFirstMatchingRowWins) {
    // Late covers 2 through 4 (first 2, count 3) and Short covers only 3. At 3 both match, and
    // Late is returned because it is listed first.
    const std::vector<SimFault> faults{{FaultKind::Late, 2, 3}, {FaultKind::Short, 3, 1}};
    EXPECT_FALSE(FaultFor(faults, 1).has_value());
    EXPECT_EQ(FaultFor(faults, 2), FaultKind::Late);
    EXPECT_EQ(FaultFor(faults, 3), FaultKind::Late);
    EXPECT_EQ(FaultFor(faults, 4), FaultKind::Late);
    // 5 is one past the end of Late's range, and Short ended at 3, so nothing matches.
    EXPECT_FALSE(FaultFor(faults, 5).has_value());
}

}  // namespace
}  // namespace zomera::sim

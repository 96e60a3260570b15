// The udev rule and the supported device table name the same watches, so they cannot drift apart.
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "core/device/device_identity.h"

namespace zomera::device {
namespace {

TEST(UdevRule, CoversExactlyTheVendorAndProductPairsOfTheTable) {
    std::ifstream rules(ZOMERA_SOURCE_DIR "/res/70-zomera.rules");
    ASSERT_TRUE(rules);
    const std::regex rule(R"re(^KERNEL=="hidraw\*", ATTRS\{idVendor\}=="([0-9a-f]{4})", ATTRS\{idProduct\}=="([0-9a-f]{4})", .*TAG\+="uaccess")re");
    std::set<std::pair<unsigned, unsigned>> fromRules;
    std::string line;
    while (std::getline(rules, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line, match, rule)) << line;
        fromRules.insert({std::stoul(match[1], nullptr, 16), std::stoul(match[2], nullptr, 16)});
    }
    std::set<std::pair<unsigned, unsigned>> fromTable;
    for (const auto& row : SupportedDeviceTable()) fromTable.insert({row.vendorId, row.productId});
    EXPECT_EQ(fromRules, fromTable);
}

}  // namespace
}  // namespace zomera::device

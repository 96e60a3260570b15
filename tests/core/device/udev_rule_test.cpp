// The udev rules and the supported device table name the same watches, so they cannot drift apart; the installed
// rule grants the seat's user only, the plugdev fallback the group.
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "core/device/device_identity.h"

namespace zomera::device {
namespace {

std::set<std::pair<unsigned, unsigned>> PairsOf(const char* path, const std::regex& rule) {
    std::ifstream rules(path);
    EXPECT_TRUE(rules) << path;
    std::set<std::pair<unsigned, unsigned>> fromRules;
    std::string line;
    while (std::getline(rules, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::smatch match;
        EXPECT_TRUE(std::regex_match(line, match, rule)) << line;
        if (match.size() == 3) fromRules.insert({std::stoul(match[1], nullptr, 16), std::stoul(match[2], nullptr, 16)});
    }
    return fromRules;
}

std::set<std::pair<unsigned, unsigned>> TablePairs() {
    std::set<std::pair<unsigned, unsigned>> fromTable;
    for (const auto& row : SupportedDeviceTable()) fromTable.insert({row.vendorId, row.productId});
    return fromTable;
}

constexpr const char* kPairPattern =
    R"re(^KERNEL=="hidraw\*", ATTRS\{idVendor\}=="([0-9a-f]{4})", ATTRS\{idProduct\}=="([0-9a-f]{4})", )re";

TEST(UdevRule, GrantsTheSeatsUserOnlyForExactlyTheWatchesOfTheTable) {
    // No MODE or GROUP: the node stays root's, and logind adds the active seat user's ACL. Each watch also asks the
    // user's systemd for the plug-in sync.
    const std::regex rule(
        std::string(kPairPattern) +
        R"re(TAG\+="uaccess", TAG\+="systemd", ENV\{SYSTEMD_USER_WANTS\}\+="zomera-sync\.service"$)re");
    EXPECT_EQ(PairsOf(ZOMERA_SOURCE_DIR "/res/70-zomera.rules", rule), TablePairs());
}

TEST(UdevRule, ThePlugdevFallbackCoversTheSameWatches) {
    const std::regex rule(std::string(kPairPattern) + R"re(MODE="0660", GROUP="plugdev"$)re");
    EXPECT_EQ(PairsOf(ZOMERA_SOURCE_DIR "/res/71-zomera-plugdev.rules", rule), TablePairs());
}

}  // namespace
}  // namespace zomera::device

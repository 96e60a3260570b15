/*
 * Checks ParseReportDescriptor, which turns raw HID report descriptor bytes into one entry per
 * collection. Each entry holds a usage page, a usage, input, output and feature report lengths,
 * and a numbered-reports flag. Descriptors recorded in a tab-separated table are compared with the
 * lengths stored beside them. Hand-built descriptors cover a watch-sized vendor report, Push and
 * Pop, long items, truncation, and reports at and beyond kMaxReportLength.
 */
#include "core/device/report_descriptor.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zomera::device {
namespace {

std::vector<std::uint8_t> FromHex(const std::string& hex) {
    std::vector<std::uint8_t> bytes;
    // Takes two hex digits at a time. The i + 1 bound drops an odd trailing digit instead of
    // reading past the end.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

// Every row's figures are what the Windows HID parser reported for that device's collection.
TEST(ReportDescriptor, GivesTheWindowsLengthsForEveryRecordedCollection) {
    std::ifstream table(ZOMERA_TEST_DATA_DIR "/hid-descriptors.tsv");
    ASSERT_TRUE(table) << "test data missing";
    std::string line;
    // Skips the header row so it is not parsed as a device.
    std::getline(table, line);  // column names
    int rows = 0;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string device, collection, input, output, feature, hex;
        std::getline(fields, device, '\t');
        std::getline(fields, collection, '\t');
        std::getline(fields, input, '\t');
        std::getline(fields, output, '\t');
        std::getline(fields, feature, '\t');
        std::getline(fields, hex, '\t');
        SCOPED_TRACE(device + " " + collection);
        ++rows;
        const auto parsed = ParseReportDescriptor(FromHex(hex));
        ASSERT_TRUE(parsed.ok());
        // The collection field holds the usage page in characters 0 to 3 and the usage in
        // characters 5 to 8, both in hex.
        const auto usagePage = static_cast<std::uint16_t>(std::stoul(collection.substr(0, 4), nullptr, 16));
        const auto usage = static_cast<std::uint16_t>(std::stoul(collection.substr(5, 4), nullptr, 16));
        const CollectionReports* found = nullptr;
        for (const auto& each : *parsed)
            if (each.usagePage == usagePage && each.usage == usage) found = &each;
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->lengths.input, std::stoul(input));
        EXPECT_EQ(found->lengths.output, std::stoul(output));
        EXPECT_EQ(found->lengths.feature, std::stoul(feature));
    }
    // Pins the row count, so a table cut short cannot pass on fewer rows.
    EXPECT_EQ(rows, 16);
}

TEST(ReportDescriptor, WatchSizedReportsAndDamagedDescriptors) {
    // Vendor page, one 524-byte input and output report: Report Count 524 is the two-byte item 96 0C 02.
    const std::vector<std::uint8_t> watch = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x75, 0x08, 0x96, 0x0C,
                                             0x02, 0x09, 0x01, 0x81, 0x02, 0x09, 0x01, 0x91, 0x02, 0xC0};
    const auto parsed = ParseReportDescriptor(watch);
    ASSERT_TRUE(parsed.ok());
    ASSERT_EQ(parsed->size(), 1u);
    EXPECT_EQ((*parsed)[0].usagePage, 0xFF00);
    // Report Count 0x020C is 524 items of 8 bits, so 524 bytes, plus one report-id byte gives 525,
    // even though numberedReports is false.
    EXPECT_EQ((*parsed)[0].lengths.input, 525u);
    EXPECT_EQ((*parsed)[0].lengths.output, 525u);
    EXPECT_EQ((*parsed)[0].lengths.feature, 0u);
    EXPECT_FALSE((*parsed)[0].numberedReports);

    // Push/Pop restore the report size; a long item is skipped whole.
    const std::vector<std::uint8_t> pushed = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x75, 0x08, 0x95, 0x04, 0xA4,
                                              0x75, 0x10, 0xB4, 0xFE, 0x02, 0x00, 0x81, 0x02, 0x81, 0x02, 0xC0};
    const auto restored = ParseReportDescriptor(pushed);
    ASSERT_TRUE(restored.ok());
    // Pop restores size 8 with count 4. The long item FE 02 00 then swallows the following 81 02
    // as its two data bytes, leaving one Input: 4 bytes + 1 = 5. Size 16 would have given 9.
    EXPECT_EQ((*restored)[0].lengths.input, 5u);

    const std::vector<std::uint8_t> cut = {0x06, 0x00};
    // Item 06 announces two data bytes but only one follows.
    EXPECT_FALSE(ParseReportDescriptor(cut).ok());
    const std::vector<std::uint8_t> longCut = {0xFE, 0x05, 0x00, 0x01};
    // The long item's header declares five data bytes, but only one byte remains.
    EXPECT_FALSE(ParseReportDescriptor(longCut).ok());
}

TEST(ReportDescriptor, RefusesReportsLongerThanAHidReport) {
    struct Row {
        const char* name;
        std::vector<std::uint8_t> descriptor;
    };
    const Row rows[] = {
        // Report Size and Report Count of 2^32 - 1 each: their product overflows 64 bits of report bits.
        {"size times count overflows", {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x77, 0xFF, 0xFF, 0xFF,
                                        0xFF, 0x97, 0xFF, 0xFF, 0xFF, 0xFF, 0x09, 0x01, 0x81, 0x02, 0xC0}},
        // Two inputs of 65535 bytes each add up to one report of 131070 bytes.
        {"two items add up past the limit",
         {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x75, 0x08, 0x96, 0xFF, 0xFF, 0x81, 0x02, 0x81, 0x02, 0xC0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto parsed = ParseReportDescriptor(row.descriptor);
        // The limit must be checked both on a single item's size times count and on the running
        // total across items.
        ASSERT_FALSE(parsed.ok());
        EXPECT_EQ(parsed.error().kind, ErrorKind::InvalidFile);
        EXPECT_NE(parsed.error().detail.find("more than a HID report can be"), std::string::npos);
    }
    // 65535 data bytes and the report-id byte: the longest report there is.
    const std::vector<std::uint8_t> longest = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x75,
                                               0x08, 0x96, 0xFF, 0xFF, 0x81, 0x02, 0xC0};
    const auto parsed = ParseReportDescriptor(longest);
    ASSERT_TRUE(parsed.ok());
    // 65535 data bytes plus the report-id byte equal kMaxReportLength exactly, so a report of that
    // length is still accepted.
    EXPECT_EQ((*parsed)[0].lengths.input, kMaxReportLength);
}

}  // namespace
}  // namespace zomera::device

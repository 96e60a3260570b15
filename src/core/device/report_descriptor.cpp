// Walks the short and long items of a HID report descriptor and adds up the bits of each report.
#include "core/device/report_descriptor.h"

#include <map>
#include <string>

namespace zomera::device {
namespace {

enum ItemType : std::uint8_t { kMain = 0, kGlobal = 1, kLocal = 2 };
enum MainTag : std::uint8_t { kInput = 0x8, kOutput = 0x9, kCollection = 0xA, kFeature = 0xB, kEndCollection = 0xC };
enum GlobalTag : std::uint8_t {
    kUsagePage = 0x0,
    kReportSize = 0x7,
    kReportId = 0x8,
    kReportCount = 0x9,
    kPush = 0xA,
    kPop = 0xB
};
enum LocalTag : std::uint8_t { kUsage = 0x0 };
constexpr std::uint8_t kLongItemPrefix = 0xFE;
// The data bits of the longest report (its length less the report-id byte).
constexpr std::uint64_t kMaxReportBits = std::uint64_t{kMaxReportLength - 1} * 8;

struct GlobalState {
    std::uint32_t usagePage = 0;
    std::uint32_t reportSize = 0;
    std::uint32_t reportCount = 0;
    std::uint32_t reportId = 0;
};

// Bits per report id, for one kind of report.
using ReportBits = std::map<std::uint32_t, std::uint64_t>;

std::size_t LongestReport(const ReportBits& bits) {
    std::uint64_t longest = 0;
    bool any = false;
    for (const auto& [id, count] : bits) {
        any = true;
        longest = std::max(longest, (count + 7) / 8);
    }
    return any ? static_cast<std::size_t>(longest) + 1 : 0;
}

struct OpenCollection {
    CollectionReports reports;
    ReportBits input, output, feature;
};

}  // namespace

Result<std::vector<CollectionReports>> ParseReportDescriptor(std::span<const std::uint8_t> descriptor) {
    std::vector<CollectionReports> collections;
    std::vector<GlobalState> stack;
    GlobalState global;
    std::vector<std::uint32_t> localUsages;
    OpenCollection current;
    int depth = 0;

    std::size_t position = 0;
    while (position < descriptor.size()) {
        const std::uint8_t prefix = descriptor[position];
        if (prefix == kLongItemPrefix) {
            if (descriptor.size() - position < 3) return Error{ErrorKind::InvalidFile, "long item cut short"};
            const std::size_t dataSize = descriptor[position + 1];
            if (descriptor.size() - position - 3 < dataSize)
                return Error{ErrorKind::InvalidFile, "long item runs past the end"};
            position += 3 + dataSize;
            continue;
        }
        const std::size_t dataSize = (prefix & 3) == 3 ? 4 : (prefix & 3);
        if (descriptor.size() - position - 1 < dataSize)
            return Error{ErrorKind::InvalidFile, "item at byte " + std::to_string(position) + " runs past the end"};
        std::uint32_t data = 0;
        for (std::size_t i = 0; i < dataSize; ++i) data |= std::uint32_t{descriptor[position + 1 + i]} << (8 * i);
        position += 1 + dataSize;

        const std::uint8_t type = (prefix >> 2) & 3;
        const std::uint8_t tag = prefix >> 4;
        if (type == kGlobal) {
            switch (tag) {
                case kUsagePage:
                    global.usagePage = data;
                    break;
                case kReportSize:
                    global.reportSize = data;
                    break;
                case kReportCount:
                    global.reportCount = data;
                    break;
                case kReportId:
                    global.reportId = data;
                    break;
                case kPush:
                    stack.push_back(global);
                    break;
                case kPop:
                    if (!stack.empty()) {
                        global = stack.back();
                        stack.pop_back();
                    }
                    break;
                default:
                    break;
            }
        } else if (type == kLocal) {
            // A 4-byte usage carries its own usage page in the upper half.
            if (tag == kUsage) localUsages.push_back(dataSize == 4 ? data : (global.usagePage << 16) | (data & 0xFFFF));
        } else if (type == kMain) {
            const std::uint64_t bits = std::uint64_t{global.reportSize} * global.reportCount;
            switch (tag) {
                case kCollection:
                    if (depth == 0) {
                        current = {};
                        const std::uint32_t usage = localUsages.empty() ? global.usagePage << 16 : localUsages.front();
                        current.reports.usagePage = static_cast<std::uint16_t>(usage >> 16);
                        current.reports.usage = static_cast<std::uint16_t>(usage);
                    }
                    ++depth;
                    break;
                case kEndCollection:
                    if (depth > 0 && --depth == 0) {
                        current.reports.lengths = {LongestReport(current.input), LongestReport(current.output),
                                                   LongestReport(current.feature)};
                        collections.push_back(current.reports);
                    }
                    break;
                case kInput:
                case kOutput:
                case kFeature:
                    if (depth > 0) {
                        ReportBits& kind = tag == kInput    ? current.input
                                           : tag == kOutput ? current.output
                                                            : current.feature;
                        // Sizes and counts are 32-bit items: their product, and a sum of many, can exceed any
                        // report; such a descriptor describes no device this tool can talk to.
                        if (bits > kMaxReportBits || kind[global.reportId] + bits > kMaxReportBits)
                            return Error{ErrorKind::InvalidFile, "report " + std::to_string(global.reportId) +
                                                                     " is longer than " +
                                                                     std::to_string(kMaxReportLength) +
                                                                     " bytes, more than a HID report can be"};
                        kind[global.reportId] += bits;
                        if (global.reportId != 0) current.reports.numberedReports = true;
                    }
                    break;
                default:
                    break;
            }
            localUsages.clear();
        }
    }
    return collections;
}

}  // namespace zomera::device

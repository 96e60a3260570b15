// Walks the short and long items of a HID report descriptor and adds up the bits of each report.
#include "core/device/report_descriptor.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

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
// A long item: its prefix, its data size and its tag before the data.
constexpr std::size_t kLongItemHeaderBytes = 3;
// The data bits of the longest report (its length less the report-id byte).
constexpr std::uint64_t kMaxReportBits = std::uint64_t{kMaxReportLength - 1} * 8;

// One item as the descriptor holds it. A long item carries no meaning for report lengths and is only skipped.
struct Item {
    bool isLong = false;
    std::uint8_t type = 0;
    std::uint8_t tag = 0;
    std::size_t dataSize = 0;  // 0, 1, 2 or 4 bytes
    std::uint32_t data = 0;    // little-endian, unsigned
    std::size_t next = 0;      // where the next item starts
};

// The item at `position`, or InvalidFile when it runs past the end of the descriptor.
Result<Item> ReadItem(std::span<const std::uint8_t> descriptor, std::size_t position) {
    Item item;
    const std::uint8_t prefix = descriptor[position];
    const std::size_t left = descriptor.size() - position;
    if (prefix == kLongItemPrefix) {
        if (left < kLongItemHeaderBytes) return Error{ErrorKind::InvalidFile, "long item cut short"};
        const std::size_t dataSize = descriptor[position + 1];
        if (left - kLongItemHeaderBytes < dataSize) return Error{ErrorKind::InvalidFile, "long item runs past the end"};
        item.isLong = true;
        item.next = position + kLongItemHeaderBytes + dataSize;
        return item;
    }
    item.dataSize = (prefix & 3) == 3 ? 4 : (prefix & 3);
    if (left - 1 < item.dataSize)
        return Error{ErrorKind::InvalidFile, "item at byte " + std::to_string(position) + " runs past the end"};
    for (std::size_t i = 0; i < item.dataSize; ++i) item.data |= std::uint32_t{descriptor[position + 1 + i]} << (8 * i);
    item.type = (prefix >> 2) & 3;
    item.tag = prefix >> 4;
    item.next = position + 1 + item.dataSize;
    return item;
}

struct GlobalState {
    std::uint32_t usagePage = 0;
    std::uint32_t reportSize = 0;
    std::uint32_t reportCount = 0;
    std::uint32_t reportId = 0;
};

// Bits per report id, for one kind of report.
using ReportBits = std::map<std::uint32_t, std::uint64_t>;

// A report's length in bytes as Windows counts it: the longest report's data bytes + 1 report-id byte; 0 when the
// collection has no report of the kind.
std::size_t LongestReport(const ReportBits& bits) {
    std::uint64_t longest = 0;
    bool any = false;
    for (const auto& [id, count] : bits) {
        any = true;
        longest = std::max(longest, (count + 7) / 8);
    }
    return any ? static_cast<std::size_t>(longest) + 1 : 0;
}

// The state the items change as the descriptor is read: global items, the local usages of the next main item, and
// the top-level collection being read with the report bits it has so far.
class DescriptorWalk {
  public:
    Status Apply(const Item& item) {
        if (item.type == kGlobal) ApplyGlobal(item);
        if (item.type == kLocal) ApplyLocal(item);
        if (item.type != kMain) return {};
        Status applied = ApplyMain(item.tag);
        localUsages_.clear();
        return applied;
    }

    std::vector<CollectionReports> TakeCollections() { return std::move(collections_); }

  private:
    void ApplyGlobal(const Item& item) {
        switch (item.tag) {
            case kUsagePage:
                global_.usagePage = item.data;
                break;
            case kReportSize:
                global_.reportSize = item.data;
                break;
            case kReportCount:
                global_.reportCount = item.data;
                break;
            case kReportId:
                global_.reportId = item.data;
                break;
            case kPush:
                stack_.push_back(global_);
                break;
            case kPop:
                if (!stack_.empty()) {
                    global_ = stack_.back();
                    stack_.pop_back();
                }
                break;
            default:
                break;
        }
    }

    void ApplyLocal(const Item& item) {
        // A 4-byte usage carries its own usage page in the upper half.
        if (item.tag == kUsage)
            localUsages_.push_back(item.dataSize == 4 ? item.data : (global_.usagePage << 16) | (item.data & 0xFFFF));
    }

    Status ApplyMain(std::uint8_t tag) {
        switch (tag) {
            case kCollection:
                BeginCollection();
                return {};
            case kEndCollection:
                EndCollection();
                return {};
            case kInput:
                return AddReport(input_);
            case kOutput:
                return AddReport(output_);
            case kFeature:
                return AddReport(feature_);
            default:
                return {};
        }
    }

    // A collection at the top names itself by its first usage, or by the usage page alone without one.
    void BeginCollection() {
        if (depth_++ > 0) return;
        current_ = {};
        input_.clear();
        output_.clear();
        feature_.clear();
        const std::uint32_t usage = localUsages_.empty() ? global_.usagePage << 16 : localUsages_.front();
        current_.usagePage = static_cast<std::uint16_t>(usage >> 16);
        current_.usage = static_cast<std::uint16_t>(usage);
    }

    void EndCollection() {
        if (depth_ == 0 || --depth_ > 0) return;
        current_.lengths = {LongestReport(input_), LongestReport(output_), LongestReport(feature_)};
        collections_.push_back(current_);
    }

    // Adds the bits of one input, output or feature item to its report; items outside a collection count for none.
    Status AddReport(ReportBits& reports) {
        if (depth_ == 0) return {};
        const std::uint64_t bits = std::uint64_t{global_.reportSize} * global_.reportCount;
        // Sizes and counts are 32-bit items: their product, and a sum of many, can exceed any report; such a
        // descriptor describes no device this tool can talk to.
        if (bits > kMaxReportBits || reports[global_.reportId] + bits > kMaxReportBits)
            return Error{ErrorKind::InvalidFile, "report " + std::to_string(global_.reportId) + " is longer than " +
                                                     std::to_string(kMaxReportLength) +
                                                     " bytes, more than a HID report can be"};
        reports[global_.reportId] += bits;
        if (global_.reportId != 0) current_.numberedReports = true;
        return {};
    }

    GlobalState global_;
    std::vector<GlobalState> stack_;
    std::vector<std::uint32_t> localUsages_;
    int depth_ = 0;
    CollectionReports current_;
    ReportBits input_, output_, feature_;
    std::vector<CollectionReports> collections_;
};

}  // namespace

Result<std::vector<CollectionReports>> ParseReportDescriptor(std::span<const std::uint8_t> descriptor) {
    DescriptorWalk walk;
    for (std::size_t position = 0; position < descriptor.size();) {
        const auto item = ReadItem(descriptor, position);
        if (!item) return item.error();
        position = item->next;
        if (item->isLong) continue;
        if (Status applied = walk.Apply(*item); !applied) return applied.error();
    }
    return walk.TakeCollections();
}

}  // namespace zomera::device

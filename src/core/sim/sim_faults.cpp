// Parsing and looking up simulated faults.
#include "core/sim/sim_faults.h"

#include <charconv>
#include <utility>

namespace zomera::sim {
namespace {

// The lookup in ParseSimFault does not stop at a match, so a repeated name would resolve to its
// last row.
constexpr std::pair<const char*, FaultKind> kFaultNames[] = {
    {"timeout", FaultKind::Timeout},    {"late", FaultKind::Late},
    {"bad-crc", FaultKind::BadCrc},     {"bad-command", FaultKind::BadCommand},
    {"bad-index", FaultKind::BadIndex}, {"short", FaultKind::Short},
    {"type2", FaultKind::Type2},        {"unplug", FaultKind::Unplug},
};

// Accepts only a whole decimal string above zero: "", "0", "3a" and "+3" all fail. A value beyond
// 64 bits fails through from_chars' range error.
bool ParseCount(const std::string& text, std::uint64_t& out) {
    const char* end = text.data() + text.size();
    auto [last, error] = std::from_chars(text.data(), end, out);
    return error == std::errc() && last == end && out > 0;
}

}  // namespace

// For example, "timeout@1x99" gives name "timeout", and "1x99" splits at 'x' into count 99 and
// first 1. "unplug@12" keeps the default count of 1. Every failure returns the same usage error.
Result<SimFault> ParseSimFault(const std::string& text) {
    const Error usage{ErrorKind::InvalidFile, "fault '" + text +
                                                  "' is not KIND@N[xR] (KIND: timeout, late, bad-crc, "
                                                  "bad-command, bad-index, short, type2, unplug; N, R from 1)"};
    const auto at = text.find('@');
    if (at == std::string::npos) return usage;
    const std::string name = text.substr(0, at);
    std::string number = text.substr(at + 1);
    SimFault fault{FaultKind::Timeout, 0, 1};
    bool known = false;
    for (const auto& [faultName, kind] : kFaultNames)
        if (name == faultName) {
            fault.kind = kind;
            known = true;
        }
    if (!known) return usage;
    if (const auto x = number.find('x'); x != std::string::npos) {
        if (!ParseCount(number.substr(x + 1), fault.count)) return usage;
        number.resize(x);
    }
    if (!ParseCount(number, fault.first)) return usage;
    return fault;
}

// Compares number − first with count instead of adding first + count, which cannot overflow. For
// example, first 12 with count 2 matches 12 and 13 but not 14.
std::optional<FaultKind> FaultFor(const std::vector<SimFault>& faults, std::uint64_t number) {
    for (const auto& fault : faults)
        if (number >= fault.first && number - fault.first < fault.count) return fault.kind;
    return std::nullopt;
}

}  // namespace zomera::sim

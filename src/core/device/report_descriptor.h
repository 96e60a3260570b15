// Report descriptor parsing: the report byte lengths of each top-level collection, counted like Windows does.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/common/result.h"
#include "core/device/hid_transport.h"

namespace zomera::device {

struct CollectionReports {
    std::uint16_t usagePage = 0;
    std::uint16_t usage = 0;
    ReportLengths lengths;         // largest report of each kind among the collection's report ids, + 1
    bool numberedReports = false;  // the collection's reports carry a report id byte
};

// Top-level collections in descriptor order. InvalidFile when an item runs past the end of the bytes.
Result<std::vector<CollectionReports>> ParseReportDescriptor(std::span<const std::uint8_t> descriptor);

}  // namespace zomera::device

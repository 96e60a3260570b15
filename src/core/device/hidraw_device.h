// HidrawDevice: an open hidraw node of a watch interface: reads with poll(2) and a time limit, writes through the
// report writer, and a cancel that ends either at once.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/device/hid_transport.h"
#include "core/device/report_writer.h"

namespace zomera::device {

// The top-level collection an interface was listed for: usage page and usage.
using CollectionUsage = std::pair<std::uint16_t, std::uint16_t>;

// Opens `path` for reading and writing and sizes its reports from the descriptor the node hands out
// (HIDIOCGRDESC), for the collection `usage` (the first one when it is not found or not given).
// Permission (with the udev hint) when the node is not the user's to open; BadReply when the collection's
// reports are numbered, as the watch's frames travel in reports without a report id. `writer` must outlive
// the device.
Result<std::unique_ptr<HidDevice>> OpenHidrawDevice(const std::string& path, std::optional<CollectionUsage> usage,
                                                    ReportWriter& writer);

}  // namespace zomera::device

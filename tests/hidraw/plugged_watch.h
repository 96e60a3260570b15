// PluggedWatch: the demo watch plugged in as a USB HID device of the testbed, and report descriptors to build
// other interfaces from.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/sim/watch_peer.h"
#include "hidraw/hidraw_testbed.h"

namespace zomera::test {

constexpr const char* kWatchUsb = "1-1";
// High numbers, so that a real node of a developer's machine is never mistaken for the testbed's.
constexpr const char* kWatchNode = "/dev/hidraw40";
constexpr int kWatchMinor = 40;

// One vendor-defined top-level collection with an input and an output report of `dataBytes` each; with a
// report id other than 0 its reports are numbered.
std::vector<std::uint8_t> VendorDescriptor(std::size_t dataBytes, std::uint8_t reportId = 0);
// A three-button boot mouse.
std::vector<std::uint8_t> MouseDescriptor();

// The USB device of the supported device table's row `modelIndex` (vendor, product, release).
UsbDeviceInfo WatchUsb(int modelIndex);

struct PluggedWatch {
    // The watch with `content` (its model index picks the USB ids) behind kWatchNode, with 524-byte reports.
    explicit PluggedWatch(sim::WatchContent content, sim::SimOptions options = {});

    EmulatedHidrawNode& Node() { return testbed.Node(kWatchNode); }
    void Unplug(bool announce = true, bool nodeStays = false) { testbed.Unplug(kWatchUsb, announce, nodeStays); }
    void Plug(bool announce = true) { testbed.Plug(kWatchUsb, announce); }
    std::uint64_t Requests() {
        return watch->With([](sim::WatchPeer& peer) { return peer.RequestCount(); });
    }

    HidrawTestbed testbed;
    std::shared_ptr<SharedWatch> watch;
};

}  // namespace zomera::test

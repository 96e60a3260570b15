// HidrawTestbed: a umockdev testbed holding USB HID devices as the kernel shows them (sysfs, /dev nodes, udev
// events), each interface's node an EmulatedHidrawNode; devices can be unplugged and plugged back.
#pragma once

#include <umockdev.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "hidraw/emulated_hidraw_node.h"

namespace zomera::test {

struct UsbDeviceInfo {
    std::string name;  // the USB port path, "1-1"
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::uint16_t release = 0;  // bcdDevice
    std::string manufacturer;
    std::string product;
    std::string serial;
};

struct HidInterfaceInfo {
    int number = 0;       // bInterfaceNumber
    int hidrawMinor = 0;  // the node is /dev/hidraw<minor>
    std::vector<std::uint8_t> descriptor;
    std::uint8_t reportId = 0;           // 0: reports without report id
    std::shared_ptr<SharedWatch> watch;  // who answers; none: nobody
};

class HidrawTestbed {
  public:
    // Fails the test (and refuses to go on) when the process runs without the umockdev preload.
    HidrawTestbed();
    ~HidrawTestbed();
    HidrawTestbed(const HidrawTestbed&) = delete;
    HidrawTestbed& operator=(const HidrawTestbed&) = delete;

    // Adds a plugged USB device and its HID interfaces; the nodes are reachable through Node().
    void AddDevice(const UsbDeviceInfo& device, std::vector<HidInterfaceInfo> interfaces);
    EmulatedHidrawNode& Node(const std::string& devnode);

    // The device's nodes vanish and its sysfs entries go; with `announce`, udev "remove" events go out first.
    // With `nodesStay` the node paths still exist afterwards, as in a static /dev or a container given the node.
    void Unplug(const std::string& usbName, bool announce = true, bool nodesStay = false);
    // The device comes back at the same place with fresh nodes; with `announce`, udev "add" events follow.
    void Plug(const std::string& usbName, bool announce = true);

    // The testbed's copy of a path ("/dev/hidraw40" → ROOT/dev/hidraw40), for changing the node itself.
    std::filesystem::path InTestbed(const std::string& path) const;

  private:
    struct Device {
        UsbDeviceInfo info;
        std::vector<HidInterfaceInfo> interfaces;
        std::vector<std::string> syspaths;  // top-down: USB device, then each interface's three levels
        bool plugged = false;
    };

    void Build(Device& device, bool announce);

    UMockdevTestbed* testbed_ = nullptr;
    std::map<std::string, Device> devices_;
    std::map<std::string, std::unique_ptr<EmulatedHidrawNode>> nodes_;
};

// Whether the umockdev preload is in this process (ctest sets LD_PRELOAD for the hidraw tests).
bool UmockdevPreloaded();

}  // namespace zomera::test

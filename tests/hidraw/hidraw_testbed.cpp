// The sysfs layout of a USB HID device (usb_device, usb_interface, hid, hidraw) in a umockdev testbed.
#include "hidraw/hidraw_testbed.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace zomera::test {
namespace {

constexpr int kHidrawMajor = 245;  // whatever the kernel picked; only the pair must be unique

std::string Hex4(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04x", value & 0xFFFF);
    return text;
}

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// umockdev_testbed_add_devicev with std::string pairs.
std::string AddSysfsDevice(UMockdevTestbed* testbed, const char* subsystem, const std::string& name,
                           const std::string& parent, const std::vector<std::string>& attributes,
                           const std::vector<std::string>& properties) {
    auto pointers = [](const std::vector<std::string>& strings) {
        std::vector<gchar*> list;
        for (const auto& each : strings) list.push_back(const_cast<gchar*>(each.c_str()));
        list.push_back(nullptr);
        return list;
    };
    auto attributeList = pointers(attributes);
    auto propertyList = pointers(properties);
    gchar* path =
        umockdev_testbed_add_devicev(testbed, subsystem, name.c_str(), parent.empty() ? nullptr : parent.c_str(),
                                     attributeList.data(), propertyList.data());
    if (path == nullptr) throw std::runtime_error("umockdev refused device " + name);
    std::string syspath = path;
    g_free(path);
    return syspath;
}

}  // namespace

bool UmockdevPreloaded() {
    const char* preload = std::getenv("LD_PRELOAD");
    return preload != nullptr && std::string(preload).find("libumockdev-preload") != std::string::npos;
}

HidrawTestbed::HidrawTestbed() {
    if (!UmockdevPreloaded())
        throw std::runtime_error("the hidraw tests need LD_PRELOAD=libumockdev-preload.so.0 (ctest sets it)");
    testbed_ = umockdev_testbed_new();
    // Every testbed has its own /dev/hidraw0: its device locks live in it too, so test processes running side by
    // side never find each other's watch in use. The root is a fresh 0700 folder, as a runtime folder is.
    gchar* root = umockdev_testbed_get_root_dir(testbed_);
    ::setenv("XDG_RUNTIME_DIR", root, 1);
    g_free(root);
}

HidrawTestbed::~HidrawTestbed() {
    // The handlers leave umockdev's thread before their nodes are destroyed.
    for (const auto& [devnode, node] : nodes_) umockdev_testbed_detach_ioctl(testbed_, devnode.c_str(), nullptr);
    g_object_unref(testbed_);
    nodes_.clear();
}

std::filesystem::path HidrawTestbed::InTestbed(const std::string& path) const {
    gchar* root = umockdev_testbed_get_root_dir(testbed_);
    std::filesystem::path inside = std::string(root) + path;
    g_free(root);
    return inside;
}

EmulatedHidrawNode& HidrawTestbed::Node(const std::string& devnode) {
    return *nodes_.at(devnode);
}

void HidrawTestbed::AddDevice(const UsbDeviceInfo& info, std::vector<HidInterfaceInfo> interfaces) {
    Device& device = devices_[info.name];
    device.info = info;
    device.interfaces = std::move(interfaces);
    for (const auto& each : device.interfaces) {
        const std::string devnode = "/dev/hidraw" + std::to_string(each.hidrawMinor);
        auto node = std::make_unique<EmulatedHidrawNode>(
            devnode,
            NodeIdentity{info.vendorId, info.productId, info.manufacturer + " " + info.product, each.descriptor,
                         each.reportId},
            each.watch);
        GError* error = nullptr;
        if (!umockdev_testbed_attach_ioctl(testbed_, devnode.c_str(), node->Handler(), &error)) {
            const std::string why = error->message;
            g_clear_error(&error);
            throw std::runtime_error("cannot attach " + devnode + ": " + why);
        }
        nodes_[devnode] = std::move(node);
    }
    Build(device, false);
}

void HidrawTestbed::Build(Device& device, bool announce) {
    const UsbDeviceInfo& info = device.info;
    const std::string product = Hex4(info.productId), vendor = Hex4(info.vendorId);
    device.syspaths.clear();
    device.syspaths.push_back(AddSysfsDevice(
        testbed_, "usb", info.name, "",
        {"idVendor", vendor, "idProduct", product, "bcdDevice", Hex4(info.release), "manufacturer", info.manufacturer,
         "product", info.product, "serial", info.serial, "busnum", "1", "devnum", "2"},
        {"DEVTYPE", "usb_device", "PRODUCT", vendor + "/" + product + "/" + Hex4(info.release)}));
    static int hidSequence = 0;
    for (const HidInterfaceInfo& each : device.interfaces) {
        const std::string number = std::to_string(each.number);
        const std::string interface = AddSysfsDevice(testbed_, "usb", info.name + ":1." + number, device.syspaths[0],
                                                     {"bInterfaceNumber", "0" + number, "bInterfaceClass", "03"},
                                                     {"DEVTYPE", "usb_interface", "INTERFACE", "3/0/0"});
        char hidName[32];
        std::snprintf(hidName, sizeof hidName, "0003:%s:%s.%04X", Upper(vendor).c_str(), Upper(product).c_str(),
                      ++hidSequence);
        const std::string hid =
            AddSysfsDevice(testbed_, "hid", hidName, interface, {},
                           {"HID_ID", "0003:0000" + Upper(vendor) + ":0000" + Upper(product), "HID_NAME",
                            info.manufacturer + " " + info.product, "HID_UNIQ", info.serial, "HID_PHYS",
                            "usb-0000:00:14.0-" + info.name + "/input" + number, "DRIVER", "hid-generic"});
        umockdev_testbed_set_attribute_binary(testbed_, hid.c_str(), "report_descriptor",
                                              const_cast<guint8*>(each.descriptor.data()),
                                              static_cast<gint>(each.descriptor.size()));
        const std::string minor = std::to_string(each.hidrawMinor);
        const std::string devnode = "/dev/hidraw" + minor;
        const std::string hidraw = AddSysfsDevice(
            testbed_, "hidraw", "hidraw" + minor, hid, {"dev", std::to_string(kHidrawMajor) + ":" + minor},
            {"DEVNAME", devnode, "MAJOR", std::to_string(kHidrawMajor), "MINOR", minor});
        // The kernel's class entry links back to the hid device, where the report descriptor lies.
        umockdev_testbed_set_attribute_link(testbed_, hidraw.c_str(), "device", "..");
        const auto node = InTestbed(devnode);
        std::filesystem::create_directories(node.parent_path());
        nodes_.at(devnode)->Appear(node);
        device.syspaths.insert(device.syspaths.end(), {interface, hid, hidraw});
    }
    device.plugged = true;
    if (announce)
        for (const std::string& syspath : device.syspaths) umockdev_testbed_uevent(testbed_, syspath.c_str(), "add");
}

void HidrawTestbed::Unplug(const std::string& usbName, bool announce, bool nodesStay) {
    Device& device = devices_.at(usbName);
    if (!device.plugged) return;
    for (const HidInterfaceInfo& each : device.interfaces)
        nodes_.at("/dev/hidraw" + std::to_string(each.hidrawMinor))->Vanish();
    // Children go first, as the kernel removes them; the event is read from the entry, so it goes before it.
    for (auto syspath = device.syspaths.rbegin(); syspath != device.syspaths.rend(); ++syspath) {
        if (announce) umockdev_testbed_uevent(testbed_, syspath->c_str(), "remove");
        umockdev_testbed_remove_device(testbed_, syspath->c_str());
    }
    // A file in place of each node: the path exists, the device behind it does not.
    if (nodesStay)
        for (const HidInterfaceInfo& each : device.interfaces)
            std::ofstream(InTestbed("/dev/hidraw" + std::to_string(each.hidrawMinor)));
    device.plugged = false;
}

void HidrawTestbed::Plug(const std::string& usbName, bool announce) {
    Device& device = devices_.at(usbName);
    if (!device.plugged) Build(device, announce);
}

}  // namespace zomera::test

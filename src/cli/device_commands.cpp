// devices, info, hid-descriptor and sim-content.
#include "cli/device_commands.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>

#include "core/device/device_identity.h"
#include "core/device/report_descriptor.h"
#include "core/jobs/firmware_version.h"
#include "core/sim/demo_content.h"

namespace zomera::cli {
namespace {

constexpr std::size_t kMaxDescriptorFileBytes = 65536;

std::string Hex4(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value & 0xFFFF);
    return text;
}

void PrintCollections(const std::vector<device::CollectionReports>& collections, const std::string& indent) {
    for (const auto& each : collections)
        std::cout << indent << Hex4(each.usagePage) << ':' << Hex4(each.usage) << " input " << each.lengths.input
                  << " output " << each.lengths.output << " feature " << each.lengths.feature << '\n';
}

int PrintFailure(const Error& error) {
    PrintDiagnostic(error.detail);
    return kExitFailed;
}

int ListDevices(const DeviceOptions& options, bool verbose) {
    auto transport = MakeTransport(options);
    if (!transport) return PrintFailure(transport.error());
    int listed = 0;
    for (const auto& info : (*transport)->Enumerate()) {
        if (!info.attributes ||
            !device::IsSupportedVendorProduct(info.attributes->vendorId, info.attributes->productId))
            continue;
        ++listed;
        const auto& ids = *info.attributes;
        const auto row = device::FindSupportedDevice(ids.vendorId, ids.productId, ids.version);
        std::cout << info.path << "  " << Hex4(ids.vendorId) << ':' << Hex4(ids.productId) << " version "
                  << Hex4(ids.version) << "  ";
        if (row)
            std::cout << "model " << row->modelIndex << ' '
                      << (row->ModelNameText().empty() ? "(no model name)" : row->ModelNameText());
        else
            std::cout << "unsupported version";
        std::cout << '\n';
        if (auto opened = (*transport)->Open(info.path); !opened)
            PrintDiagnostic("cannot open " + info.path + ": " + opened.error().detail);
        if (verbose) {
            auto descriptor = (*transport)->ReportDescriptor(info.path);
            auto collections = descriptor ? device::ParseReportDescriptor(*descriptor)
                                          : Result<std::vector<device::CollectionReports>>(descriptor.error());
            if (collections)
                PrintCollections(*collections, "  ");
            else
                PrintDiagnostic(info.path + ": report descriptor: " + collections.error().detail);
        }
    }
    if (listed == 0) return PrintFailure({ErrorKind::Removed, "no supported watch present"});
    return kExitOk;
}

int ShowInfo(const DeviceOptions& options) {
    auto session = DeviceSession::Open(options);
    if (!session) return PrintFailure(session.error());
    device::DeviceLink& link = (*session)->Link();
    const auto transfer = link.LockTransfer();
    const auto version = firmware::ReadFirmwareVersion(link);
    if (!version) return PrintFailure(version.error());
    const std::string name = link.Identity().ModelNameText();
    std::cout << (name.empty() ? "(no model name)" : name) << '\n' << firmware::FirmwareVersionText(*version) << '\n';
    return kExitOk;
}

int ShowDescriptor(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return PrintFailure({ErrorKind::Io, "cannot open " + path});
    std::vector<std::uint8_t> bytes;
    for (std::istreambuf_iterator<char> it(in), end; it != end; ++it) {
        if (bytes.size() == kMaxDescriptorFileBytes)
            return PrintFailure({ErrorKind::InvalidFile, path + " is larger than a report descriptor can be"});
        bytes.push_back(static_cast<std::uint8_t>(*it));
    }
    const auto collections = device::ParseReportDescriptor(bytes);
    if (!collections) return PrintFailure(collections.error().WithContext(path));
    if (collections->empty()) return PrintFailure({ErrorKind::InvalidFile, path + ": no top-level collection"});
    PrintCollections(*collections, "");
    return kExitOk;
}

int WriteDemoContent(const std::string& folder) {
    if (Status saved = sim::SaveWatchContent(sim::DemoContent(), folder); !saved) return PrintFailure(saved.error());
    std::cout << folder << '\n';
    return kExitOk;
}

}  // namespace

void AddDeviceCommands(CLI::App& app, CliRun& run, const DeviceOptions& options) {
    auto* devices = app.add_subcommand("devices", "List the supported watches present");
    devices->footer("Example: zomera-cli devices --verbose\nExit status: 0 listed, 1 none present, 2 usage error.");
    auto verbose = std::make_shared<bool>(false);
    devices->add_flag("--verbose,-v", *verbose, "Also show the report lengths of each watch's collections");
    devices->callback(
        [&run, &options, verbose] { run.action = [&options, verbose] { return ListDevices(options, *verbose); }; });

    auto* info = app.add_subcommand("info", "Wait for a watch and show its model and firmware version");
    info->footer("Example: zomera-cli --demo info\nExit status: 0 shown, 1 no watch or no reply, 2 usage error.");
    info->callback([&run, &options] { run.action = [&options] { return ShowInfo(options); }; });

    auto* descriptor = app.add_subcommand("hid-descriptor", "Show the report lengths a report descriptor file gives");
    descriptor->footer(
        "Example: zomera-cli hid-descriptor /sys/class/hidraw/hidraw3/device/report_descriptor\n"
        "Prints one line per top-level collection: UUUU:VVVV input N output M feature K.\n"
        "Exit status: 0 shown, 1 unreadable or damaged file, 2 usage error.");
    auto descriptorFile = std::make_shared<std::string>();
    descriptor->add_option("FILE", *descriptorFile, "Raw report descriptor bytes")->required();
    descriptor->callback(
        [&run, descriptorFile] { run.action = [descriptorFile] { return ShowDescriptor(*descriptorFile); }; });

    auto* content = app.add_subcommand("sim-content", "Write the demo watch's content into a folder for --simulate");
    content->footer(
        "Example: zomera-cli sim-content /tmp/watch && zomera-cli --simulate /tmp/watch info\n"
        "Exit status: 0 written, 1 cannot write, 2 usage error.");
    auto folder = std::make_shared<std::string>();
    content->add_option("DIR", *folder, "Folder to write")->required();
    content->callback([&run, folder] { run.action = [folder] { return WriteDemoContent(*folder); }; });
}

}  // namespace zomera::cli

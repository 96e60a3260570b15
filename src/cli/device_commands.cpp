// devices, info, hid-descriptor and sim-content.
#include "cli/device_commands.h"

#include <cstdio>
#include <iostream>

#include "cli/diagnostics.h"
#include "core/common/file_input.h"
#include "core/device/device_identity.h"
#include "core/device/report_descriptor.h"
#include "core/firmware/firmware_version.h"
#include "core/jobs/version_job.h"
#include "core/sim/demo_content.h"

namespace zomera::cli {
namespace {

// The limit given to ReadInputFile for a descriptor file.
constexpr std::size_t kMaxDescriptorFileBytes = 65536;
// The second line of `info`, before the version number, as the firmware page shows it.
constexpr const char* kFirmwareVersionPrefix = "ファームウェアバージョン ";
// The "what" of each command's failure line.
constexpr const char* kDevicesWhat = "devices";
constexpr const char* kInfoWhat = "info";
constexpr const char* kDescriptorWhat = "hid-descriptor";
constexpr const char* kContentWhat = "sim-content";

// Masks the value to 16 bits, so the text is always four uppercase hex digits and fits the buffer
// with its NUL. 10 gives "000A"; 0x12345 gives "2345".
std::string Hex4(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value & 0xFFFF);
    return text;
}

// Prints one line per top-level collection, "UUUU:VVVV input N output M feature K", each prefixed
// by indent. devices --verbose uses two spaces; hid-descriptor uses none.
void PrintCollections(const std::vector<device::CollectionReports>& collections, const std::string& indent) {
    for (const auto& each : collections)
        std::cout << indent << Hex4(each.usagePage) << ':' << Hex4(each.usage) << " input " << each.lengths.input
                  << " output " << each.lengths.output << " feature " << each.lengths.feature << '\n';
}

// Lists only entries whose vendor and product are supported, and skips entries without attributes.
// A supported pair with an unknown version is still listed and counted, marked "unsupported
// version".
CommandResult ListDevices(const DeviceOptions& options, bool verbose) {
    auto transport = MakeTransport(options);
    if (!transport) return Failed(kDevicesWhat, transport.error());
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
        // Opening here only reports a problem. A failure becomes a warning and leaves the exit
        // status alone, as does an unreadable descriptor below.
        if (auto opened = (*transport)->Open(info.path); !opened)
            PrintWarning("cannot open " + info.path + ": " + opened.error().detail);
        if (verbose) {
            auto descriptor = (*transport)->ReportDescriptor(info.path);
            // A failure to read the descriptor is put into the parse's Result type, so both
            // failures end in the one warning.
            auto collections = descriptor ? device::ParseReportDescriptor(*descriptor)
                                          : Result<std::vector<device::CollectionReports>>(descriptor.error());
            if (collections)
                PrintCollections(*collections, "  ");
            else
                PrintWarning(info.path + ": report descriptor: " + collections.error().detail);
        }
    }
    // Present devices that are all unsupported still count as none, so the command fails.
    if (listed == 0) return Failed(kDevicesWhat, "no supported watch present");
    return Done();
}

// Prints the model name, or a placeholder when it is empty, then the prefixed version number.
// Nothing is printed when the version cannot be read.
CommandResult ShowInfo(const DeviceOptions& options) {
    return WithWatch(options, kInfoWhat, [](device::DeviceLink& link) {
        const auto version = jobs::ReadFirmwareVersion(link);
        if (!version) return Failed(kInfoWhat, version.error());
        const std::string name = link.Identity().ModelNameText();
        std::cout << (name.empty() ? "(no model name)" : name) << '\n'
                  << kFirmwareVersionPrefix << firmware::FirmwareVersionNumber(*version) << '\n';
        return Done();
    });
}

// Needs no watch. The file is read with kMaxDescriptorFileBytes as the limit, parsed, and its
// collections printed.
CommandResult ShowDescriptor(const std::string& path) {
    const auto bytes = ReadInputFile(path, kMaxDescriptorFileBytes);
    if (!bytes) return Failed(kDescriptorWhat, bytes.error());
    const auto collections = device::ParseReportDescriptor(*bytes);
    // The parser's error gets the path as context; ReadInputFile's error is passed on as it comes.
    if (!collections) return Failed(kDescriptorWhat, collections.error().WithContext(path));
    // A descriptor that parses but has no top-level collection is an invalid file, not an empty
    // listing.
    if (collections->empty())
        return Failed(kDescriptorWhat, Error{ErrorKind::InvalidFile, path + ": no top-level collection"});
    PrintCollections(*collections, "");
    return Done();
}

// On success, prints the folder so the output can feed a later --simulate command.
CommandResult WriteDemoContent(const std::string& folder) {
    if (Status saved = sim::SaveWatchContent(sim::DemoContent(), folder); !saved)
        return Failed(kContentWhat, saved.error());
    std::cout << folder << '\n';
    return Done();
}

}  // namespace

// Registers devices, info, hid-descriptor and sim-content. As in the other command files, parsed
// values live in shared_ptrs and options is captured by reference, so it must outlive the action's
// call.
void AddDeviceCommands(CLI::App& app, CliRun& run, const DeviceOptions& options) {
    auto* devices = app.add_subcommand("devices", "List the supported watches present");
    devices->footer("Example: zomera-cli devices --verbose\nExit status: 0 listed, 1 none present, 2 usage error.");
    auto verbose = std::make_shared<bool>(false);
    devices->add_flag("--verbose,-v", *verbose, "Also show the report lengths of each watch's collections");
    devices->callback(
        [&run, &options, verbose] { run.action = [&options, verbose] { return ListDevices(options, *verbose); }; });

    auto* info = app.add_subcommand(
        "info", "Wait for a watch (up to --wait SECONDS, default 5) and show its model and firmware version");
    info->footer(
        "Example: zomera-cli --demo info\n"
        "While no watch is connected, a terminal shows \"waiting up to 5 s for a watch\" (the --wait time).\n"
        "Exit status: 0 shown, 1 no watch or no reply, 2 usage error.");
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

// zomera-cli firmware check FILE (--model NAME | --model-index N) and firmware update FILE.
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_command.h"
#include "cli/interrupt_guard.h"
#include "cli/job_runner.h"
#include "core/device/device_identity.h"
#include "core/firmware/firmware_file.h"
#include "core/firmware/firmware_image.h"
#include "core/jobs/update_jobs.h"

namespace zomera::cli {
namespace {

constexpr const char* kCheckWhat = "firmware check";
constexpr const char* kUpdateWhat = "firmware update";

// Both steps return a Result: a file that cannot be opened gives back its open error unchanged,
// and otherwise the whole file's bytes, or the read's error, come from ReadFirmwareFile.
Result<std::vector<std::uint8_t>> ReadImage(const std::string& path) {
    const auto file = firmware::OpenFirmwareFile(path);
    if (!file) return file.error();
    return firmware::ReadFirmwareFile(*file);
}

// Filled in by CLI11 while the command line is parsed. After the check callback has run, exactly
// one of `model` and `modelIndex` holds a value.
struct FirmwareCheckOptions {
    std::string input;
    std::optional<std::string> model;
    std::optional<std::size_t> modelIndex;
};

CommandResult RunFirmwareCheck(const FirmwareCheckOptions& options) {
    // When --model is absent the callback has made sure --model-index was given, and its range
    // check keeps the row inside the table. An empty name from either source is passed on as it
    // is.
    const std::string model =
        options.model ? *options.model : device::SupportedDeviceTable()[*options.modelIndex].ModelNameText();
    const auto image = ReadImage(options.input);
    if (!image) return Failed(kCheckWhat, image.error());
    // Only the check's error is tied to the input file by NamingFile; the open and read errors
    // above are passed on as they come.
    if (const Status valid = firmware::CheckFirmwareImage(model, *image); !valid)
        return Failed(kCheckWhat, NamingFile(valid.error(), options.input));
    // Goes to stdout; main flushes and checks it before returning the exit status.
    std::cout << "valid\n";
    return Done();
}

CommandResult RunFirmwareUpdate(const DeviceOptions& options, const std::string& file) {
    // The whole file is read before the watch is looked for; the job checks it against the model before sending.
    const auto image = ReadImage(file);
    if (!image) return Failed(kUpdateWhat, image.error());
    return WithWatch(options, kUpdateWhat, [&](device::DeviceLink& link) {
        // Made inside the watch callback so it covers the whole job, and dropped when the lambda
        // returns. The estimate is bytes / 1024 × 0.04 s, truncated, plus 1. For example, 512 KiB
        // gives 20.48, so 20 + 1 = 21 s.
        const WatchWriteHold hold(image->size());
        const Status written =
            RunJob([&](const jobs::JobControl& control) { return jobs::UpdateFirmware(link, *image, control); });
        if (!written) return Failed(kUpdateWhat, NamingFile(written.error(), file));
        return Done();
    });
}

}  // namespace

void AddFirmwareCommands(CLI::App& app, CliRun& run, const DeviceOptions& deviceOptions) {
    CLI::App* firmware = app.add_subcommand("firmware", "Firmware images: check one, or write one into the watch");
    firmware->require_subcommand(1);
    // Shared so that the objects CLI11 writes into outlive this function; the callback and the
    // action each keep their own copy of the pointer.
    auto options = std::make_shared<FirmwareCheckOptions>();
    CLI::App* check = firmware->add_subcommand(
        "check", "Check a firmware image's trailer and checksum for a model, as before an update");
    check->add_option("FILE", options->input, "Firmware image file")->required();
    CLI::Option* model =
        check->add_option("--model", options->model, "The watch's model name (empty: the magic trailer is expected)");
    CLI::Option* index = check
                             ->add_option("--model-index", options->modelIndex,
                                          "Row of the supported device table whose model name is used (row 0 has "
                                          "none: magic trailer)")
                             ->check(CLI::Range(std::size_t{0}, device::kSupportedDeviceCount - 1));
    // Set in both directions, so giving both options is a parse error with the usage status.
    model->excludes(index);
    index->excludes(model);
    check->footer(
        "Example:\n  zomera-cli firmware check samples/firmware-demo.bin --model-index 2\n\n"
        "Prints \"valid\" and exits 0 for a valid image; exits 1 for an invalid one, 2 on a usage error.");
    check->callback([&run, options, model, index] {
        // Giving both options is already refused by excludes, so this catches neither being given.
        // RequiredError is a CLI::ParseError, which main turns into the usage status.
        if (model->count() + index->count() != 1) throw CLI::RequiredError("one of --model NAME or --model-index N");
        // Only stored here; main calls it after parsing has finished, so the device options are
        // complete by then.
        run.action = [options] { return RunFirmwareCheck(*options); };
    });

    auto updateFile = std::make_shared<std::string>();
    CLI::App* update = firmware->add_subcommand("update", "Write a firmware image into the connected watch");
    update->add_option("FILE", *updateFile, "Firmware image file (.bin)")->required();
    update->footer(
        "Example:\n  zomera-cli --demo firmware update samples/firmware-demo.bin\n\n"
        "The image is read, then checked against the connected model before anything is sent.\n"
        "Exit status: 0 written, 1 failed (one line on stderr says why), 2 usage error.");
    // deviceOptions is taken by reference; it is main's object, which lives for the whole run.
    update->callback([&run, &deviceOptions, updateFile] {
        run.action = [&deviceOptions, updateFile] { return RunFirmwareUpdate(deviceOptions, *updateFile); };
    });
}

}  // namespace zomera::cli

// zomera-cli firmware check FILE (--model NAME | --model-index N) and firmware update FILE.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "cli/cli_command.h"
#include "cli/page_runner.h"
#include "core/device/device_identity.h"
#include "core/firmware/firmware_image.h"
#include "pages/firmware_update_operation.h"

namespace zomera::cli {
namespace {

constexpr const char* kInvalidFirmware = "ファイル読み込みに失敗しました、無効なファームウェアデータです";

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) return false;
    std::ifstream in(path, std::ios::binary);
    bytes.resize(static_cast<std::size_t>(size));
    return in && in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)) &&
           in.gcount() == static_cast<std::streamsize>(size);
}

struct FirmwareCheckOptions {
    std::string input;
    std::optional<std::string> model;
    std::optional<std::size_t> modelIndex;
};

int RunFirmwareCheck(const FirmwareCheckOptions& options) {
    const std::string model =
        options.model ? *options.model : device::SupportedDeviceTable()[*options.modelIndex].ModelNameText();
    std::vector<std::uint8_t> image;
    if (!ReadWholeFile(options.input, image)) {
        PrintDiagnostic(kInvalidFirmware);
        PrintDiagnostic("cannot read " + options.input);
        return kExitFailed;
    }
    const Status status = firmware::CheckFirmwareImage(model, image);
    if (!status) {
        PrintDiagnostic(kInvalidFirmware);
        PrintDiagnostic(options.input + ": " + status.error().detail);
        return kExitFailed;
    }
    std::cout << "valid\n";
    return kExitOk;
}

// The firmware page's version text is of no use in a terminal; `info` shows it.
class NoVersionView : public firmware::FirmwarePageView {
  public:
    void SetImages(int, int) override {}
    void SetImage(int) override {}
    void SetButtonEnabled(bool) override {}
    void SetVersionText(const std::string&) override {}
};

int RunFirmwareUpdate(const DeviceOptions& options, const std::string& file) {
    TerminalHost host;
    host.openFileAnswer = file;
    NoVersionView view;
    return WithConnectedPage(options, host, [&](app::PageContext context) {
        firmware::FirmwareUpdateOperation operation(context, view);
        operation.SetUp();
        operation.OnClick();
        host.JoinWorker();
        return ExitStatusFor(operation.Outcome());
    });
}

}  // namespace

void AddFirmwareCommands(CLI::App& app, CliRun& run, const DeviceOptions& deviceOptions) {
    CLI::App* firmware = app.add_subcommand("firmware", "Firmware images: check one, or write one into the watch");
    firmware->require_subcommand(1);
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
    model->excludes(index);
    index->excludes(model);
    check->footer(
        "Example:\n  zomera-cli firmware check samples/firmware-demo.bin --model-index 2\n\n"
        "Prints \"valid\" and exits 0 for a valid image; exits 1 for an invalid one, 2 on a usage error.");
    check->callback([&run, options, model, index] {
        if (model->count() + index->count() != 1) throw CLI::RequiredError("one of --model NAME or --model-index N");
        run.action = [options] { return RunFirmwareCheck(*options); };
    });

    auto updateFile = std::make_shared<std::string>();
    CLI::App* update = firmware->add_subcommand("update", "Write a firmware image into the connected watch");
    update->add_option("FILE", *updateFile, "Firmware image file (.bin)")->required();
    update->footer(
        "Example:\n  zomera-cli --demo firmware update samples/firmware-demo.bin\n\n"
        "The image is checked against the connected model before anything is sent.\n"
        "Exit status: 0 written (\"完了しました。\"), 1 failed, 2 usage error.");
    update->callback([&run, &deviceOptions, updateFile] {
        run.action = [&deviceOptions, updateFile] { return RunFirmwareUpdate(deviceOptions, *updateFile); };
    });
}

}  // namespace zomera::cli

// Fuzz target: the replay loader over an arbitrary log file, and a connection answered from what it loaded.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/device/device_link.h"
#include "core/device/recording_transport.h"

namespace {

// One log file per fuzzing process, rewritten for each input: the loader reads from a path.
const std::filesystem::path& LogPath() {
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("zomera-replay-fuzz-" + std::to_string(::getpid()) + ".log");
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (std::FILE* file = std::fopen(LogPath().c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    auto replay = zomera::device::ReplayTransport::Load(LogPath());
    if (!replay) return 0;
    zomera::device::DeviceLink link(**replay, std::chrono::milliseconds(1));
    if (link.Connect().ok()) {
        std::vector<std::uint8_t> block(link.PayloadSize());
        link.SetCurrentCommand(zomera::device::Command::FirmwareVersion);
        (void)link.ReadBlock(block, 0);
    }
    return 0;
}

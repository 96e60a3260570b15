// Fuzz target: the content folder loader over an arbitrary device.json beside a few small content files.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/sim/watch_content.h"

namespace {

void WriteFile(const std::filesystem::path& path, const void* data, std::size_t size) {
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
}

// One folder per fuzzing process: a.bin and plays/b.bin to name, a link leading out, and device.json per input.
const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        const auto path =
            std::filesystem::temp_directory_path() / ("zomera-content-fuzz-" + std::to_string(::getpid()));
        std::error_code error;
        std::filesystem::create_directories(path / "plays", error);
        WriteFile(path / "a.bin", "\x01\x02\x03", 3);
        WriteFile(path / "plays" / "b.bin", "\x04", 1);
        std::filesystem::create_symlink("/etc/passwd", path / "out.bin", error);
        return path;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    WriteFile(Folder() / zomera::sim::kContentFileName, data, size);
    auto content = zomera::sim::LoadWatchContent(Folder());
    if (content && content->params.size() != zomera::sim::kSwingParameterBytes) __builtin_trap();
    return 0;
}

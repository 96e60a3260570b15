// Firmware image files, read in two steps so a caller can tell an unopenable file from an unreadable one.
#include "core/firmware/firmware_file.h"

#include <fstream>
#include <new>

namespace zomera::firmware {

Result<FirmwareFile> OpenFirmwareFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return Error{ErrorKind::Io, "cannot open " + path.string()};
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > kMaxFirmwareFileBytes)
        return Error{ErrorKind::InvalidFile, "cannot get the length of " + path.string()};
    return FirmwareFile{path, size};
}

Result<std::vector<std::uint8_t>> ReadFirmwareFile(const FirmwareFile& file) {
    std::vector<std::uint8_t> image;
    std::ifstream in(file.path, std::ios::binary);
    try {
        image.resize(static_cast<std::size_t>(file.size));
    } catch (const std::bad_alloc&) {
        return Error{ErrorKind::Io, "cannot hold " + file.path.string() + " in memory"};
    }
    if (in) in.read(reinterpret_cast<char*>(image.data()), static_cast<std::streamsize>(image.size()));
    if (!in || static_cast<std::uintmax_t>(in.gcount()) != file.size)
        return Error{ErrorKind::Io, "cannot read " + file.path.string() + " whole"};
    return image;
}

}  // namespace zomera::firmware

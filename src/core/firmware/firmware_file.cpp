// Firmware image files, read in two steps so a caller can tell an unopenable file from an unreadable one.
#include "core/firmware/firmware_file.h"

#include <unistd.h>

#include "core/common/file_input.h"

namespace zomera::firmware {

Result<FirmwareFile> OpenFirmwareFile(const std::filesystem::path& path) {
    // Checked without opening: opening a FIFO would wait for a writer.
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error) return Error{ErrorKind::Io, "cannot open " + path.string() + ": " + error.message()};
    if (!std::filesystem::is_regular_file(status))
        return Error{ErrorKind::InvalidFile, path.string() + " is not a regular file"};
    const auto size = std::filesystem::file_size(path, error);
    if (error) return Error{ErrorKind::InvalidFile, "cannot get the length of " + path.string()};
    if (size > kMaxFirmwareFileBytes)
        return Error{ErrorKind::InvalidFile, path.string() + " is larger than 16 MiB, more than any watch holds"};
    if (::access(path.c_str(), R_OK) != 0) return Error{ErrorKind::Io, "cannot open " + path.string()};
    return FirmwareFile{path, size};
}

Result<std::vector<std::uint8_t>> ReadFirmwareFile(const FirmwareFile& file) {
    auto image = ReadInputFile(file.path, kMaxFirmwareFileBytes);
    if (!image) return Error{ErrorKind::Io, image.error().detail};
    if (image->size() != file.size) return Error{ErrorKind::Io, "cannot read " + file.path.string() + " whole"};
    return image;
}

}  // namespace zomera::firmware

#include "core/common/csv_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zomera {

bool CsvOutput::Write(std::string_view bytes) {
    if (!open_) return false;
    return WriteBytes(bytes);
}

void CsvOutput::Close() {
    if (!open_) return;
    open_ = false;
    Release();
}

Result<std::unique_ptr<FileCsvOutput>> FileCsvOutput::Create(const std::filesystem::path& path) {
    const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        const int error = errno;
        const ErrorKind kind = (error == EACCES || error == EPERM) ? ErrorKind::Permission : ErrorKind::Io;
        return Error{kind, "cannot create " + path.string() + ": " + std::strerror(error)};
    }
    return std::unique_ptr<FileCsvOutput>(new FileCsvOutput(descriptor));
}

FileCsvOutput::~FileCsvOutput() {
    Close();
}

bool FileCsvOutput::WriteBytes(std::string_view bytes) {
    // One write per line; the loop only finishes a write that the kernel cut short or a signal interrupted.
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (written == 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

void FileCsvOutput::Release() {
    ::close(descriptor_);
}

}  // namespace zomera

// Capped, type-checked reading of input files through one descriptor, so the checks and the read see one file.
#include "core/common/file_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace zomera {
namespace {

// Every refusal of a file's kind, size or link is InvalidFile with the path in front; open and
// read failures are Io or Permission instead.
Error Refused(const std::filesystem::path& path, const std::string& why) {
    return Error{ErrorKind::InvalidFile, path.string() + ": " + why};
}

// Owns one open descriptor and closes it when destroyed, so each early return in ReadRegularFile
// closes the file. A negative value from a failed open is never closed, and copying is deleted so
// no descriptor is closed twice.
class Descriptor {
  public:
    explicit Descriptor(int value) : value_(value) {}
    ~Descriptor() {
        if (value_ >= 0) ::close(value_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return value_; }

  private:
    int value_;
};

// Uses the largest unit that divides evenly: 8388608 gives "8 MiB", 2048 gives "2 KiB", 1536 gives
// "1536 bytes".
std::string SizeText(std::uintmax_t bytes) {
    if (bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

// Refuse fails a file over the cap; ReadHead keeps its first maxBytes.
enum class OverCap { Refuse, ReadHead };

Result<std::vector<std::uint8_t>> ReadRegularFile(const std::filesystem::path& path, std::uintmax_t maxBytes,
                                                  LinkRule links, OverCap overCap) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer; the type check below refuses it anyway.
    int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    // A link at the last component makes open fail with ELOOP, which is reported below as a
    // refusal.
    if (links == LinkRule::Refuse) flags |= O_NOFOLLOW;
    Descriptor file(::open(path.c_str(), flags));
    if (file.get() < 0) {
        // errno is kept before the message is built, since building it may change errno.
        const int error = errno;
        if (error == ELOOP && links == LinkRule::Refuse)
            return Refused(path, "is a symbolic link, which is not followed");
        return Error{error == EACCES ? ErrorKind::Permission : ErrorKind::Io,
                     "cannot open " + path.string() + ": " + std::strerror(error)};
    }
    // fstat on the open descriptor, not the path, so the type and size checked belong to the file
    // that is read.
    struct stat status {};
    if (::fstat(file.get(), &status) != 0)
        return Error{ErrorKind::Io, "cannot read " + path.string() + ": " + std::strerror(errno)};
    if (S_ISDIR(status.st_mode)) return Refused(path, "is a folder, not a file");
    if (!S_ISREG(status.st_mode)) return Refused(path, "is not a regular file");
    const auto size = static_cast<std::uintmax_t>(status.st_size);
    if (size > maxBytes && overCap == OverCap::Refuse) return Refused(path, "is larger than " + SizeText(maxBytes));
    // With ReadHead, a 10240-byte file and a cap of 4096 give a 4096-byte buffer, and nothing past
    // it is read.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min(size, maxBytes)));
    std::size_t done = 0;
    // The file may grow while it is read: never more than the size checked above is kept.
    while (done < bytes.size()) {
        const ssize_t count = ::read(file.get(), bytes.data() + done, bytes.size() - done);
        if (count < 0) {
            if (errno == EINTR) continue;
            return Error{ErrorKind::Io, "cannot read " + path.string() + ": " + std::strerror(errno)};
        }
        // Zero is end of file: a file that shrank since fstat ends early, and the resize below
        // keeps only the bytes read.
        if (count == 0) break;
        done += static_cast<std::size_t>(count);
    }
    bytes.resize(done);
    return bytes;
}

}  // namespace

Result<std::vector<std::uint8_t>> ReadInputFile(const std::filesystem::path& path, std::uintmax_t maxBytes,
                                                LinkRule links) {
    return ReadRegularFile(path, maxBytes, links, OverCap::Refuse);
}

Result<std::vector<std::uint8_t>> ReadInputHead(const std::filesystem::path& path, std::uintmax_t maxBytes) {
    return ReadRegularFile(path, maxBytes, LinkRule::Follow, OverCap::ReadHead);
}

Result<std::string> ReadInputText(const std::filesystem::path& path, std::uintmax_t maxBytes, LinkRule links) {
    auto bytes = ReadInputFile(path, maxBytes, links);
    if (!bytes) return bytes.error();
    return std::string(bytes->begin(), bytes->end());
}

// "a.csv" passes; "a/b", ".." and "" fail, so the name cannot leave its folder.
bool IsPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

bool IsRealFolder(const std::filesystem::path& folder) {
    struct stat status {};
    // lstat does not follow a link, so a link to a folder gives false.
    return ::lstat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace zomera

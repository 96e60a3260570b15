// AtomicFile: temporary file, write, flush, rename; pending temporary names kept where a signal handler finds them.
#include "core/common/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace zomera {
namespace {

// Pending temporary paths as fixed C strings: a signal handler may read them (unlink is async-signal-safe), so no
// allocation happens while a slot is published. A slot is in use while its flag is set.
constexpr std::size_t kPendingSlots = 16;
constexpr std::size_t kPendingPathBytes = 4096;
struct PendingSlot {
    std::atomic<bool> used{false};
    char path[kPendingPathBytes];
};
std::array<PendingSlot, kPendingSlots> g_pendingFiles;
std::mutex g_pendingMutex;

int Publish(const std::filesystem::path& temporary) {
    const std::string& text = temporary.native();
    if (text.size() >= kPendingPathBytes) return -1;
    std::lock_guard lock(g_pendingMutex);
    for (std::size_t i = 0; i < kPendingSlots; ++i) {
        if (g_pendingFiles[i].used.load()) continue;
        std::memcpy(g_pendingFiles[i].path, text.c_str(), text.size() + 1);
        g_pendingFiles[i].used.store(true);
        return static_cast<int>(i);
    }
    return -1;  // more files at once than slots: still atomic, only not cleaned up by a signal handler
}

void Withdraw(int slot) {
    if (slot < 0) return;
    std::lock_guard lock(g_pendingMutex);
    g_pendingFiles[static_cast<std::size_t>(slot)].used.store(false);
}

ErrorKind KindOf(int error) {
    return (error == EACCES || error == EPERM || error == EROFS) ? ErrorKind::Permission : ErrorKind::Io;
}

Error WriteError(const std::filesystem::path& target, int error) {
    return Error{KindOf(error), "cannot write " + target.string() + ": " + std::strerror(error)};
}

}  // namespace

Result<AtomicFile> AtomicFile::Create(const std::filesystem::path& requested, bool replaceLinks) {
    std::filesystem::path target = requested;
    std::error_code error;
    if (!replaceLinks && std::filesystem::is_symlink(requested, error)) {
        const auto resolved = std::filesystem::weakly_canonical(requested, error);
        if (!error) target = resolved;
    }
    // A device or a FIFO named as the output (/dev/stdout, a pipe) cannot be replaced: it is written in place.
    struct stat status {};
    const int found = replaceLinks ? ::lstat(target.c_str(), &status) : ::stat(target.c_str(), &status);
    if (found == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode) && !S_ISLNK(status.st_mode)) {
        const int descriptor = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (descriptor < 0) return Error{KindOf(errno), "cannot open " + target.string() + ": " + std::strerror(errno)};
        return AtomicFile(target, {}, descriptor, -1);
    }
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    const std::string stem = "." + target.filename().string() + ".";
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto temporary = folder / (stem + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp");
        // O_EXCL: never opens an existing file or follows a link planted under the temporary name.
        const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (descriptor >= 0) return AtomicFile(target, temporary, descriptor, Publish(temporary));
        if (errno != EEXIST)
            return Error{KindOf(errno), "cannot create " + target.string() + ": " + std::strerror(errno)};
    }
    return Error{ErrorKind::Io, "cannot create " + target.string() + ": no free temporary name"};
}

AtomicFile::AtomicFile(std::filesystem::path target, std::filesystem::path temporary, int descriptor, int slot)
    : target_(std::move(target)), temporary_(std::move(temporary)), descriptor_(descriptor), slot_(slot) {}

AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)),
      descriptor_(std::exchange(other.descriptor_, -1)),
      slot_(std::exchange(other.slot_, -1)),
      failed_(std::move(other.failed_)) {}

AtomicFile::~AtomicFile() {
    Discard();
}

bool AtomicFile::Write(std::span<const std::uint8_t> bytes) {
    if (failed_) return false;
    if (descriptor_ < 0) {
        failed_ = Error{ErrorKind::Io, "cannot write " + target_.string() + ": already closed"};
        return false;
    }
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            failed_ = WriteError(target_, written < 0 ? errno : ENOSPC);
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

bool AtomicFile::Write(std::string_view text) {
    return Write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

Status AtomicFile::Commit() {
    if (failed_) {
        Error error = *failed_;
        Discard();
        return error;
    }
    if (descriptor_ < 0) return Error{ErrorKind::Io, "cannot write " + target_.string() + ": already closed"};
    // fsync before rename: after a crash the name points at the whole new file or at the old one.
    if (::fsync(descriptor_) != 0 && errno != EINVAL && errno != EROFS) {
        const int error = errno;
        Discard();
        return WriteError(target_, error);
    }
    const int closed = ::close(std::exchange(descriptor_, -1));
    if (closed != 0) {
        const int error = errno;
        Discard();
        return WriteError(target_, error);
    }
    if (temporary_.empty()) return {};  // written in place
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        const int error = errno;
        Discard();
        return WriteError(target_, error);
    }
    Withdraw(std::exchange(slot_, -1));
    temporary_.clear();
    return {};
}

void AtomicFile::Discard() {
    if (descriptor_ >= 0) ::close(std::exchange(descriptor_, -1));
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
    Withdraw(std::exchange(slot_, -1));
}

Status WriteFileAtomically(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                           bool replaceLinks) {
    auto file = AtomicFile::Create(target, replaceLinks);
    if (!file) return file.error();
    file->Write(bytes);
    return file->Commit();
}

void RemovePendingFiles() noexcept {
    for (auto& slot : g_pendingFiles)
        if (slot.used.load()) ::unlink(slot.path);
}

}  // namespace zomera

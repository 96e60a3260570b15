// The per-user device lock: its folder, the lock file's name, and the holder's record inside it.
#include "core/device/device_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>
#include <utility>

#include "core/common/user_folders.h"

namespace zomera::device {
namespace {

// How often a lock file may be removed between opening and locking it before Acquire gives up: each time means a
// holder let go just then, so a second time is already rare.
constexpr int kReopenLimit = 8;
// Room for "PID NAME\n" with a name the kernel or the user chose; a longer record is not ours.
constexpr std::size_t kRecordLimit = 128;
// Below NAME_MAX (255) with room for the suffix; a longer escaped key is hashed instead.
constexpr std::size_t kEscapedNameLimit = 200;
constexpr std::string_view kLockSuffix = ".lock";
// Device lock files are named from paths, which all start with "/" (escaped "_2F"), so this name is nobody's.
// The standing claim's file keeps the name it has always had, after the one program that holds it (the window), so
// every version's look finds it.
constexpr const char* kStandingClaimFile = "window.lock";
// A look at the claim lasts microseconds; a holder starting just then tries again for up to 100 ms.
constexpr int kClaimAttempts = 100;
constexpr std::chrono::milliseconds kClaimRetry{1};

std::string ErrnoText(int error) {
    return std::strerror(error);
}

// Refuses a folder another user could plant or swap lock files in: the lock would then mean nothing.
Status CheckFolder(const std::filesystem::path& folder) {
    // The folders above it (~/.cache/zomera) as any program makes them; the lock folder itself private.
    std::error_code ignored;
    std::filesystem::create_directories(folder.parent_path(), ignored);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return SystemError("cannot make the lock folder " + folder.string(), errno);
    struct stat status {};
    if (::lstat(folder.c_str(), &status) != 0)
        return SystemError("cannot examine the lock folder " + folder.string(), errno);
    const std::string refused = "refusing the lock folder " + folder.string() + ": ";
    if (!S_ISDIR(status.st_mode)) return Error{ErrorKind::Permission, refused + "not a directory"};
    if (status.st_uid != ::geteuid()) return Error{ErrorKind::Permission, refused + "owned by another user"};
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return Error{ErrorKind::Permission, refused + "writable by others"};
    return {};
}

// "PID NAME\n". The record only names the holder to whoever is refused; a holder that cannot write it still holds
// the lock, and is then "another program".
void WriteHolderRecord(int descriptor) {
    const std::string record = std::to_string(::getpid()) + " " + program_invocation_short_name + "\n";
    if (::ftruncate(descriptor, 0) != 0) return;
    const ssize_t written = ::pwrite(descriptor, record.data(), record.size(), 0);
    static_cast<void>(written);
}

// Whether the locked file is still the one the lock file's name leads to, and not one its holder removed while
// this process was opening it.
bool IsStillNamed(int descriptor, const std::filesystem::path& file) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(descriptor, &opened) == 0 && ::lstat(file.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

// "the watch is in use by zomera (process 1234)" from the holder's record; the record is another process's
// writing, so anything but digits, a space and a printable name is not shown.
std::string HolderText(int descriptor) {
    static const std::string kUnknown = "the watch is in use by another program";
    char buffer[kRecordLimit];
    const ssize_t count = ::pread(descriptor, buffer, sizeof buffer, 0);
    if (count <= 0) return kUnknown;
    std::string_view record(buffer, static_cast<std::size_t>(count));
    const auto lineEnd = record.find('\n');
    if (lineEnd == std::string_view::npos) return kUnknown;
    record = record.substr(0, lineEnd);
    long pid = 0;
    const auto [rest, failure] = std::from_chars(record.data(), record.data() + record.size(), pid);
    if (failure != std::errc{} || pid <= 0 || rest == record.data() + record.size() || *rest != ' ') return kUnknown;
    const std::string_view name = record.substr(static_cast<std::size_t>(rest - record.data()) + 1);
    if (name.empty()) return kUnknown;
    for (const char c : name)
        if (c <= ' ' || c > '~') return kUnknown;
    return "the watch is in use by " + std::string(name) + " (process " + std::to_string(pid) + ")";
}

bool KeptInName(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

// FNV-1a, 64 bits: stable across builds and processes, which std::hash does not promise.
std::uint64_t Fnv1a64(std::string_view text) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

std::string Hex(std::uint64_t value, int digits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4) text[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
    return text;
}

}  // namespace

std::filesystem::path DeviceLockFolder(const std::filesystem::path& loginRuntimeRoot) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // A relative value is no runtime folder (the base directory rules ignore it), and would depend on the cwd.
    if (runtime && runtime[0] == '/') return std::filesystem::path(runtime) / "zomera";
    // A shell without the variable (su, sudo -u, cron) while the user is logged in: the folder the desktop session
    // uses, so the window and that shell's commands see each other's locks.
    const std::filesystem::path login = loginRuntimeRoot / std::to_string(::geteuid());
    struct stat info {};
    if (::lstat(login.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid())
        return login / "zomera";
    // Without one (cron, su), a folder of the user's own: a name in /tmp that another user could make first
    // would keep this user from every watch. /tmp only for an account without a home folder.
    if (const auto cache = UserFolder("XDG_CACHE_HOME", ".cache"); !cache.empty()) return cache / "zomera" / "locks";
    return std::filesystem::path("/tmp") / ("zomera-" + std::to_string(::geteuid()));
}

std::string DeviceLockFileName(const std::string& key) {
    std::string name;
    for (const char c : key) {
        const auto byte = static_cast<unsigned char>(c);
        name += KeptInName(byte) ? std::string(1, c) : "_" + Hex(byte, 2);
    }
    if (name.size() > kEscapedNameLimit) name = "hash-" + Hex(Fnv1a64(key), 16);
    return name + std::string(kLockSuffix);
}

Result<DeviceLock> DeviceLock::TakeStandingClaim(const std::filesystem::path& folder) {
    Status safe = CheckFolder(folder);
    if (!safe) return safe.error();
    const std::filesystem::path file = folder / kStandingClaimFile;
    const int descriptor = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
    if (descriptor < 0) return SystemError("cannot open the lock file " + file.string(), errno);
    DeviceLock claim(descriptor, {});  // never removed: syncs look at this file
    for (int attempt = 0; attempt < kClaimAttempts; ++attempt) {
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
            WriteHolderRecord(descriptor);
            return claim;
        }
        if (errno != EWOULDBLOCK && errno != EINTR)
            return Error{ErrorKind::Io, "cannot lock " + file.string() + ": " + ErrnoText(errno)};
        std::this_thread::sleep_for(kClaimRetry);
    }
    return Error{ErrorKind::Busy, HolderText(descriptor)};
}

Status DeviceLock::CheckNoStandingClaim(const std::filesystem::path& folder) {
    // A folder that is not safe holds no claim worth the name; the device lock says what is wrong with it.
    if (!CheckFolder(folder)) return {};
    const std::filesystem::path file = folder / kStandingClaimFile;
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
    if (descriptor < 0) return {};  // no holder has run here
    int locked;
    do {
        locked = ::flock(descriptor, LOCK_SH | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    const bool claimed = locked != 0 && errno == EWOULDBLOCK;
    const std::string holder = claimed ? HolderText(descriptor) : std::string();
    ::close(descriptor);  // drops the shared lock, if taken
    if (claimed) return Error{ErrorKind::Busy, holder};
    return {};
}

Result<DeviceLock> DeviceLock::Acquire(const std::string& key) {
    return Acquire(key, DeviceLockFolder());
}

Result<DeviceLock> DeviceLock::Acquire(const std::string& key, const std::filesystem::path& folder) {
    Status safe = CheckFolder(folder);
    if (!safe) return safe.error();
    const std::filesystem::path file = folder / DeviceLockFileName(key);
    // A holder removes its file as it lets go; whoever locked the removed file meanwhile opens the new one.
    for (int attempt = 0; attempt < kReopenLimit; ++attempt) {
        const int descriptor = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
        if (descriptor < 0) return SystemError("cannot open the lock file " + file.string(), errno);
        DeviceLock lock(descriptor, {});  // named only once locked: a refused process never removes the file
        int locked;
        do {
            locked = ::flock(descriptor, LOCK_EX | LOCK_NB);
        } while (locked != 0 && errno == EINTR);
        if (locked != 0) {
            if (errno == EWOULDBLOCK) return Error{ErrorKind::Busy, HolderText(descriptor)};
            return Error{ErrorKind::Io, "cannot lock " + file.string() + ": " + ErrnoText(errno)};
        }
        if (!IsStillNamed(descriptor, file)) continue;
        lock.file_ = file;
        WriteHolderRecord(descriptor);
        return lock;
    }
    return Error{ErrorKind::Io, "cannot lock " + file.string() + ": it is replaced as often as it is opened"};
}

DeviceLock::DeviceLock(DeviceLock&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), file_(std::move(other.file_)) {
    other.file_.clear();
}

DeviceLock& DeviceLock::operator=(DeviceLock&& other) noexcept {
    if (this != &other) {
        Release();
        descriptor_ = std::exchange(other.descriptor_, -1);
        file_ = std::move(other.file_);
        other.file_.clear();
    }
    return *this;
}

DeviceLock::~DeviceLock() {
    Release();
}

void DeviceLock::Release() {
    if (descriptor_ < 0) return;
    // Removed while still locked, so nobody takes the lock on a file that is about to lose its name; closing the
    // last descriptor of the open file description then drops the flock.
    if (!file_.empty()) ::unlink(file_.c_str());
    ::close(std::exchange(descriptor_, -1));
}

}  // namespace zomera::device

// The library lock: flock, released by the kernel when the process ends, so a crash never leaves it held.
#include "core/rounds/library_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace zomera::rounds {
namespace {

// Name of the lock file, created inside the library root next to the round folders.
constexpr const char* kLockFile = ".lock";

}  // namespace

Result<LibraryLock> LibraryLock::Acquire(const std::filesystem::path& root) {
    // An empty root would make the lock file relative to the working folder, so it is refused
    // before anything is created.
    if (root.empty())
        return Error{ErrorKind::Io,
                     "no folder for the round library: HOME and XDG_DATA_HOME are unset and the account has no "
                     "home folder"};
    std::error_code error;
    // Creates the root first, so the lock can be taken even before the library holds its first
    // round.
    std::filesystem::create_directories(root, error);
    if (error) return Error{ErrorKind::Io, "cannot create " + root.string() + ": " + error.message()};
    const std::filesystem::path path = root / kLockFile;
    // O_CREAT makes the lock file on first use, O_NOFOLLOW refuses a symbolic link in its place,
    // and O_CLOEXEC keeps the descriptor out of child processes.
    const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0) {
        const int code = errno;
        // Only EACCES is reported as a permission problem; every other open failure counts as Io.
        return Error{code == EACCES ? ErrorKind::Permission : ErrorKind::Io,
                     "cannot open " + path.string() + ": " + std::strerror(code)};
    }
    int locked = 0;
    // Blocks until no other process holds the lock, and retries when a signal interrupts the wait.
    do locked = ::flock(descriptor, LOCK_EX);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        // errno is saved before close, which could overwrite it.
        const int code = errno;
        ::close(descriptor);
        return Error{ErrorKind::Io, "cannot lock " + path.string() + ": " + std::strerror(code)};
    }
    // The lock now owns the descriptor; the destructor closes it, and closing it releases the
    // flock.
    return LibraryLock(descriptor);
}

LibraryLock::~LibraryLock() {
    // A moved-from lock holds -1 and closes nothing.
    if (descriptor_ >= 0) ::close(descriptor_);
}

}  // namespace zomera::rounds

// The file lock: flock on a file of its own, which stays in place between holders.
#include "core/common/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace zomera {

Result<FileLock> FileLock::Acquire(const std::filesystem::path& file) {
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error) return Error{ErrorKind::Io, "cannot create " + file.parent_path().string() + ": " + error.message()};
    // O_CREAT without O_EXCL reuses the file a previous holder left; O_NOFOLLOW refuses a link at
    // its path.
    const int descriptor = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0) return SystemError("cannot open " + file.string(), errno);
    int locked = 0;
    // Blocks until the lock is free; a signal interrupting the wait retries it.
    do locked = ::flock(descriptor, LOCK_EX);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        // errno is kept before close, which may change it.
        const int code = errno;
        ::close(descriptor);
        return Error{ErrorKind::Io, "cannot lock " + file.string() + ": " + std::strerror(code)};
    }
    return FileLock(descriptor);
}

FileLock::~FileLock() {
    // Closing the descriptor releases the lock; a moved-from lock holds -1 and closes nothing.
    if (descriptor_ >= 0) ::close(descriptor_);
}

}  // namespace zomera

// Folder renames that keep what stands at the target.
#include "core/common/folder_rename.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace zomera {
Result<bool> RenameFolderNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    const int code = errno;
    // ENOTEMPTY is taken like EEXIST: a folder already stands at the target.
    if (code == EEXIST || code == ENOTEMPTY) return false;
    // The file system or kernel does not support the flag, so the two-step path runs.
    if (code == EINVAL || code == ENOSYS) return RenameIntoNewEmptyFolder(from, to);
    return SystemError("cannot rename " + from.string() + " to " + to.string(), code);
}

Result<bool> RenameIntoNewEmptyFolder(const std::filesystem::path& from, const std::filesystem::path& to) {
    // mkdir fails with EEXIST when anything stands at `to`, so checking and claiming the target
    // are one step.
    if (::mkdir(to.c_str(), 0700) != 0) {
        const int code = errno;
        if (code == EEXIST) return false;
        return SystemError("cannot rename " + from.string() + " to " + to.string(), code);
    }
    if (::rename(from.c_str(), to.c_str()) != 0) {
        const int code = errno;
        ::rmdir(to.c_str());
        return SystemError("cannot rename " + from.string() + " to " + to.string(), code);
    }
    return true;
}

}  // namespace zomera

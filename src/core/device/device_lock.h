// DeviceLock: one process per user talks to a watch at a time; a lock file per device, held with flock.
#pragma once

#include <filesystem>
#include <string>
#include <utility>

#include "core/common/result.h"

namespace zomera::device {

// Held for as long as the process is connected to the watch the key names (a hidraw path, a simulated watch's
// folder). The lock lives on an open file description, so the kernel drops it when the process ends, however it
// ends: a crashed holder never blocks anyone (its file stays, for the next holder to lock and remove). It is never
// waited on, so it adds no lock order.
class DeviceLock {
  public:
    // Takes the lock for `key` in DeviceLockFolder() without waiting. Busy, naming the holder, when another open
    // file description holds it (another process, or another lock in this one); Permission or Io when the lock
    // folder is unsafe or cannot be made.
    static Result<DeviceLock> Acquire(const std::string& key);
    // The same in `folder`, made 0700 when missing and refused unless it is a directory of this user that no one
    // else may write to.
    static Result<DeviceLock> Acquire(const std::string& key, const std::filesystem::path& folder);

    // A standing claim on this user's watches, for a program that runs for long and takes a watch within a second
    // of its plugging in; whether and when to hold one is that program's choice. A program that would take a watch
    // only for a while (a sync) looks first and leaves the watch to the holder. An exclusive lock on the claim file
    // in `folder`, a file that stays in place; a look holds it shared for an instant, which is waited out (a tenth
    // of a second at most, then Busy).
    static Result<DeviceLock> TakeStandingClaim(const std::filesystem::path& folder);
    // Busy, naming the holder, when a standing claim is held in `folder`; nothing otherwise. Only looks: the claim
    // file is held shared for an instant and left in place.
    static Status CheckNoStandingClaim(const std::filesystem::path& folder);

    DeviceLock(DeviceLock&& other) noexcept;
    DeviceLock& operator=(DeviceLock&& other) noexcept;
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;
    ~DeviceLock();

  private:
    DeviceLock(int descriptor, std::filesystem::path file) : descriptor_(descriptor), file_(std::move(file)) {}
    void Release();

    int descriptor_ = -1;
    std::filesystem::path file_;  // removed on release; empty when the name is not ours to remove
};

// $XDG_RUNTIME_DIR/zomera; without that variable the user's login runtime folder (/run/user/UID/zomera) when
// it exists, else $XDG_CACHE_HOME/zomera/locks (~/.cache/…), and /tmp/zomera-UID for an account without a home
// folder. `loginRuntimeRoot` is /run/user but for tests.
std::filesystem::path DeviceLockFolder(const std::filesystem::path& loginRuntimeRoot = "/run/user");

// The lock file's name for `key`: bytes outside [A-Za-z0-9.-] escaped as _XX, so two keys never share a name; a
// key too long for a file name by a hash of it.
std::string DeviceLockFileName(const std::string& key);

}  // namespace zomera::device

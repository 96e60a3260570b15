/*
 * Checks DeviceLock, which lets one holder at a time claim a watch key through lock files in a
 * folder, together with the helpers that name those files and choose the folder. A forked
 * LockHolderProcess holds a lock from another process, so a refusal can be seen to name that
 * process and the lock to come free when it exits or is killed. Other tests cover a second lock
 * within this process, the standing claim that a look leaves in place, the folder's ownership and
 * permission checks, escaping keys into file names, hashing long keys, and choosing the folder
 * from environment variables.
 */
#include "core/device/device_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace zomera::device {
namespace {

namespace fs = std::filesystem;

// This is the Busy detail expected for a holder: this program's short name and the given process
// id.
std::string InUseBy(pid_t pid) {
    return "the watch is in use by " + std::string(program_invocation_short_name) + " (process " + std::to_string(pid) +
           ")";
}

// A forked child that takes the lock, says so through a pipe, and holds it until the parent closes the other
// pipe (the child then exits) or kills it.
class LockHolderProcess {
  public:
    LockHolderProcess(const std::string& key, const fs::path& folder) {
        int ready[2], release[2];
        // If a pipe cannot be made, pid_ stays -1 and Locked() reports false, so the test's
        // assertion fails instead of the test hanging.
        if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            // In the child, _exit skips destructors, so this lock is let go only when the process
            // ends.
            auto lock = DeviceLock::Acquire(key, folder);
            const char said = lock ? 'L' : 'F';
            char ignored;
            // Held until the parent closes its end: the read returns then, whatever it read.
            if (::write(ready[1], &said, 1) == 1 && lock && ::read(release[0], &ignored, 1) >= 0) ::_exit(0);
            ::_exit(lock ? 0 : 1);
        }
        ::close(ready[1]);
        ::close(release[0]);
        releaseFd_ = release[1];
        char said = 0;
        // The read blocks until the child has tried for the lock. If the child dies first, it sees
        // end of file and Locked stays false.
        locked_ = ::read(ready[0], &said, 1) == 1 && said == 'L';
        ::close(ready[0]);
    }
    // Killing on destruction ends a holder left running by a failed assertion. After End, pid_ is
    // -1 and this does nothing.
    ~LockHolderProcess() { End(SIGKILL); }

    pid_t Pid() const { return pid_; }
    bool Locked() const { return locked_; }

    // Ends the holder by closing its pipe (signal 0) or by `signal`, and waits for it.
    void End(int signal) {
        // Closing the release pipe comes first: with signal 0 it is what makes the child's read
        // return and the child exit.
        if (releaseFd_ >= 0) ::close(std::exchange(releaseFd_, -1));
        if (pid_ <= 0) return;
        if (signal != 0) ::kill(pid_, signal);
        int status;
        // waitpid is retried when a signal interrupts it, so the child is reaped before the lock
        // is tried again.
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
    }

  private:
    pid_t pid_ = -1;
    int releaseFd_ = -1;
    bool locked_ = false;
};

TEST(DeviceLock, AnotherProcessHoldingTheWatchIsNamedAndTheLockIsFreeOnceItEnds) {
    struct Row {
        const char* name;
        int signal;
    };
    // The rows differ only in how the holder ends: by exiting on its own, or by SIGKILL with no
    // chance to clean up.
    for (const Row row : {Row{"holder exits", 0}, Row{"holder killed", SIGKILL}}) {
        SCOPED_TRACE(row.name);
        test::TempDir dir;
        LockHolderProcess holder("/dev/hidraw3", dir / "locks");
        ASSERT_TRUE(holder.Locked());
        const auto refused = DeviceLock::Acquire("/dev/hidraw3", dir / "locks");
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().kind, ErrorKind::Busy);
        EXPECT_EQ(refused.error().detail, InUseBy(holder.Pid()));
        holder.End(row.signal);
        // Either way, the lock can be taken at once after the holder is reaped.
        EXPECT_TRUE(DeviceLock::Acquire("/dev/hidraw3", dir / "locks").ok());
    }
}

TEST(DeviceLock, ASecondLockInThisProcessIsRefusedUntilTheFirstGoes) {
    test::TempDir dir;
    // The lock is wrapped in optional so that reset can drop it partway through the test.
    auto first = std::optional(DeviceLock::Acquire("/dev/hidraw0", dir.path()));
    ASSERT_TRUE(first->ok());
    const auto second = DeviceLock::Acquire("/dev/hidraw0", dir.path());
    ASSERT_FALSE(second.ok());
    EXPECT_EQ(second.error().kind, ErrorKind::Busy);
    EXPECT_EQ(second.error().detail, InUseBy(::getpid()));
    EXPECT_TRUE(DeviceLock::Acquire("/dev/hidraw1", dir.path()).ok()) << "another watch is not held";
    // This shows the refused attempt above left the first lock held.
    EXPECT_FALSE(DeviceLock::Acquire("/dev/hidraw0", dir.path()).ok()) << "a refused process left the lock alone";
    first.reset();
    EXPECT_TRUE(DeviceLock::Acquire("/dev/hidraw0", dir.path()).ok());
    // Once every holder is gone, the folder holds no lock files.
    EXPECT_TRUE(fs::is_empty(dir.path())) << "each holder removes its lock file as it lets go";
}

// A standing claim (the window's): a look names its holder while it runs and takes nothing away; the file stays
// for the next look, and a look in progress (a shared lock) only delays the holder, then refuses it by name.
TEST(DeviceLock, AStandingClaimIsSeenByALookThatLeavesItInPlace) {
    test::TempDir dir;
    EXPECT_TRUE(DeviceLock::CheckNoStandingClaim(dir.path()).ok()) << "no window has run";
    {
        auto claim = DeviceLock::TakeStandingClaim(dir.path());
        ASSERT_TRUE(claim.ok()) << claim.error().detail;
        const Status look = DeviceLock::CheckNoStandingClaim(dir.path());
        ASSERT_FALSE(look.ok());
        EXPECT_EQ(look.error().kind, ErrorKind::Busy);
        EXPECT_EQ(look.error().detail, InUseBy(::getpid()));
        EXPECT_FALSE(DeviceLock::CheckNoStandingClaim(dir.path()).ok()) << "a look took the claim away";
    }
    EXPECT_TRUE(DeviceLock::CheckNoStandingClaim(dir.path()).ok()) << "the claim outlived the window";
    EXPECT_TRUE(std::filesystem::exists(dir / "window.lock"));
    // A shared flock on window.lock stands for a look in progress.
    const int looking = ::open((dir / "window.lock").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(looking, 0);
    ASSERT_EQ(::flock(looking, LOCK_SH), 0);
    // The look's descriptor is closed only after this returns, so TakeStandingClaim runs the whole
    // time against the shared lock.
    const auto delayed = DeviceLock::TakeStandingClaim(dir.path());
    ::close(looking);
    ASSERT_FALSE(delayed.ok());
    EXPECT_EQ(delayed.error().kind, ErrorKind::Busy);
    // With the look's descriptor closed, the claim can be taken again.
    EXPECT_TRUE(DeviceLock::TakeStandingClaim(dir.path()).ok());
}

TEST(DeviceLock, AMissingFolderIsMadeForThisUserAlone) {
    test::TempDir dir;
    ASSERT_TRUE(DeviceLock::Acquire("/dev/hidraw0", dir / "zomera").ok());
    struct stat made {};
    ASSERT_EQ(::stat((dir / "zomera").c_str(), &made), 0);
    // Only the permission bits are compared: the folder is made with mode 0700.
    EXPECT_EQ(made.st_mode & 0777, 0700u);
}

TEST(DeviceLock, RefusesAFolderSomeoneElseCouldWriteIn) {
    struct Row {
        const char* name;
        const char* says;
        bool needsRoot;  // only root can give a folder away
        void (*make)(const fs::path& folder, const fs::path& elsewhere);
    };
    // Each row makes the lock folder in a way the lock must refuse, with Permission and a detail
    // containing says.
    const Row rows[] = {
        {"a regular file", "not a directory", false,
         [](const fs::path& folder, const fs::path&) { test::WriteFileBytes(folder, {}); }},
        {"a symbolic link to a folder", "not a directory", false,
         [](const fs::path& folder, const fs::path& elsewhere) { fs::create_directory_symlink(elsewhere, folder); }},
        {"writable by others", "writable by others", false,
         [](const fs::path& folder, const fs::path&) { ::mkdir(folder.c_str(), 0700), ::chmod(folder.c_str(), 0777); }},
        {"writable by the group", "writable by others", false,
         [](const fs::path& folder, const fs::path&) { ::mkdir(folder.c_str(), 0700), ::chmod(folder.c_str(), 0770); }},
        {"owned by another user", "owned by another user", true,
         [](const fs::path& folder, const fs::path&) {
             ::mkdir(folder.c_str(), 0700);
             if (::chown(folder.c_str(), 65534, 65534) != 0) ::rmdir(folder.c_str());
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The ownership row runs only as root, because only root can chown a folder to another
        // user.
        if (row.needsRoot && ::geteuid() != 0) continue;
        test::TempDir dir;
        fs::create_directory(dir / "elsewhere");
        row.make(dir / "locks", dir / "elsewhere");
        const auto refused = DeviceLock::Acquire("/dev/hidraw0", dir / "locks");
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().kind, ErrorKind::Permission);
        EXPECT_NE(refused.error().detail.find(row.says), std::string::npos) << refused.error().detail;
        // For the symlink row, an empty target shows the link was not followed.
        EXPECT_TRUE(fs::is_empty(dir / "elsewhere")) << "no lock file was made behind the link";
    }
}

TEST(DeviceLockFileName, EscapesEveryByteThatCouldMakeTwoKeysOne) {
    struct Row {
        const char* name;
        std::string key;
        std::string file;
    };
    // Each escape is an underscore and two uppercase hex digits, and the underscore is escaped
    // too. So "a_2Fb" becomes "a_5F2Fb.lock" and cannot clash with "a/b", which becomes
    // "a_2Fb.lock".
    const Row rows[] = {
        {"slashes", "/dev/hidraw3", "_2Fdev_2Fhidraw3.lock"},
        {"an underscore, so a key never reads as another's escape", "a_2Fb", "a_5F2Fb.lock"},
        {"bytes past ASCII, one by one", "/\xC3\xA9", "_2F_C3_A9.lock"},
        {"dots and dashes kept", "../x-y", ".._2Fx-y.lock"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DeviceLockFileName(row.key), row.file);
    }
}

TEST(DeviceLockFileName, NamesALongKeyByAHashThatFitsAFileName) {
    // These are two 300-byte keys that differ only in the last byte, longer than the 255-byte name
    // limit checked below.
    const std::string longKey(300, 'a'), otherLongKey = std::string(299, 'a') + 'b';
    const std::string name = DeviceLockFileName(longKey);
    EXPECT_LE(name.size(), 255u);
    EXPECT_EQ(name.rfind("hash-", 0), 0u) << name;
    EXPECT_NE(name, DeviceLockFileName(otherLongKey));
    test::TempDir dir;
    // The hashed name also works as a real lock file.
    EXPECT_TRUE(DeviceLock::Acquire(longKey, dir.path()).ok());
}

TEST(DeviceLockFolder, UsesTheRuntimeFolderOrAFolderOfTheUsersOwn) {
    const char* const variables[] = {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "HOME"};
    // The real values are saved so they can be restored after the rows.
    std::vector<std::optional<std::string>> saved;
    for (const char* variable : variables) {
        const char* value = std::getenv(variable);
        saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
    test::TempDir loginRoot;  // stands for /run/user
    // The login runtime folder is looked for under loginRoot, named by the effective user id.
    const fs::path login = loginRoot / std::to_string(::geteuid());
    struct Row {
        const char* name;
        const char* runtime;  // nullptr: unset
        const char* cache;    // nullptr: unset
        bool loggedIn;        // the login runtime folder exists
        fs::path folder;
    };
    // Never a name in /tmp another user could make first, while the user has a home folder.
    const Row rows[] = {
        {"runtime folder", "/run/user/1000", "/c", true, "/run/user/1000/zomera"},
        {"no runtime folder, logged in: the login runtime folder", nullptr, "/c", true, login / "zomera"},
        {"no runtime folder, not logged in: the cache folder", nullptr, "/c", false, "/c/zomera/locks"},
        {"a relative runtime folder is none", "run", nullptr, false, "/home/u/.cache/zomera/locks"}};
    ::setenv("HOME", "/home/u", 1);
    // HOME is set once before the rows. With a relative runtime folder and no cache folder, the
    // result falls back to HOME/.cache/zomera/locks.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (const auto& [variable, value] :
             {std::pair{"XDG_RUNTIME_DIR", row.runtime}, {"XDG_CACHE_HOME", row.cache}}) {
            // A nullptr in a row unsets the variable, so no row inherits the previous row's
            // setting.
            if (value)
                ::setenv(variable, value, 1);
            else
                ::unsetenv(variable);
        }
        // Whether the login folder exists decides between the login runtime folder and the cache
        // folder.
        if (row.loggedIn)
            fs::create_directory(login);
        else
            fs::remove(login);
        EXPECT_EQ(DeviceLockFolder(loginRoot.path()), row.folder);
    }
    // The loop above uses only EXPECT, so a failing row still reaches this restore of the saved
    // environment.
    for (std::size_t i = 0; i < saved.size(); ++i) {
        if (saved[i])
            ::setenv(variables[i], saved[i]->c_str(), 1);
        else
            ::unsetenv(variables[i]);
    }
}

}  // namespace
}  // namespace zomera::device

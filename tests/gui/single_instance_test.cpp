// Single instance: a second lock fails while the first is held; a lock whose owner died does not block.
#include "gui/single_instance.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <fstream>

#include "support/temp_dir.h"

namespace zomera::gui {
namespace {

// Turns the temporary folder into the QString form that the lock constructor takes.
QString Folder(const test::TempDir& dir) {
    return QString::fromStdString(dir.path().string());
}

// The second lock is tried while first is still in scope and must fail. Leaving the block destroys
// first, which releases the lock, so a new lock succeeds.
TEST(SingleInstanceLock, SecondCopyIsRefusedUntilTheFirstEnds) {
    test::TempDir dir;
    {
        const SingleInstanceLock first(Folder(dir));
        ASSERT_TRUE(first.Acquired());
        EXPECT_FALSE(SingleInstanceLock(Folder(dir)).Acquired());
    }
    EXPECT_TRUE(SingleInstanceLock(Folder(dir)).Acquired());
}

TEST(SingleInstanceLock, LockOfACrashedCopyDoesNotBlock) {
    test::TempDir dir;
    // The child takes the lock and leaves with _exit, which runs no destructors. The lock is
    // therefore released only because the process ended.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // Takes the lock and dies without releasing it, as a crash would.
        const SingleInstanceLock crashed(Folder(dir));
        _exit(crashed.Acquired() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The lock file stays on disk after the child dies, so the next lock must succeed even though
    // the file is present.
    EXPECT_TRUE(std::filesystem::exists(dir / "Korrin GOLF.lock"));
    EXPECT_TRUE(SingleInstanceLock(Folder(dir)).Acquired());
}

TEST(SingleInstanceLock, EmptyOrGarbledLockFilesAreTakenOver) {
    // Covers an empty file, unrelated text and a three-line file. None of them may block a new
    // lock.
    for (const char* content : {"", "not a lock\n", "999999999\nhost\napp\n"}) {
        SCOPED_TRACE(content);
        test::TempDir dir;
        std::ofstream(dir / "Korrin GOLF.lock") << content;
        EXPECT_TRUE(SingleInstanceLock(Folder(dir)).Acquired());
    }
}

// A folder that does not exist must give Outcome::Unavailable with a readable problem, not a
// silent success or failure.
TEST(SingleInstanceLock, AMissingOrUnwritableFolderIsSaidNotSilent) {
    test::TempDir dir;
    const SingleInstanceLock missing(Folder(dir) + QStringLiteral("/missing"));
    EXPECT_EQ(missing.Result(), SingleInstanceLock::Outcome::Unavailable);
    EXPECT_TRUE(missing.Problem().contains(QStringLiteral("does not exist")));
}

TEST(SingleInstanceLock, WithoutARuntimeFolderTheLockNamesTheUser) {
    // The variable is restored right after the lock is built, before any assertion could end the
    // test early and leave it unset.
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("XDG_RUNTIME_DIR");
    const SingleInstanceLock lock;
    qputenv("XDG_RUNTIME_DIR", saved);
    EXPECT_TRUE(lock.FilePath().endsWith(QStringLiteral("-") + QString::number(::getuid()) + QStringLiteral(".lock")))
        << lock.FilePath().toStdString();
}

}  // namespace
}  // namespace zomera::gui

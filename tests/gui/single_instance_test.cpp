// Single instance: a second lock fails while the first is held; a lock whose owner died does not block.
#include "gui/single_instance.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "support/temp_dir.h"

namespace zomera::gui {
namespace {

QString Folder(const test::TempDir& dir) {
    return QString::fromStdString(dir.path().string());
}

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
    EXPECT_TRUE(std::filesystem::exists(dir / "Korrin GOLF.lock"));
    EXPECT_TRUE(SingleInstanceLock(Folder(dir)).Acquired());
}

}  // namespace
}  // namespace zomera::gui

// Single-instance lock on a lock file named after the tool's instance name.
#include "gui/single_instance.h"

#include <QDir>

namespace zomera::gui {

namespace {

QString DefaultDirectory() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

}  // namespace

SingleInstanceLock::SingleInstanceLock(const QString& directory) {
    const QString folder = directory.isEmpty() ? DefaultDirectory() : directory;
    lock_ = std::make_unique<QLockFile>(QDir(folder).filePath(QString::fromLatin1(kName) + QStringLiteral(".lock")));
    // Staleness by the owner's process only: a running first copy never loses the lock however long it runs.
    lock_->setStaleLockTime(0);
    acquired_ = lock_->tryLock(0);
}

}  // namespace zomera::gui

// Single-instance lock on a per-user lock file named after the tool's instance name.
#include "gui/single_instance.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include <QDir>
#include <QFileInfo>

namespace zomera::gui {

namespace {

// The runtime directory is the user's own; the shared temporary directory gets the user id in the file name.
QString DefaultLockPath() {
    const QString name = QString::fromLatin1(SingleInstanceLock::kName);
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) return QDir(runtime).filePath(name + QStringLiteral(".lock"));
    return QDir(QDir::tempPath())
        .filePath(name + QStringLiteral("-") + QString::number(::getuid()) + QStringLiteral(".lock"));
}

}  // namespace

SingleInstanceLock::SingleInstanceLock(const QString& directory) {
    path_ = directory.isEmpty() ? DefaultLockPath()
                                : QDir(directory).filePath(QString::fromLatin1(kName) + QStringLiteral(".lock"));
    lock_ = std::make_unique<QLockFile>(path_);
    // Staleness by the owner's process only: a running first copy never loses the lock however long it runs.
    lock_->setStaleLockTime(0);
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (lock_->tryLock(0)) {
            outcome_ = Outcome::Acquired;
            return;
        }
        if (lock_->error() != QLockFile::LockFailedError) break;
        // Qt keeps a lock whose content it cannot read; one that names no living process is nobody's.
        if (!OwnerIsGone() || !lock_->removeStaleLockFile()) {
            outcome_ = Outcome::HeldByPeer;
            return;
        }
    }
    if (lock_->error() == QLockFile::LockFailedError) {
        outcome_ = Outcome::HeldByPeer;
        return;
    }
    outcome_ = Outcome::Unavailable;
    const QFileInfo folder(QFileInfo(path_).absolutePath());
    problem_ = QStringLiteral("cannot make the lock file %1 (%2), so a second copy is not prevented")
                   .arg(path_, !folder.exists()       ? QStringLiteral("the folder does not exist")
                               : !folder.isWritable() ? QStringLiteral("the folder is not writable")
                                                      : QStringLiteral("permission denied"));
}

bool SingleInstanceLock::OwnerIsGone() const {
    qint64 pid = 0;
    QString host, application;
    if (!lock_->getLockInfo(&pid, &host, &application) || pid <= 0) return true;  // empty or garbled
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace zomera::gui

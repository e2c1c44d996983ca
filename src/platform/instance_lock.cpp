#include "platform/instance_lock.h"

#include "platform/standard_folders.h"

#include <QFileInfo>
#include <cerrno>
#include <csignal>

InstanceLock::InstanceLock(const QString& mutexName) : lock_(LockFilePath(mutexName)) {
    // The first instance holds the lock for hours: only a dead owner makes it stale, never age.
    lock_.setStaleLockTime(0);
    alreadyExists_ = !lock_.tryLock(0) && lock_.error() == QLockFile::LockFailedError;
}

QString InstanceLock::LockFilePath(const QString& mutexName) {
    return SessionObjectPath(mutexName) + QStringLiteral(".lock");
}

bool InstanceLock::HolderAlive() const {
    qint64 pid = 0;
    QString hostName;
    QString application;
    if (!lock_.getLockInfo(&pid, &hostName, &application))
        return QFileInfo::exists(lock_.fileName()); // being written, or gone
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

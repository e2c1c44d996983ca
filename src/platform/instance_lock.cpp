#include "platform/instance_lock.h"

#include "platform/standard_folders.h"

InstanceLock::InstanceLock(const QString& mutexName) : lock_(LockFilePath(mutexName)) {
    // The first instance holds the lock for hours: only a dead owner makes it stale, never age.
    lock_.setStaleLockTime(0);
    alreadyExists_ = !lock_.tryLock(0) && lock_.error() == QLockFile::LockFailedError;
}

QString InstanceLock::LockFilePath(const QString& mutexName) {
    return SessionObjectPath(mutexName) + QStringLiteral(".lock");
}

#pragma once

#include <QLockFile>
#include <QString>

// The single-instance mutex of a user session: a lock file named after the mutex in the
// session folder (see SessionObjectPath). The lock is held for the life of the object. A lock
// left by a process that died (even by SIGKILL) is recognised by its process id and taken over.
class InstanceLock {
public:
    explicit InstanceLock(const QString& mutexName);

    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when a live process already holds the lock: this one is a second instance. A lock
    // that cannot be made at all (no writable folder) does not make a second instance.
    bool AlreadyExists() const { return alreadyExists_; }

    // For a second instance: whether the process holding the lock is still there (or cannot be
    // told yet, while it is still writing the lock file). A first instance that is starting has
    // the lock long before its window can be found.
    bool HolderAlive() const;

    static QString LockFilePath(const QString& mutexName);

private:
    QLockFile lock_;
    bool alreadyExists_ = false;
};

#include "platform/registry.h"

#include "platform/atomic_file.h"
#include "platform/standard_folders.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QStandardPaths>
#include <QThread>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A settings file is a few kilobytes; a larger one is damaged, and only its start is read.
constexpr qint64 kMaxStoreBytes = 4 * 1024 * 1024;
// A write holds the lock for milliseconds; a holder that keeps it longer hangs.
constexpr int kLockWaitMs = 5'000;
constexpr unsigned long kLockRetryMs = 2;

QString rootName(RegistryRoot root) {
    return root == HKEY_USERS ? QStringLiteral("HKEY_USERS") : QStringLiteral("HKEY_CURRENT_USER");
}

QByteArray encoded(const QString& path) {
    return QFile::encodeName(path);
}

// One version of a store file: a replace makes a new file, a change in place changes its size
// or its times.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;

    explicit FileStamp(const struct stat& info)
        : device(info.st_dev), inode(info.st_ino), size(info.st_size),
          modifiedNs(qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec),
          changedNs(qint64(info.st_ctim.tv_sec) * 1'000'000'000 + info.st_ctim.tv_nsec) {}

    bool operator==(const FileStamp&) const = default;
};

// The trees this process read or wrote last, by file. A file is parsed again only when its
// bytes changed; it is read again only when another process may have replaced it since: when its
// stamp changed, or while it is so new that a replace within the same clock tick could have kept
// the stamp (file times are coarse, and a freed file's number can come back).
struct CachedTree {
    FileStamp stamp;
    size_t hash = 0;
    qint64 verifiedNs = 0; // when the bytes were last found to be these
    RegistryFile tree;
};
constexpr qint64 kRacyNs = 1'000'000'000;

qint64 nowNs() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

QMutex cacheMutex;
QHash<QString, CachedTree>& cachedTrees() {
    static QHash<QString, CachedTree> trees;
    return trees;
}

void remember(const QString& path, const struct stat& info, const QByteArray& bytes,
              qint64 verifiedNs, const RegistryFile& tree) {
    const QMutexLocker locker(&cacheMutex);
    cachedTrees().insert(path, CachedTree{FileStamp(info), qHash(bytes), verifiedNs, tree});
}

// The tree in a store file as it is now: a missing file is an empty tree, a file that cannot be
// read (or is no regular file) is none, with the reason.
std::optional<RegistryFile> readTree(const QString& path, FileFailure* failure) {
    struct stat info {};
    if (::stat(encoded(path).constData(), &info) == 0 && S_ISREG(info.st_mode)) {
        const QMutexLocker locker(&cacheMutex);
        const auto cached = cachedTrees().constFind(path);
        if (cached != cachedTrees().cend() && cached->stamp == FileStamp(info) &&
            cached->stamp.modifiedNs + kRacyNs < cached->verifiedNs)
            return cached->tree;
    }
    const qint64 verifiedNs = nowNs();
    QFile file;
    if (!OpenRegularFile(file, path, failure)) {
        if (failure->cause == FileFailure::Cause::FileMissing)
            return RegistryFile();
        return std::nullopt;
    }
    // The stamp of what is read, not of what the path names a moment later.
    if (::fstat(file.handle(), &info) != 0) {
        *failure = FileFailureFromErrno(errno);
        return std::nullopt;
    }
    const QByteArray bytes = ReadAtMost(file, kMaxStoreBytes);
    if (file.error() != QFileDevice::NoError) {
        *failure = FileFailure{FileFailure::Cause::Other, 0, file.errorString()};
        return std::nullopt;
    }
    {
        const QMutexLocker locker(&cacheMutex);
        const auto cached = cachedTrees().find(path);
        if (cached != cachedTrees().end() && cached->hash == qHash(bytes)) {
            cached->stamp = FileStamp(info);
            cached->verifiedNs = verifiedNs;
            return cached->tree;
        }
    }
    RegistryFile tree = RegistryFile::Parse(bytes);
    remember(path, info, bytes, verifiedNs, tree);
    return tree;
}

// The lock of a store file: an exclusive flock on "<file>.lock". The kernel drops it when its
// process ends however it ends, so a writer killed at any point never blocks the next one (a
// lock file that only says who holds it can be left empty by a writer killed as it makes it,
// and then looks held for as long as its age allows). The holder removes the file before it lets
// go; a waiter that then gets the removed file's lock sees that the path names another file and
// tries again.
class StoreLock {
public:
    explicit StoreLock(const QString& store) : path_(encoded(store + QStringLiteral(".lock"))) {
        const QDeadlineTimer deadline(kLockWaitMs);
        while (fd_ < 0 && !failure_) {
            const int fd = ::open(path_.constData(),
                                  O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
            if (fd < 0) {
                failure_ = FileFailureFromErrno(errno);
                break;
            }
            lockOrWait(fd, deadline);
        }
    }
    ~StoreLock() {
        if (fd_ < 0)
            return;
        ::unlink(path_.constData());
        ::close(fd_);
    }

    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    bool Held() const { return fd_ >= 0; }
    // Why the lock could not be had; none when another process held it all the time.
    const std::optional<FileFailure>& Failure() const { return failure_; }

private:
    void lockOrWait(int fd, const QDeadlineTimer& deadline) {
        for (;;) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                struct stat held {};
                struct stat named {};
                if (::fstat(fd, &held) == 0 && ::stat(path_.constData(), &named) == 0 &&
                    held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
                    fd_ = fd;
                    return;
                }
                break; // the file was removed by the holder before: open the path again
            }
            if (errno != EWOULDBLOCK && errno != EINTR) {
                failure_ = FileFailureFromErrno(errno);
                break;
            }
            if (deadline.hasExpired()) {
                failure_ = FileFailure{FileFailure::Cause::Other, 0,
                                       QStringLiteral("locked by another process")};
                break;
            }
            QThread::msleep(kLockRetryMs);
        }
        ::close(fd);
    }

    QByteArray path_;
    int fd_ = -1;
    std::optional<FileFailure> failure_;
};

// Read-modify-write of the whole file under its lock; `change` returns whether it changed the
// tree, and the file is replaced only then.
void changeTree(const QString& path, const std::function<bool(RegistryFile&)>& change) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw ERegistryException(QStringLiteral("cannot create the folder %1").arg(folder), path,
                                 FileFailureFromErrno(errno));
    const StoreLock lock(path);
    if (!lock.Held())
        throw ERegistryException(
            QStringLiteral("cannot lock %1: %2").arg(path, lock.Failure()->detail), path,
            *lock.Failure());
    FileFailure failure;
    std::optional<RegistryFile> tree = readTree(path, &failure);
    if (!tree)
        throw ERegistryException(QStringLiteral("cannot read %1: %2").arg(path, failure.detail),
                                 path, failure);
    if (!change(*tree))
        return;
    const QByteArray bytes = tree->Serialize();
    const qint64 writtenNs = nowNs();
    if (!WriteFileAtomically(path, bytes, &failure))
        throw ERegistryException(QStringLiteral("cannot write %1: %2").arg(path, failure.detail),
                                 path, failure);
    // What was written is what a read would find; the lock is still held.
    struct stat written {};
    if (::stat(encoded(path).constData(), &written) == 0)
        remember(path, written, bytes, writtenNs, *tree);
}

} // namespace

Registry::Registry(std::uint32_t access) : access_(access) {}

Registry::~Registry() = default;

void Registry::SetRootKey(RegistryRoot root) {
    CloseKey();
    root_ = root;
}

bool Registry::OpenKey(const QString& key, bool canCreate) {
    lastFailure_.reset();
    const QString path = NormalizedKeyPath(
        key.startsWith(QLatin1Char('\\')) || !open_ ? key : key_.path + QLatin1Char('\\') + key);
    FileFailure failure;
    const std::optional<RegistryFile> tree = readTree(StoreFile(root_), &failure);
    if (!tree) {
        lastFailure_ = failure;
        return false;
    }
    RegistryKey opened;
    if (const RegistryKey* found = tree->FindKey(fullPath(path))) {
        opened = *found;
    } else {
        if (!canCreate || root_ == HKEY_USERS)
            return false;
        try {
            const PendingWrite made{fullPath(path), std::nullopt};
            if (together_)
                together_->append(made);
            else
                write({made});
        } catch (const ERegistryException& error) {
            if (!error.File().isEmpty())
                lastFailure_ = error.Failure();
            return false;
        }
    }
    opened.path = path;
    key_ = opened;
    open_ = true;
    return true;
}

void Registry::CloseKey() {
    open_ = false;
    key_ = RegistryKey();
}

QString Registry::CurrentPath() const {
    return open_ ? QLatin1Char('\\') + key_.path : QString();
}

bool Registry::ValueExists(const QString& name) const {
    return open_ && (access_ & KEY_QUERY_VALUE) != 0 && key_.Find(name) != nullptr;
}

QString Registry::ReadString(const QString& name) const {
    const RegistryValue* value = readableValue(name);
    if (value == nullptr)
        return QString();
    if (value->type != RegistryValue::Type::String)
        throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
    return value->text;
}

int Registry::ReadInteger(const QString& name) const {
    const RegistryValue* value = readableValue(name);
    if (value == nullptr || value->type != RegistryValue::Type::Dword)
        throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
    return static_cast<std::int32_t>(value->dword);
}

bool Registry::ReadBool(const QString& name) const {
    return ReadInteger(name) != 0;
}

void Registry::WriteString(const QString& name, const QString& value) {
    writeValue(RegistryValue{name, RegistryValue::Type::String, value, 0});
}

void Registry::WriteInteger(const QString& name, int value) {
    writeValue(RegistryValue{name, RegistryValue::Type::Dword, QString(),
                             static_cast<std::uint32_t>(value)});
}

void Registry::WriteBool(const QString& name, bool value) {
    WriteInteger(name, value ? 1 : 0);
}

QString Registry::StoreFile(RegistryRoot root) {
    if (root == HKEY_USERS) {
        const QString defaults = qEnvironmentVariable("ZELLORA_DEFAULTS_FILE");
        return defaults.isEmpty() ? ShippedDataFolder() + QStringLiteral("defaults.reg") : defaults;
    }
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/zellora/registry.reg");
}

const RegistryValue* Registry::readableValue(const QString& name) const {
    if (!open_)
        throw ERegistryException(QStringLiteral("No key is open to read '%1'").arg(name));
    if ((access_ & KEY_QUERY_VALUE) == 0)
        throw ERegistryException(QStringLiteral("Access denied reading '%1'").arg(name));
    return key_.Find(name);
}

void Registry::writeValue(const RegistryValue& value) {
    const QString failed = QStringLiteral("Failed to set data for '%1': ").arg(value.name);
    if (!open_)
        throw ERegistryException(failed + QStringLiteral("no key is open"));
    if ((access_ & KEY_SET_VALUE) == 0)
        throw ERegistryException(failed + QStringLiteral("access denied"));
    if (root_ == HKEY_USERS)
        throw ERegistryException(failed +
                                 QStringLiteral("the machine-wide defaults are read-only"));
    const PendingWrite pending{fullPath(key_.path), value};
    if (together_) {
        together_->append(pending);
    } else {
        try {
            write({pending});
        } catch (const ERegistryException& error) {
            throw ERegistryException(failed + QString::fromStdString(error.what()), error.File(),
                                     error.Failure());
        }
    }
    key_.Set(value);
}

void Registry::WriteTogether(const std::function<void()>& writes) {
    if (together_) { // already collecting: part of the outer group
        writes();
        return;
    }
    together_.emplace();
    QList<PendingWrite> pending;
    try {
        writes();
        pending = std::move(*together_);
    } catch (...) {
        together_.reset();
        throw;
    }
    together_.reset();
    if (pending.isEmpty())
        return;
    try {
        write(pending);
    } catch (const ERegistryException& error) {
        throw ERegistryException(QStringLiteral("Failed to save the values: ") +
                                     QString::fromStdString(error.what()),
                                 error.File(), error.Failure());
    }
}

void Registry::write(const QList<PendingWrite>& writes) {
    changeTree(StoreFile(root_), [&](RegistryFile& tree) {
        bool changed = false;
        for (const PendingWrite& pending : writes)
            changed = (pending.value ? tree.SetValue(pending.keyPath, *pending.value)
                                     : tree.AddKey(pending.keyPath)) ||
                      changed;
        return changed;
    });
}

QString Registry::fullPath(const QString& keyPath) const {
    return keyPath.isEmpty() ? rootName(root_) : rootName(root_) + QLatin1Char('\\') + keyPath;
}

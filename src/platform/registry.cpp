#include "platform/registry.h"

#include "platform/standard_folders.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>
#include <functional>
#include <optional>

namespace {

// A settings file is a few kilobytes; a larger one is damaged, and only its start is read.
constexpr qint64 kMaxStoreBytes = 4 * 1024 * 1024;
// A write holds the lock for milliseconds: a lock older than this was left by a crash even if
// its process id now belongs to another process.
constexpr int kStaleLockMs = 10'000;
constexpr int kLockWaitMs = 5'000;
constexpr unsigned long kLockRetryMs = 5;

QString rootName(RegistryRoot root) {
    return root == HKEY_USERS ? QStringLiteral("HKEY_USERS") : QStringLiteral("HKEY_CURRENT_USER");
}

// The tree in a store file: a missing file is an empty tree, an unreadable one is none.
std::optional<RegistryFile> readTree(const QString& path) {
    QFile file(path);
    if (!file.exists())
        return RegistryFile();
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return RegistryFile::Parse(file.read(kMaxStoreBytes));
}

// Read-modify-write of the whole file under its lock, replaced atomically.
void changeTree(const QString& path, const std::function<void(RegistryFile&)>& change) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw ERegistryException(QStringLiteral("cannot create the folder %1").arg(folder));

    // QLockFile's own waiting sleeps 100 ms and longer; writes are short, so poll finely.
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.setStaleLockTime(kStaleLockMs);
    const QDeadlineTimer deadline(kLockWaitMs);
    while (!lock.tryLock(0)) {
        if (lock.error() != QLockFile::LockFailedError)
            throw ERegistryException(QStringLiteral("cannot lock %1").arg(path));
        if (deadline.hasExpired())
            throw ERegistryException(
                QStringLiteral("%1 stays locked by another process").arg(path));
        QThread::msleep(kLockRetryMs);
    }

    std::optional<RegistryFile> tree = readTree(path);
    if (!tree)
        throw ERegistryException(QStringLiteral("cannot read %1").arg(path));
    change(*tree);
    QSaveFile file(path);
    const QByteArray bytes = tree->Serialize();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw ERegistryException(
            QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
}

} // namespace

Registry::Registry(std::uint32_t access) : access_(access) {}

Registry::~Registry() = default;

void Registry::SetRootKey(RegistryRoot root) {
    CloseKey();
    root_ = root;
}

bool Registry::OpenKey(const QString& key, bool canCreate) {
    const QString path = NormalizedKeyPath(
        key.startsWith(QLatin1Char('\\')) || !open_ ? key : key_.path + QLatin1Char('\\') + key);
    const QString file = StoreFile(root_);
    const std::optional<RegistryFile> tree = readTree(file);
    if (!tree)
        return false;
    RegistryKey opened;
    if (const RegistryKey* found = tree->FindKey(fullPath(path))) {
        opened = *found;
    } else {
        if (!canCreate || root_ == HKEY_USERS)
            return false;
        try {
            changeTree(file,
                       [&](RegistryFile& fresh) { opened = fresh.FindOrAddKey(fullPath(path)); });
        } catch (const ERegistryException&) {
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
    const QString path = fullPath(key_.path);
    try {
        changeTree(StoreFile(root_),
                   [&](RegistryFile& tree) { tree.FindOrAddKey(path).Set(value); });
    } catch (const ERegistryException& error) {
        throw ERegistryException(failed + QString::fromStdString(error.what()));
    }
    key_.Set(value);
}

QString Registry::fullPath(const QString& keyPath) const {
    return keyPath.isEmpty() ? rootName(root_) : rootName(root_) + QLatin1Char('\\') + keyPath;
}

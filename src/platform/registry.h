#pragma once

#include "platform/file_access.h"
#include "platform/registry_file.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

// The two trees the program uses. The current user's tree is a file the program reads and
// writes ($XDG_CONFIG_HOME/zellora/registry.reg); HKEY_USERS holds the machine-wide defaults of
// ".DEFAULT" from a file the installation ships ("defaults.reg" in the data folder, or the file
// named by $ZELLORA_DEFAULTS_FILE) and is never written.
enum RegistryRoot { HKEY_CURRENT_USER, HKEY_USERS };

// Access rights of an open key, with the classic values.
constexpr std::uint32_t KEY_QUERY_VALUE = 0x0001;
constexpr std::uint32_t KEY_SET_VALUE = 0x0002;
constexpr std::uint32_t KEY_CREATE_SUB_KEY = 0x0004;
constexpr std::uint32_t KEY_READ = 0x20019;
constexpr std::uint32_t KEY_WRITE = 0x20006;

// A failed registry operation: a value of the wrong type, a missing right, a file that cannot
// be read or written. The text names the value and the cause; a store file's failure also
// comes as the file and the reason, for the player's message.
class ERegistryException : public std::runtime_error {
public:
    explicit ERegistryException(const QString& message)
        : std::runtime_error(message.toStdString()) {}
    ERegistryException(const QString& message, const QString& file, const FileFailure& failure)
        : std::runtime_error(message.toStdString()), file_(file), failure_(failure) {}

    // The store file that failed; empty when the failure was not a file's.
    const QString& File() const { return file_; }
    const FileFailure& Failure() const { return failure_; }

private:
    QString file_;
    FileFailure failure_;
};

// A typed key-value store with the rules of the desktop registry: open a key (creating it if
// asked), read and write texts and 32-bit integers, close it. Reading needs KEY_QUERY_VALUE in
// the access rights and writing KEY_SET_VALUE; reading a value of the other type raises.
//
// Every write reaches the file at once: under a lock beside the file, the tree is brought up to
// date, changed and the file replaced atomically (synced before the rename), so writes of two
// processes never lose each other, a crash never leaves half a file and a full disk keeps the old
// one. The file is read once per process and again only when another process has replaced it
// since; a write that changes nothing does not touch the file. Reads see the key as it was when
// it was opened.
class Registry {
public:
    explicit Registry(std::uint32_t access = KEY_READ | KEY_WRITE);
    virtual ~Registry();

    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    RegistryRoot RootKey() const { return root_; }
    // Closes the open key.
    void SetRootKey(RegistryRoot root);
    std::uint32_t Access() const { return access_; }
    void SetAccess(std::uint32_t access) { access_ = access; }

    // Opens a key: a path starting with "\" from the root, else below the open key. Returns
    // false when the key does not exist and may not or cannot be created.
    bool OpenKey(const QString& key, bool canCreate);
    void CloseKey();
    // "\Software\..." of the open key; empty when none is open.
    QString CurrentPath() const;

    // False also when the access rights do not allow reading.
    bool ValueExists(const QString& name) const;
    // The empty text for a missing value.
    QString ReadString(const QString& name) const;
    int ReadInteger(const QString& name) const;
    // An integer other than 0 is true.
    bool ReadBool(const QString& name) const;
    void WriteString(const QString& name, const QString& value);
    void WriteInteger(const QString& name, int value);
    // Written as the integer 0 or 1.
    void WriteBool(const QString& name, bool value);

    // Runs `writes` and then puts all the values they wrote into the file at once, in one
    // replace, and none of them when the writes throw. Keys they open with canCreate are made
    // then too.
    void WriteTogether(const std::function<void()>& writes);
    // Why the last OpenKey that returned false could not read or write the store file.
    const std::optional<FileFailure>& LastFileFailure() const { return lastFailure_; }

    // The file holding a root's tree.
    static QString StoreFile(RegistryRoot root);

private:
    // A value to write (or, without one, a key to make) under its full path.
    struct PendingWrite {
        QString keyPath;
        std::optional<RegistryValue> value;
    };

    const RegistryValue* readableValue(const QString& name) const;
    void writeValue(const RegistryValue& value);
    void write(const QList<PendingWrite>& writes);
    QString fullPath(const QString& keyPath) const;

    std::uint32_t access_;
    RegistryRoot root_ = HKEY_CURRENT_USER;
    bool open_ = false;
    RegistryKey key_; // the open key as read; `path` is relative to the root
    std::optional<QList<PendingWrite>> together_; // collecting for WriteTogether
    std::optional<FileFailure> lastFailure_;
};

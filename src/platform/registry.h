#pragma once

#include "platform/registry_file.h"

#include <QString>
#include <cstdint>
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
// be written. The text names the value and the cause.
class ERegistryException : public std::runtime_error {
public:
    explicit ERegistryException(const QString& message)
        : std::runtime_error(message.toStdString()) {}
};

// A typed key-value store with the rules of the desktop registry: open a key (creating it if
// asked), read and write texts and 32-bit integers, close it. Reading needs KEY_QUERY_VALUE in
// the access rights and writing KEY_SET_VALUE; reading a value of the other type raises.
//
// Every write reaches the file at once: the whole file is read again, changed and replaced
// atomically under a lock file beside it, so writes of two processes never lose each other and
// a crash never leaves half a file. Reads see the key as it was when it was opened.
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

    // The file holding a root's tree.
    static QString StoreFile(RegistryRoot root);

private:
    const RegistryValue* readableValue(const QString& name) const;
    void writeValue(const RegistryValue& value);
    QString fullPath(const QString& keyPath) const;

    std::uint32_t access_;
    RegistryRoot root_ = HKEY_CURRENT_USER;
    bool open_ = false;
    RegistryKey key_; // the open key as read; `path` is relative to the root
};

#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <cstdint>

// One value of a registry key: a text (REG_SZ) or a 32-bit number (REG_DWORD). The two types
// stay apart, so reading a number from a text value can be refused.
struct RegistryValue {
    enum class Type { String, Dword };

    QString name;
    Type type = Type::String;
    QString text;
    std::uint32_t dword = 0;
};

// A key: its full path ("HKEY_CURRENT_USER\Software\...") and its values in file order. Names
// of keys and values are compared without regard to case, as the registry does; values are
// found through a hash of their folded names.
class RegistryKey {
public:
    RegistryKey() = default;
    explicit RegistryKey(const QString& keyPath) : path(keyPath) {}

    QString path;

    const QList<RegistryValue>& Values() const { return values_; }
    const RegistryValue* Find(const QString& name) const;
    // Replaces the value of that name, or adds it at the end; false when the key held exactly
    // this value already (name, type and data), so nothing changed.
    bool Set(const RegistryValue& value);

private:
    QList<RegistryValue> values_;
    QHash<QString, qsizetype> index_; // folded name -> position in values_
};

// A tree of keys in the text form of exported registry files:
//
//   Windows Registry Editor Version 5.00
//
//   [HKEY_CURRENT_USER\Software\Vintaroft\Zellora]
//   "Path_to_repos"="/home/anna/Documents/"
//   "ActiveSkin"=dword:ffffffff
//
// Texts escape "\" and the double quote with a backslash, and line breaks as \n and \r. The
// file is UTF-8; a UTF-16 file with a byte-order mark (as exports from elsewhere come) is read
// too. Reading never fails: lines that cannot be understood are skipped, and so are the values
// under a key header that cannot be understood.
//
// The program keeps two keys with 25 values (13 settings, the hand-off's request, 11 recent
// games); a file with far more was made by something else. Reading keeps at most kMaxKeys keys
// and kMaxValues values and skips the rest, so the largest file read (4 MiB) costs one pass over
// its lines and a later write serialises at most 4,096 lines, a few hundred kilobytes.
class RegistryFile {
public:
    static constexpr qsizetype kMaxKeys = 256;
    static constexpr qsizetype kMaxValues = 4096;

    static RegistryFile Parse(const QByteArray& bytes);
    QByteArray Serialize() const;

    const RegistryKey* FindKey(const QString& path) const;
    // The key of that path, added at the end when missing.
    RegistryKey& FindOrAddKey(const QString& path);
    // Sets a value of a key, adding the key when missing; false when nothing changed.
    bool SetValue(const QString& keyPath, const RegistryValue& value);
    // Adds the key when missing; false when it was there.
    bool AddKey(const QString& path);

private:
    qsizetype indexOfKey(const QString& path) const;
    qsizetype indexOfKeyAdding(const QString& path);

    QList<RegistryKey> keys_;
    QHash<QString, qsizetype> index_; // folded normalised path -> position in keys_
};

// A key path with its separators tidied: "\A\\B\" becomes "A\B".
QString NormalizedKeyPath(const QString& path);

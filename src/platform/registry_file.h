#pragma once

#include <QByteArray>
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
// of keys and values are compared without regard to case, as the registry does.
struct RegistryKey {
    QString path;
    QList<RegistryValue> values;

    const RegistryValue* Find(const QString& name) const;
    // Replaces the value of that name, or adds it at the end.
    void Set(const RegistryValue& value);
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
class RegistryFile {
public:
    static RegistryFile Parse(const QByteArray& bytes);
    QByteArray Serialize() const;

    const RegistryKey* FindKey(const QString& path) const;
    // The key of that path, added at the end when missing.
    RegistryKey& FindOrAddKey(const QString& path);

private:
    qsizetype indexOfKey(const QString& path) const;
    qsizetype indexOfKeyAdding(const QString& path);

    QList<RegistryKey> keys_;
};

// A key path with its separators tidied: "\A\\B\" becomes "A\B".
QString NormalizedKeyPath(const QString& path);

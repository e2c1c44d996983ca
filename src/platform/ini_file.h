#pragma once

#include "platform/file_access.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// A private-profile (INI) file held in memory: "[section]" lines, each followed by its
// "key=value" lines. Section and key names are compared without regard to case, a section
// exists only once a key is written into it, and the file is written with CR LF line ends in
// the ANSI code page (Windows-1251, or UTF-8 with a byte-order mark when a character would
// otherwise be lost). Reading accepts UTF-8 and UTF-16 byte-order marks.
class IniFile {
public:
    using Entry = std::pair<QString, QString>; // key, value

    // Files above this size are refused: a saved game of the largest board is about 30 KB.
    static constexpr qint64 kMaxFileSize = 4 * 1024 * 1024;
    // Reading keeps the first sections and key lines up to these numbers, in file order, and
    // drops the rest: a saved game has three sections and a line for each of its at most 1,024
    // tiles. A file of the largest size made of short sections took 600 MB before.
    static constexpr qsizetype kMaxSections = 64;
    static constexpr qsizetype kMaxLines = 16384;

    // Replaces the contents with the file's; a missing file reads as an empty profile. False
    // (and an empty profile, with the reason) when the file cannot be read, is no regular file
    // (a folder, a device, a named pipe) or is larger than kMaxFileSize.
    bool Load(const QString& path, FileFailure* failure = nullptr);
    // Replaces the contents with the profile in the given bytes.
    void Parse(const QByteArray& bytes);

    bool HasSection(const QString& section) const;
    // The keys of the section in file order, duplicates included.
    QStringList Keys(const QString& section) const;
    // The key=value lines of the section in file order.
    std::vector<Entry> Entries(const QString& section) const;
    // The value of the first line with the key, blanks and one pair of enclosing quotes
    // removed; the default when the section or the key is missing.
    QString ReadString(const QString& section, const QString& key,
                       const QString& defaultValue = QString()) const;
    // A decimal integer with an optional sign; the default when missing or not a number.
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;

    // Sets the key's value (replacing the first line with that key, else appending one; the
    // section is appended when missing). A section or key name that is empty or holds a line
    // break, '[' or '=', or a value with a line break, cannot be stored: false, nothing changes.
    bool WriteString(const QString& section, const QString& key, const QString& value);
    bool WriteInteger(const QString& section, const QString& key, int value);

    // The file as written: encoded text with CR LF line ends.
    QByteArray ToBytes() const;
    // Writes the whole file to a temporary file beside the path and renames it over the old
    // one once it is on the disk (AtomicFile), so a failed or interrupted save leaves the
    // previous file as it was; false, with the reason, then.
    bool Save(const QString& path, FileFailure* failure = nullptr) const;

private:
    struct Section {
        QString name;
        std::vector<Entry> entries;
        QHash<QString, int> firstIndex; // folded key -> index of its first line
    };

    void Clear();
    const Section* Find(const QString& section) const;
    Section& FindOrAppend(const QString& section);
    Section& Append(const QString& section);
    static void AddEntry(Section& section, const QString& key, const QString& value);

    std::vector<Section> sections_;
    // Folded section name -> index in sections_: a file of many thousand sections is found
    // through in linear time, not in their square.
    QHash<QString, int> sectionIndex_;
};

/*
 * Keeps profile-style sections of key=value lines in their order, with case-folded indexes for
 * lookup. Load reads a regular file no larger than kMaxFileSize and hands the bytes to Parse,
 * which decodes them and fills sections through Append and AddEntry. Find, ReadString and
 * WriteString look names up through sectionIndex_ and each section's firstIndex, which hold
 * positions into sections_ and entries, so Clear must empty both together. ToBytes writes the
 * sections back with CR LF line ends, and Save replaces the file atomically.
 */
#include "platform/ini_file.h"

#include "platform/atomic_file.h"
#include "platform/code_page.h"

#include <QFile>

namespace {

QString foldCase(const QString& name) {
    return name.toCaseFolded();
}

bool hasLineBreak(const QString& text) {
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

// The profile functions trim the value and drop one pair of matching enclosing quotes.
QString cleanValue(QStringView raw) {
    QStringView value = raw.trimmed();
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            value = value.sliced(1, value.size() - 2);
    }
    return value.toString();
}

} // namespace

bool IniFile::Load(const QString& path, FileFailure* failure) {
    Clear();
    FileFailure why;
    const auto fail = [&](const FileFailure& reason) {
        if (failure != nullptr)
            *failure = reason;
        return false;
    };
    QFile file;
    if (!OpenRegularFile(file, path, &why))
        return why.cause == FileFailure::Cause::FileMissing || fail(why);
    const FileFailure tooLarge{FileFailure::Cause::TooLarge, 0,
                               QStringLiteral("larger than %1 bytes").arg(kMaxFileSize)};
    if (file.size() > kMaxFileSize)
        return fail(tooLarge);
    // The file may grow while it is read, so the limit is checked while reading too.
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(file.size()));
    char chunk[64 * 1024];
    for (;;) {
        const qint64 got = file.read(chunk, sizeof chunk);
        if (got < 0)
            return fail(FileFailure{FileFailure::Cause::Other, 0, file.errorString()});
        if (got == 0)
            break;
        bytes.append(chunk, static_cast<qsizetype>(got));
        // The size is checked after each chunk, so a file that grows past the limit after the
        // first size check is still refused.
        if (bytes.size() > kMaxFileSize)
            return fail(tooLarge);
    }
    Parse(bytes);
    return true;
}

void IniFile::Parse(const QByteArray& bytes) {
    Clear();
    Section* current = nullptr;
    // Sections that repeat a name already seen are skipped, as the profile functions only
    // ever find the first one; so are sections and lines past the limits. Lines are looked at
    // where they lie in the text, and only those kept are copied.
    bool skipping = false;
    qsizetype kept = 0;
    const QString text = DecodeAnsiText(bytes);
    ForEachTextLine(text, [&](QStringView rawLine) {
        const QStringView line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            return;
        if (line.startsWith(QLatin1Char('['))) {
            // Past the limit every section is skipped, whatever its name.
            skipping = qsizetype(sections_.size()) >= kMaxSections;
            if (skipping)
                return;
            const qsizetype close = line.indexOf(QLatin1Char(']'));
            // A header without ']' takes the rest of the line as its name, and text after ']' is
            // ignored; for example "[ A ]x" gives "A".
            const QString name =
                (close < 0 ? line.sliced(1) : line.sliced(1, close - 1)).trimmed().toString();
            skipping = Find(name) != nullptr;
            if (!skipping)
                current = &Append(name);
            return;
        }
        // Lines before any header, lines in a skipped section, and lines past kMaxLines counted
        // across the whole file are dropped.
        if (current == nullptr || skipping || kept >= kMaxLines)
            return;
        ++kept;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // A line without '=' is kept as a key with an empty value, so Keys lists it.
        if (equals < 0)
            AddEntry(*current, line.toString(), QString());
        else
            AddEntry(*current, line.first(equals).trimmed().toString(),
                     cleanValue(line.sliced(equals + 1)));
    });
}

void IniFile::Clear() {
    sections_.clear();
    sectionIndex_.clear();
}

const IniFile::Section* IniFile::Find(const QString& section) const {
    const auto index = sectionIndex_.constFind(foldCase(section));
    return index == sectionIndex_.cend() ? nullptr : &sections_[size_t(*index)];
}

IniFile::Section& IniFile::FindOrAppend(const QString& section) {
    if (const Section* found = Find(section))
        return const_cast<Section&>(*found);
    return Append(section);
}

// The caller has made sure no section of the name is there yet.
IniFile::Section& IniFile::Append(const QString& section) {
    sectionIndex_.insert(foldCase(section), static_cast<int>(sections_.size()));
    sections_.push_back(Section{section, {}, {}});
    return sections_.back();
}

void IniFile::AddEntry(Section& section, const QString& key, const QString& value) {
    // Reads find the first line with a key, as the profile functions do.
    const QString folded = foldCase(key);
    // Only the first occurrence is indexed: after "a=1" and "A=2", ReadString gives "1" while
    // Entries returns both.
    if (!section.firstIndex.contains(folded))
        section.firstIndex.insert(folded, static_cast<int>(section.entries.size()));
    section.entries.emplace_back(key, value);
}

bool IniFile::HasSection(const QString& section) const {
    return Find(section) != nullptr;
}

QStringList IniFile::Keys(const QString& section) const {
    QStringList keys;
    if (const Section* found = Find(section))
        for (const Entry& entry : found->entries)
            keys << entry.first;
    return keys;
}

std::vector<IniFile::Entry> IniFile::Entries(const QString& section) const {
    const Section* found = Find(section);
    return found != nullptr ? found->entries : std::vector<Entry>();
}

QString IniFile::ReadString(const QString& section, const QString& key,
                            const QString& defaultValue) const {
    const Section* found = Find(section);
    if (found == nullptr)
        return defaultValue;
    // The key is trimmed just as Parse trims keys, so " a " finds "a".
    const auto index = found->firstIndex.constFind(foldCase(key.trimmed()));
    return index == found->firstIndex.cend() ? defaultValue : found->entries[*index].second;
}

int IniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const {
    bool ok = false;
    // An empty or non-numeric value such as "12x" or "0x10" fails the base-10 conversion and gives
    // the default.
    const int value = ReadString(section, key).toInt(&ok, 10);
    return ok ? value : defaultValue;
}

bool IniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    const auto badName = [](const QString& name) {
        // Names that Parse would read back differently are refused: outer spaces, line breaks,
        // '=', or a leading '[' or ';'. Section names also may not contain ']'.
        return name.trimmed().isEmpty() || name.trimmed() != name || hasLineBreak(name) ||
               name.contains(QLatin1Char('=')) || name.startsWith(QLatin1Char('[')) ||
               name.startsWith(QLatin1Char(';'));
    };
    if (badName(section) || section.contains(QLatin1Char(']')) || badName(key) ||
        hasLineBreak(value))
        return false;
    Section& target = FindOrAppend(section);
    const auto index = target.firstIndex.constFind(foldCase(key));
    if (index != target.firstIndex.cend())
        target.entries[*index].second = value;
    else
        AddEntry(target, key, value);
    return true;
}

bool IniFile::WriteInteger(const QString& section, const QString& key, int value) {
    return WriteString(section, key, QString::number(value));
}

QByteArray IniFile::ToBytes() const {
    QString text;
    const QString lineEnd = QStringLiteral("\r\n");
    for (const Section& section : sections_) {
        // A section with no entries is not written, so it is gone after the next Load.
        if (section.entries.empty())
            continue;
        text += QLatin1Char('[') + section.name + QLatin1Char(']') + lineEnd;
        // Values are written unquoted, so a value with outer spaces or enclosing matching quotes
        // comes back trimmed or unquoted through cleanValue.
        for (const Entry& entry : section.entries)
            text += entry.first + QLatin1Char('=') + entry.second + lineEnd;
    }
    return EncodeAnsiText(text);
}

bool IniFile::Save(const QString& path, FileFailure* failure) const {
    return WriteFileAtomically(path, ToBytes(), failure);
}

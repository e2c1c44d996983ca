/*
 * Reads and writes the registry-export text that holds keys with string and dword values. Parse
 * decodes the bytes by their byte-order mark and splits them into lines. Each bracket line makes
 * its key current, and each value line after it is stored in that key, up to kMaxKeys keys and
 * kMaxValues values. Serialize writes the keys back in the order they were first seen, as UTF-8.
 * RegistryFile and RegistryKey each keep a vector in file order and a hash from the case-folded
 * name to its index, so lookups ignore case. SetValue and AddKey report whether anything changed,
 * so a caller can leave the file alone.
 */
#include "platform/registry_file.h"

#include "platform/code_page.h"

#include <QStringDecoder>
#include <optional>

namespace {

const QString kFileHeader = QStringLiteral("Windows Registry Editor Version 5.00");

// Each byte-order mark is cut off so it does not become a character. Bytes without a mark are read
// as UTF-8, which is what Serialize writes.
QString decodeFile(const QByteArray& bytes) {
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringConverter::Utf16LE)(bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringConverter::Utf16BE)(bytes.mid(2));
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    return QString::fromUtf8(bytes);
}

// Escapes backslash, quote, LF and CR so a value always stays on one line; unquoted reverses this,
// e.g. a"b becomes "a\"b" and back.
QString quoted(const QString& text) {
    QString result;
    result.reserve(text.size() + 2);
    result += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            result += QLatin1String("\\\\");
            break;
        case '"':
            result += QLatin1String("\\\"");
            break;
        case '\n':
            result += QLatin1String("\\n");
            break;
        case '\r':
            result += QLatin1String("\\r");
            break;
        default:
            result += c;
        }
    }
    result += QLatin1Char('"');
    return result;
}

// Reads a quoted text that starts at `pos`; on success `pos` ends after the closing quote.
std::optional<QString> unquoted(const QString& line, qsizetype& pos) {
    // Fails unless an opening quote is at pos; pos is left unchanged on every failure.
    if (pos >= line.size() || line[pos] != QLatin1Char('"'))
        return std::nullopt;
    QString text;
    for (qsizetype i = pos + 1; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == QLatin1Char('"')) {
            pos = i + 1;
            return text;
        }
        if (c != QLatin1Char('\\')) {
            text += c;
            continue;
        }
        // A backslash as the last character leaves the text unclosed.
        if (++i == line.size())
            return std::nullopt;
        switch (line[i].unicode()) {
        case '\\':
        case '"':
            text += line[i];
            break;
        case 'n':
            text += QLatin1Char('\n');
            break;
        case 'r':
            text += QLatin1Char('\r');
            break;
        default: // not an escape: the backslash stays
            text += QLatin1Char('\\');
            text += line[i];
        }
    }
    // Reached when no closing quote ends the text.
    return std::nullopt;
}

std::optional<std::uint32_t> dwordData(const QString& data) {
    // Exactly what an export writes: "dword:" and up to eight hex digits.
    if (!data.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive))
        return std::nullopt;
    const QString digits = data.mid(6);
    // Eight hex digits fill 32 bits, so more could not fit; a bare "dword:" is refused as well.
    if (digits.isEmpty() || digits.size() > 8)
        return std::nullopt;
    bool ok = false;
    const uint value = digits.toUInt(&ok, 16);
    // A leading sign is refused here even when the conversion succeeded.
    if (!ok || digits.startsWith(QLatin1Char('+')) || digits.startsWith(QLatin1Char('-')))
        return std::nullopt;
    return value;
}

// `"Name"="text"`, `"Name"=dword:0000000a` or `@=...` for the unnamed value.
std::optional<RegistryValue> valueLine(const QString& line) {
    RegistryValue value;
    qsizetype pos = 0;
    // "@" stands for the unnamed value, kept as an empty name; Serialize writes the empty name
    // back as "@".
    if (line.startsWith(QLatin1Char('@'))) {
        pos = 1;
    } else {
        std::optional<QString> name = unquoted(line, pos);
        if (!name)
            return std::nullopt;
        value.name = *name;
    }
    const QString rest = line.mid(pos).trimmed();
    if (!rest.startsWith(QLatin1Char('=')))
        return std::nullopt;
    const QString data = rest.mid(1).trimmed();
    if (data.startsWith(QLatin1Char('"'))) {
        qsizetype end = 0;
        std::optional<QString> text = unquoted(data, end);
        // Text after the closing quote refuses the line, e.g. "a"x.
        if (!text || end != data.size())
            return std::nullopt;
        value.type = RegistryValue::Type::String;
        value.text = *text;
        return value;
    }
    const std::optional<std::uint32_t> number = dwordData(data);
    if (!number)
        return std::nullopt; // other types (hex:, deletions) are not ours
    value.type = RegistryValue::Type::Dword;
    value.dword = *number;
    return value;
}

} // namespace

QString NormalizedKeyPath(const QString& path) {
    // Drops empty parts, so "\Software\\App\" becomes "Software\App".
    return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts).join(QLatin1Char('\\'));
}

const RegistryValue* RegistryKey::Find(const QString& name) const {
    const auto found = index_.constFind(name.toCaseFolded());
    return found == index_.cend() ? nullptr : &values_[*found];
}

bool RegistryKey::Set(const RegistryValue& value) {
    const QString folded = value.name.toCaseFolded();
    const auto found = index_.constFind(folded);
    if (found == index_.cend()) {
        // A new name goes to the end in file order, and its folded form maps to that position.
        index_.insert(folded, values_.size());
        values_.append(value);
        return true;
    }
    RegistryValue& existing = values_[*found];
    // An identical value reports no change, so a write that changes nothing skips the file; a name
    // differing only in case is a change and takes the new spelling.
    if (existing.name == value.name && existing.type == value.type && existing.text == value.text &&
        existing.dword == value.dword)
        return false;
    existing = value;
    return true;
}

RegistryFile RegistryFile::Parse(const QByteArray& bytes) {
    RegistryFile file;
    qsizetype current = -1; // index of the key the value lines belong to
    // Counts new values across all keys against kMaxValues.
    qsizetype values = 0;
    for (const QString& rawLine : SplitTextLines(decodeFile(bytes))) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line == kFileHeader)
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // A line without a closing bracket gives an empty path: no key is current, and the
            // value lines after it are dropped.
            const QString path = line.endsWith(QLatin1Char(']'))
                                     ? NormalizedKeyPath(line.mid(1, line.size() - 2))
                                     : QString();
            // "[-key]" deletes a key in an export; a store has nothing to delete.
            const bool usable = !path.isEmpty() && !path.startsWith(QLatin1Char('-'));
            // A repeated bracket line continues the first key with the same folded path.
            current = usable ? file.indexOfKey(path) : -1;
            // Past kMaxKeys a new key is not made, and its value lines are skipped because current
            // stays -1.
            if (usable && current < 0 && file.keys_.size() < kMaxKeys)
                current = file.indexOfKeyAdding(path);
            continue;
        }
        if (current < 0)
            continue;
        const std::optional<RegistryValue> value = valueLine(line);
        if (!value)
            continue;
        RegistryKey& key = file.keys_[current];
        const bool known = key.Find(value->name) != nullptr;
        // Replacing a known name is allowed at the cap, and the later line wins: "a"=dword:1 and
        // then "a"=dword:2 leave 2.
        if (!known && values >= kMaxValues)
            continue;
        key.Set(*value);
        values += known ? 0 : 1;
    }
    return file;
}

QByteArray RegistryFile::Serialize() const {
    QString text = kFileHeader + QLatin1Char('\n');
    for (const RegistryKey& key : keys_) {
        text += QLatin1String("\n[") + key.path + QLatin1String("]\n");
        for (const RegistryValue& value : key.Values()) {
            text += value.name.isEmpty() ? QStringLiteral("@") : quoted(value.name);
            text += QLatin1Char('=');
            if (value.type == RegistryValue::Type::String)
                text += quoted(value.text);
            else
                text += QStringLiteral("dword:%1").arg(value.dword, 8, 16, QLatin1Char('0'));
            text += QLatin1Char('\n');
        }
    }
    return text.toUtf8();
}

const RegistryKey* RegistryFile::FindKey(const QString& path) const {
    const qsizetype index = indexOfKey(path);
    return index < 0 ? nullptr : &keys_[index];
}

RegistryKey& RegistryFile::FindOrAddKey(const QString& path) {
    return keys_[indexOfKeyAdding(path)];
}

bool RegistryFile::SetValue(const QString& keyPath, const RegistryValue& value) {
    const qsizetype before = keys_.size();
    // A key that had to be created counts as a change too.
    const bool changed = FindOrAddKey(keyPath).Set(value);
    return changed || keys_.size() != before;
}

bool RegistryFile::AddKey(const QString& path) {
    const qsizetype before = keys_.size();
    // True only when the key was created here.
    indexOfKeyAdding(path);
    return keys_.size() != before;
}

qsizetype RegistryFile::indexOfKey(const QString& path) const {
    // Normalized and folded, so "software\\APP\" finds "Software\App"; -1 when missing.
    return index_.value(NormalizedKeyPath(path).toCaseFolded(), -1);
}

qsizetype RegistryFile::indexOfKeyAdding(const QString& path) {
    const QString normalized = NormalizedKeyPath(path);
    const QString folded = normalized.toCaseFolded();
    const auto found = index_.constFind(folded);
    if (found != index_.cend())
        return *found;
    // The first normalized spelling stays the key's path.
    index_.insert(folded, keys_.size());
    keys_.append(RegistryKey(normalized));
    return keys_.size() - 1;
}

/*
 * Looks up Key=Value lines and turns their values into integers or short quotes for messages.
 * DescriptionValue and DescriptionHasKey share one backward scan, so the last line with a key
 * counts. DescriptionInt parses the value it finds by hand and throws ConvertError, quoting the
 * value through QuotedValue.
 */
#include "files/description.h"

#include <limits>
#include <optional>

namespace {

std::optional<QString> lastValue(const QStringList& lines, const QString& key) {
    // Walking from the end makes the first match the last line with the key. The whole text before
    // the first "=" must equal the key, so "Names=x" does not match "Name".
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const QString& line = lines.at(i);
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        if (QStringView(line).left(equals).compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1);
    }
    return std::nullopt;
}

[[noreturn]] void notAnInteger(const QString& value) {
    throw ConvertError(
        QStringLiteral("'%1' is not a valid integer value").arg(QuotedValue(value)).toStdString());
}

} // namespace

QString QuotedValue(const QString& value) {
    // A 45-character value becomes its first 40 characters plus "…", 41 characters in all.
    if (value.size() <= kMaxQuotedValue)
        return value;
    return value.left(kMaxQuotedValue) + QChar(0x2026);
}

QString DescriptionValue(const QStringList& lines, const QString& key) {
    return lastValue(lines, key).value_or(QString());
}

bool DescriptionHasKey(const QStringList& lines, const QString& key) {
    return lastValue(lines, key).has_value();
}

int DescriptionInt(const QStringList& lines, const QString& key) {
    const QString value = DescriptionValue(lines, key);
    qsizetype i = 0;
    while (i < value.size() &&
           (value.at(i) == QLatin1Char(' ') || value.at(i) == QLatin1Char('\t')))
        ++i;
    bool negative = false;
    if (i < value.size() && (value.at(i) == QLatin1Char('+') || value.at(i) == QLatin1Char('-'))) {
        negative = value.at(i) == QLatin1Char('-');
        ++i;
    }
    // A missing key gives the empty value, which is refused here in the same way as a lone sign.
    if (i == value.size())
        notAnInteger(value);
    // The magnitude may reach 2^31, so that the lowest int fits too.
    qint64 magnitude = 0;
    for (; i < value.size(); ++i) {
        const char16_t c = value.at(i).unicode();
        if (c < u'0' || c > u'9')
            notAnInteger(value);
        magnitude = magnitude * 10 + (c - u'0');
        // Checking after each digit keeps the running value from overflowing on a long string of
        // digits. "-2147483648" reaches 2147483648, passes here and fits once negated;
        // "2147483648" also passes here but is refused below.
        if (magnitude > qint64(std::numeric_limits<int>::max()) + 1)
            notAnInteger(value);
    }
    const qint64 result = negative ? -magnitude : magnitude;
    if (result > std::numeric_limits<int>::max())
        notAnInteger(value);
    return int(result);
}

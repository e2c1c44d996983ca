#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>

// A value that is not a decimal integer.
class ConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The lines of "desc.txt" are Key=Value pairs. A key is the text before a line's first "=",
// compared without regard to letter case; when a key stands on several lines the last one
// counts; the value is everything after the first "=", blanks included.

// The value of the key, or the empty text when no line has it.
QString DescriptionValue(const QStringList& lines, const QString& key);
bool DescriptionHasKey(const QStringList& lines, const QString& key);
// The key's value as a 32-bit integer: leading blanks, an optional sign, decimal digits and
// nothing else. Throws ConvertError for an empty, non-numeric, trailing-junk or out-of-range
// value; its text quotes the value cut to kMaxQuotedValue characters.
int DescriptionInt(const QStringList& lines, const QString& key);

// Values quoted in messages are cut to this many characters (and "…"): a value is a number or
// a short name, and a message box has no room for more.
constexpr int kMaxQuotedValue = 40;
QString QuotedValue(const QString& value);

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

// The program's 8-bit text files ("desc.txt" of a mosaic, saved games, language files) follow
// the classic desktop rules: a UTF-8 or UTF-16 byte-order mark selects that encoding, anything
// else is the ANSI code page of the program's own language, Windows-1251.

// Decodes file bytes by the rules above.
QString DecodeAnsiText(const QByteArray& bytes);

// Encodes a text for such a file: Windows-1251 when every character has a byte there,
// otherwise UTF-8 with a byte-order mark, so that no character is ever lost.
QByteArray EncodeAnsiText(const QString& text);

// True when every character of the text has a byte in Windows-1251.
bool FitsAnsiCodePage(const QString& text);

// Splits a text into lines at CR LF, at a lone LF and at a lone CR. A line break at the very
// end does not start another line.
QStringList SplitTextLines(const QString& text);

// Calls `line` with every line of the text as SplitTextLines splits it, as a view into the text:
// nothing is copied, for a reader that keeps only some of the lines.
template <typename Line> void ForEachTextLine(QStringView text, Line&& line) {
    // Plain character codes: a file of megabytes is looked at one character at a time.
    const char16_t* const chars = text.utf16();
    const qsizetype size = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = chars[i];
        if (c != u'\r' && c != u'\n')
            continue;
        line(text.sliced(start, i - start));
        if (c == u'\r' && i + 1 < size && chars[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        line(text.sliced(start));
}

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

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

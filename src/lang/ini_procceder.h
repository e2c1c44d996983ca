#pragma once

#include <QStringList>

// Reads the section-and-key text of the language package's description and static files. A
// line that holds "[" anywhere heads a section; its name is the line without its first "[" and
// then its first "]", trimmed of blanks and control characters at both ends. The section's
// body is every line after its head up to the next line holding "[". Body lines are
// Name=Value pairs. The reader keeps no state.
class IniProcceder {
public:
    // Empties `out`, then adds "name=line number" for every section head of `lines`, in order.
    static void IndexSections(const QStringList& lines, QStringList& out);
    // Empties `out`, then adds the body of the section headed by line `headerLine`.
    static void ReadSection(const QStringList& lines, QStringList& out, int headerLine);
};

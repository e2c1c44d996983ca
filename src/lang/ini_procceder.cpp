/*
 * Splits section-and-key text into sections: IndexSections lists each head with its line number,
 * and ReadSection takes that number back to copy the lines up to the next head.
 */
#include "lang/ini_procceder.h"

namespace {

bool headsSection(const QString& line) {
    return line.contains(QLatin1Char('['));
}

// Blanks and control characters at both ends go.
QString trimmedOfControls(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    // Every character up to U+0020 counts as blank, so tabs and line ends are trimmed too.
    while (first < last && text.at(first).unicode() <= u' ')
        ++first;
    while (last > first && text.at(last - 1).unicode() <= u' ')
        --last;
    return text.mid(first, last - first);
}

QString sectionName(QString line) {
    // The line is known to hold "[". Example: "  [Main] " loses its first "[" and first "]",
    // leaving "  Main ", which trims to "Main".
    line.remove(line.indexOf(QLatin1Char('[')), 1);
    const qsizetype close = line.indexOf(QLatin1Char(']'));
    if (close >= 0)
        line.remove(close, 1);
    return trimmedOfControls(line);
}

} // namespace

void IniProcceder::IndexSections(const QStringList& lines, QStringList& out) {
    out.clear();
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (headsSection(lines.at(i)))
            out << sectionName(lines.at(i)) + QLatin1Char('=') + QString::number(i);
}

void IniProcceder::ReadSection(const QStringList& lines, QStringList& out, int headerLine) {
    out.clear();
    // A negative line means no such section; the body stays empty.
    if (headerLine < 0)
        return;
    // The start is computed in qsizetype; a header line at or past the end gives an empty body.
    for (qsizetype i = qsizetype(headerLine) + 1; i < lines.size() && !headsSection(lines.at(i));
         ++i)
        out << lines.at(i);
}

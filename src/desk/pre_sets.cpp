/*
 * Reads and writes the "PreSets" head section of a saved game through IniFile. It also finds the
 * package when a saved game names it with "\" as the folder separator.
 */
#include "desk/pre_sets.h"

#include "platform/ini_file.h"

#include <QFileInfo>

namespace {

const QString kPreSets = QStringLiteral("PreSets");

} // namespace

QString PreSets::ExistingSrcFile() const {
    if (SrcFile.isEmpty() || QFileInfo::exists(SrcFile))
        return SrcFile;
    QString slashed = SrcFile;
    slashed.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Example: when "pics\a.bmp" is missing but "pics/a.bmp" exists, the latter is returned; when
    // neither exists, the path comes back unchanged.
    return QFileInfo::exists(slashed) ? slashed : SrcFile;
}

PreSets PreSets::Read(const IniFile& game) {
    PreSets head;
    head.SrcFile = game.ReadString(kPreSets, QStringLiteral("SrcFile"));
    const auto value = [&](const char* key, int defaultValue) {
        return game.ReadInteger(kPreSets, QString::fromLatin1(key), defaultValue);
    };
    // Each key falls back to the default rectangle's own value, so a file with only Left keeps Top
    // 1 and the 800 x 600 size.
    head.Window = QRect(value("Left", head.Window.left()), value("Top", head.Window.top()),
                        value("WindowWidth", head.Window.width()),
                        value("WindowHeight", head.Window.height()));
    return head;
}

bool PreSets::Write(IniFile& game) const {
    // The && chain stops at the first write that fails, so no later key is written after it.
    return game.WriteString(kPreSets, QStringLiteral("Version"), QStringLiteral("2.2")) &&
           game.WriteString(kPreSets, QStringLiteral("SrcFile"), SrcFile) &&
           game.WriteInteger(kPreSets, QStringLiteral("Left"), Window.x()) &&
           game.WriteInteger(kPreSets, QStringLiteral("Top"), Window.y()) &&
           game.WriteInteger(kPreSets, QStringLiteral("WindowWidth"), Window.width()) &&
           game.WriteInteger(kPreSets, QStringLiteral("WindowHeight"), Window.height());
}

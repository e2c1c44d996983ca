/*
 * Helpers for the desktop tests: they find installed programs on the search path, read one group
 * of a key file into a hash, split list values, and build paths under directories fixed at build
 * time.
 */
#include "desktop_tools.h"

#include <QFile>
#include <QStandardPaths>

QString InstalledTool(const char* name) {
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

// An unreadable file gives an empty hash. Lines before the group's header, or after the next
// header, are ignored, as are "#" lines and lines beginning with "=". A repeated key keeps its
// last value.
QHash<QString, QString> KeyFileGroup(const QString& path, const QString& group) {
    QHash<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    bool inGroup = false;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('['))) {
            inGroup = line == QLatin1Char('[') + group + QLatin1Char(']');
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (inGroup && equals > 0 && !line.startsWith(QLatin1Char('#')))
            keys.insert(line.left(equals), line.mid(equals + 1));
    }
    return keys;
}

// "a;b;" gives a and b; an empty value gives an empty list.
QStringList KeyFileList(const QString& value) {
    return value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

QString SourceData(const QString& name) {
    return QStringLiteral(ZELLORA_DATA_SOURCE "/") + name;
}

QString StagedShare(const QString& relative) {
    return QStringLiteral(ZELLORA_STAGED_SHARE "/") + relative;
}

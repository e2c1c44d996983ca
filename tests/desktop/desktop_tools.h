#pragma once

#include "support/run_program.h"

#include <QHash>
#include <QString>
#include <QStringList>

// Running the desktop's own tools and reading the files they read.

// The path of an installed program, or empty text when it is not installed.
QString InstalledTool(const char* name);

// The keys of one group of a desktop entry or thumbnailer file ("[Desktop Entry]").
QHash<QString, QString> KeyFileGroup(const QString& path, const QString& group);
// A list value of a key file ("a;b;") as its items.
QStringList KeyFileList(const QString& value);

// Where the source tree keeps the desktop files, and where the build stages what it makes.
QString SourceData(const QString& name);
QString StagedShare(const QString& relative);

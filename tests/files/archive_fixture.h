#pragma once

#include "files/zip_file.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>

using ArchiveEntries = QList<QPair<QByteArray, QByteArray>>;

// Writes an archive of the given entries (name, data) in this order.
void WriteArchive(const QString& path, const ArchiveEntries& entries);

// The archive as bytes, for tests that damage it.
QByteArray ArchiveBytes(const ArchiveEntries& entries);

struct ProcessResult {
    int exitCode = -1;
    QByteArray output;
};

// Runs a program to its end, standard output and error merged.
ProcessResult RunProcess(const QString& program, const QStringList& arguments);

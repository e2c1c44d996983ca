/*
 * Builds ZIP archives for the file tests from (name, data) pairs, added in the given order with
 * SetUncompressed, and either saves one to a path or returns its bytes through an in-memory
 * buffer; RunProcess runs an external program with standard output and error merged.
 */
#include "archive_fixture.h"

#include <QBuffer>

namespace {

TZipFile makeArchive(const ArchiveEntries& entries) {
    TZipFile zip;
    for (const auto& [name, data] : entries)
        zip.SetUncompressed(zip.AddFile(name), data);
    return zip;
}

} // namespace

void WriteArchive(const QString& path, const ArchiveEntries& entries) {
    makeArchive(entries).SaveToFile(path);
}

QByteArray ArchiveBytes(const ArchiveEntries& entries) {
    TZipFile zip = makeArchive(entries);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    zip.SaveToStream(buffer);
    return buffer.data();
}

ProcessResult RunProcess(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    ProcessResult result;
    // A timeout after 60 seconds or a crash keeps exitCode at -1 and puts Qt's error text in
    // output instead of the program's.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        result.output = "did not finish: " + process.errorString().toUtf8();
        return result;
    }
    result.exitCode = process.exitCode();
    result.output = process.readAll();
    return result;
}

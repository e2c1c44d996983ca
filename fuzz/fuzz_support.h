#pragma once
// What the fuzzers share: their input, their check and a scratch folder for the files they write.
#include "files/zip_file.h"
#include "platform/dialogs.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <memory>

// The run's input as a byte array, without a copy.
inline QByteArray InputBytes(const std::uint8_t* data, std::size_t size) {
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
}

// For the decoders' fuzzers: pictures of up to half a megapixel keep each run short; the checks
// are the same at any size.
inline void LimitDecodedPictures() {
    QImageReader::setAllocationLimit(2);
}

// Stops the run, as a finding, when a property the fuzzer checks does not hold.
inline void check(bool condition) {
    if (!condition)
        __builtin_trap();
}

// A scratch folder for the files the code under test reads, in memory where /dev/shm exists:
// every run writes one, and a disk would slow the runs down.
inline std::unique_ptr<QTemporaryDir> MakeScratchFolder() {
    if (QDir(QStringLiteral("/dev/shm")).exists())
        return std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/zellora-XXXXXX"));
    return std::make_unique<QTemporaryDir>();
}

// Writes the archive over the file in place. The program's own save (a new file, synced, renamed
// over the old) is not what these fuzzers test, and its sync and rename took a tenth of a run.
inline void WriteArchiveInPlace(TZipFile& zip, const QString& path) {
    QFile file(path);
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    zip.SaveToStream(file);
    file.close();
    check(file.error() == QFileDevice::NoError);
}

// A decoder's answer holds together: a failure says why, a success does not, and a picture read
// is opaque colour of the size its header gives.
inline void CheckDecodedPicture(const QImage& picture, const QString& error, QSize header) {
    check(picture.isNull() != error.isEmpty());
    if (!picture.isNull()) {
        check(picture.format() == QImage::Format_RGB32);
        check(picture.size() == header);
    }
}

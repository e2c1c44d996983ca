#pragma once

#include "platform/file_access.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

// A new version of a file, written to a temporary file beside it and put in its place only once
// every byte is on the disk: each write is checked as it is made, the data are synced, the
// temporary file is renamed over the old one and the folder is synced. Any failure (a full disk,
// a missing right, a read-only disk) leaves the old file as it was and the reason in Failure().
//
// A symbolic link is followed, so the file it points to is replaced and the link stays. What is
// not a regular file (a folder, a device, a named pipe) is never replaced.
class AtomicFile : public QIODevice {
public:
    explicit AtomicFile(const QString& path);
    // A temporary file that was not committed is removed.
    ~AtomicFile() override;

    // Only QIODevice::WriteOnly: makes the temporary file.
    bool open(OpenMode mode) override;
    bool isSequential() const override { return true; }
    // Makes the written bytes the file. False when the file was not replaced.
    bool Commit();
    // From now on every `bytes` written are handed on to the disk at once, without waiting for
    // them, so that Commit waits only for the last ones: for a long file written piece by piece
    // while other work goes on. 0, the default, leaves it to the system when to write.
    void SetWritebackPiece(qint64 bytes) { writebackPiece_ = bytes; }
    // Whether something went wrong, and the first thing that did.
    bool HasFailed() const { return failed_; }
    const FileFailure& Failure() const { return failure_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    void fail(const FileFailure& failure);
    void discard();

    QString target_;
    QString temporary_;
    int fd_ = -1;
    qint64 written_ = 0;
    qint64 writtenBack_ = 0; // the bytes handed on to the disk
    qint64 writebackPiece_ = 0;
    bool failed_ = false;
    FileFailure failure_;
};

// Replaces the file at `path` with `bytes` through an AtomicFile; false, with the reason, when
// the old file was kept.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes,
                         FileFailure* failure = nullptr);

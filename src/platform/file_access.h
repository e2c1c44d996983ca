#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

class QFile;

// Why a file could not be opened, read or written: the cause that the player is told in the
// interface's language (see FileFailureText), and the system's own words as the detail.
struct FileFailure {
    enum class Cause {
        Other,          // only the detail says what happened
        NoPermission,   // EACCES, EPERM
        DiskFull,       // ENOSPC, EDQUOT
        ReadOnly,       // EROFS
        FolderMissing,  // ENOENT, ENOTDIR while making a file
        FileMissing,    // ENOENT of a file to be read
        TooLarge,       // EFBIG, or larger than the reader takes
        IsFolder,       // a folder where a file belongs
        NotRegularFile, // a device, a named pipe or a socket
    };

    Cause cause = Cause::Other;
    // The system's error number; 0 when the program itself refused the file.
    int code = 0;
    // The system's text ("No space left on device"), or what kind of thing the path is.
    QString detail;
};

// The failure of a system call that set errno to `code`.
FileFailure FileFailureFromErrno(int code);

// Opens `path` for reading only when it is a regular file (symbolic links followed), so that a
// named pipe never blocks the reader and a device never feeds it endless bytes: the kind is
// checked before the file is opened, the file is opened without blocking, and checked again on
// the open handle in case it was swapped meanwhile. False, with the reason in `failure`, when the
// file is missing, is something else, or cannot be opened.
bool OpenRegularFile(QFile& file, const QString& path, FileFailure* failure = nullptr);

// Whether `path` names a regular file; when it names something else that exists, the reason is
// put in `failure` (a missing path is FileMissing).
bool IsRegularFile(const QString& path, FileFailure* failure = nullptr);

// The rest of `device`, but never more than `limit` bytes (pass one more than is accepted to
// tell a device that holds too much). Memory is taken as the data come, not for the whole limit
// at once as QIODevice::read(limit) does. A read that fails ends the data; the device's
// error tells it apart from the end.
QByteArray ReadAtMost(QIODevice& device, qint64 limit);

#include "platform/file_access.h"

#include <QFile>
#include <QIODevice>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

FileFailure failure(FileFailure::Cause cause, int code, const QString& detail) {
    return FileFailure{cause, code, detail};
}

// A thing that is not a regular file, named for the detail line.
FileFailure notAFile(mode_t mode) {
    if (S_ISDIR(mode))
        return failure(FileFailure::Cause::IsFolder, 0,
                       QString::fromLocal8Bit(std::strerror(EISDIR)));
    const char* kind = S_ISFIFO(mode)   ? "named pipe (FIFO)"
                       : S_ISCHR(mode)  ? "character device"
                       : S_ISBLK(mode)  ? "block device"
                       : S_ISSOCK(mode) ? "socket"
                                        : "not a regular file";
    return failure(FileFailure::Cause::NotRegularFile, 0, QString::fromLatin1(kind));
}

// The errno of a failed stat or open of a file to be read: a missing file is not a missing
// folder.
FileFailure readFailure(int code) {
    FileFailure result = FileFailureFromErrno(code);
    if (code == ENOENT)
        result.cause = FileFailure::Cause::FileMissing;
    return result;
}

void put(FileFailure* out, const FileFailure& value) {
    if (out != nullptr)
        *out = value;
}

} // namespace

FileFailure FileFailureFromErrno(int code) {
    FileFailure::Cause cause = FileFailure::Cause::Other;
    switch (code) {
    case EACCES:
    case EPERM:
        cause = FileFailure::Cause::NoPermission;
        break;
    case ENOSPC:
    case EDQUOT:
        cause = FileFailure::Cause::DiskFull;
        break;
    case EROFS:
        cause = FileFailure::Cause::ReadOnly;
        break;
    case ENOENT:
    case ENOTDIR:
        cause = FileFailure::Cause::FolderMissing;
        break;
    case EFBIG:
        cause = FileFailure::Cause::TooLarge;
        break;
    case EISDIR:
        cause = FileFailure::Cause::IsFolder;
        break;
    default:
        break;
    }
    return failure(cause, code, QString::fromLocal8Bit(std::strerror(code)));
}

bool IsRegularFile(const QString& path, FileFailure* out) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        put(out, readFailure(errno));
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        put(out, notAFile(info.st_mode));
        return false;
    }
    return true;
}

bool OpenRegularFile(QFile& file, const QString& path, FileFailure* out) {
    // Opening some devices does something by itself: their kind is refused unopened.
    if (!IsRegularFile(path, out))
        return false;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        put(out, readFailure(errno));
        return false;
    }
    struct stat info {};
    const bool statted = ::fstat(fd, &info) == 0;
    if (!statted || !S_ISREG(info.st_mode)) {
        put(out, statted ? notAFile(info.st_mode) : readFailure(errno));
        ::close(fd);
        return false;
    }
    // Regular files never block; the flag only guarded the open.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        put(out, failure(FileFailure::Cause::Other, 0, file.errorString()));
        ::close(fd);
        return false;
    }
    return true;
}

QByteArray ReadAtMost(QIODevice& device, qint64 limit) {
    // A file says how much it holds: that and one byte more are asked for first, so that a
    // file read whole takes one read and one allocation. Anything beyond (a file still growing,
    // a pipe) follows in pieces. A file's read comes short only at its end; a pipe's whenever
    // the writer is slower.
    constexpr qint64 kPiece = qint64(64) << 10;
    qint64 next =
        device.isSequential() ? kPiece : qMax<qint64>(0, device.size() - device.pos()) + 1;
    QByteArray bytes;
    while (bytes.size() < limit) {
        const qint64 want = qMin(next, limit - bytes.size());
        const qsizetype had = bytes.size();
        bytes.resize(had + qsizetype(want));
        const qint64 got = device.read(bytes.data() + had, want);
        bytes.resize(had + qsizetype(qMax<qint64>(got, 0)));
        if (got <= 0 || (got < want && !device.isSequential()))
            break;
        next = kPiece;
    }
    return bytes;
}

#include "platform/atomic_file.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray encoded(const QString& path) {
    return QFile::encodeName(path);
}

// "name.Xy12Ab" beside the file: the same folder, so the rename stays on one disk.
QString temporaryName(const QString& target) {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString name = target + QLatin1Char('.');
    for (int i = 0; i < 6; ++i)
        name +=
            QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)]);
    return name;
}

// The folder entry of a rename reaches the disk only with the folder; a file system that cannot
// sync folders has nothing to lose by it.
void syncFolder(const QString& file) {
    const int fd = ::open(encoded(QFileInfo(file).absolutePath()).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

AtomicFile::AtomicFile(const QString& path) : target_(path) {
    const QFileInfo link(path);
    if (link.isSymLink()) {
        const QString canonical = link.canonicalFilePath();
        target_ = canonical.isEmpty() ? link.symLinkTarget() : canonical;
    }
}

AtomicFile::~AtomicFile() {
    discard();
}

bool AtomicFile::open(OpenMode mode) {
    if (isOpen() || (mode & ~QIODevice::Unbuffered) != QIODevice::WriteOnly)
        return false;
    failed_ = false;
    failure_ = FileFailure();
    written_ = 0;
    writtenBack_ = 0;
    FileFailure existing;
    const bool replacing = IsRegularFile(target_, &existing);
    if (!replacing && existing.cause != FileFailure::Cause::FileMissing) {
        fail(existing);
        return false;
    }
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temporary_ = temporaryName(target_);
        fd_ =
            ::open(encoded(temporary_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST)
            break;
    }
    if (fd_ < 0) {
        fail(FileFailureFromErrno(errno));
        temporary_.clear();
        return false;
    }
    // The new version keeps the rights of the old one.
    struct stat old {};
    if (replacing && ::stat(encoded(target_).constData(), &old) == 0)
        ::fchmod(fd_, old.st_mode & 07777);
    return QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 AtomicFile::readData(char*, qint64) {
    return -1;
}

qint64 AtomicFile::writeData(const char* data, qint64 size) {
    if (failed_ || fd_ < 0)
        return -1;
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd_, data + done, static_cast<size_t>(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that takes nothing without an error is a full disk all the same.
            fail(FileFailureFromErrno(n < 0 ? errno : ENOSPC));
            return -1;
        }
        done += n;
    }
    written_ += done;
    if (writebackPiece_ > 0 && written_ - writtenBack_ >= writebackPiece_) {
        // Only a start: whatever goes wrong on the way is Commit's sync to tell.
        ::sync_file_range(fd_, writtenBack_, written_ - writtenBack_, SYNC_FILE_RANGE_WRITE);
        writtenBack_ = written_;
    }
    return done;
}

bool AtomicFile::Commit() {
    if (!isOpen() || fd_ < 0) {
        discard();
        return false;
    }
    // Some file systems (and every one after a lost write) report the failure only here.
    if (!failed_ && ::fsync(fd_) != 0 && errno != EINVAL)
        fail(FileFailureFromErrno(errno));
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && !failed_)
        fail(FileFailureFromErrno(errno));
    if (!failed_ && ::rename(encoded(temporary_).constData(), encoded(target_).constData()) != 0)
        fail(FileFailureFromErrno(errno));
    if (failed_) {
        discard();
        return false;
    }
    temporary_.clear();
    QIODevice::close();
    syncFolder(target_);
    return true;
}

void AtomicFile::fail(const FileFailure& failure) {
    if (failed_)
        return;
    failed_ = true;
    failure_ = failure;
    setErrorString(failure.detail);
}

void AtomicFile::discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.isEmpty()) {
        ::unlink(encoded(temporary_).constData());
        temporary_.clear();
    }
    if (isOpen())
        QIODevice::close();
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, FileFailure* failure) {
    AtomicFile file(path);
    const bool written =
        file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.Commit();
    if (!written && failure != nullptr)
        *failure = file.Failure();
    return written;
}

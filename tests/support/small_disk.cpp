/*
 * Lets a test run itself again in a child process that has a 64 KiB tmpfs of its own. On the
 * parent side, RunThisTestOnSmallDisk passes the mount point to the child through an environment
 * variable and reruns the same test binary, filtered to the current test. In the child, main calls
 * MountSmallDiskWhenAsked before anything else; it finds the variable, enters new namespaces and
 * mounts the tmpfs there. The same variable tells each side which one it is, and SmallDiskFolder
 * reads it back inside the child.
 */
#include "support/small_disk.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

constexpr char kFolderVariable[] = "ZELLORA_SMALL_DISK";

bool writeProcFile(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A short write counts as a failure, just as a failed open does.
    const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ::close(fd);
    return written;
}

std::string systemError(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

} // namespace

bool MountSmallDiskWhenAsked(std::string* reason) {
    const char* folder = std::getenv(kFolderVariable);
    if (folder == nullptr)
        return true;
    // Root mounts in a namespace of its own; anybody else first becomes root of a user
    // namespace, keeping the same user id.
    if (::unshare(CLONE_NEWNS) != 0) {
        // Read before unshare: inside a new user namespace whose map is not yet written, getuid
        // reports the overflow id and not the real one.
        const uid_t uid = ::getuid();
        const gid_t gid = ::getgid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            *reason = systemError("no mount namespace and no user namespace (unshare)");
            return false;
        }
        // An unprivileged process must deny setgroups before it may write gid_map. Each map sends
        // one id to the same id outside, for example "1000 1000 1" for user 1000.
        if (!writeProcFile("/proc/self/setgroups", "deny") ||
            !writeProcFile("/proc/self/uid_map",
                           std::to_string(uid) + ' ' + std::to_string(uid) + " 1") ||
            !writeProcFile("/proc/self/gid_map",
                           std::to_string(gid) + ' ' + std::to_string(gid) + " 1")) {
            *reason = systemError("cannot map the user into its namespace");
            return false;
        }
    }
    // Makes every mount below the root private first, so the tmpfs mounted next cannot propagate
    // out to the namespace the child came from.
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        *reason = systemError("cannot make the mounts private");
        return false;
    }
    // The folder is the parent's temporary directory; only this namespace sees the tmpfs over it,
    // and its 64k limit is what FillSmallDisk later exhausts.
    if (::mount("tmpfs", folder, "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0700") != 0) {
        *reason = systemError("cannot mount a tmpfs");
        return false;
    }
    return true;
}

SmallDiskRun RunThisTestOnSmallDisk() {
    SmallDiskRun run;
    if (qEnvironmentVariableIsSet(kFolderVariable)) {
        run.inside = true;
        return run;
    }
    // Stays empty on the parent's side and is removed when this function returns, after the child
    // has ended.
    QTemporaryDir mountPoint;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kFolderVariable), mountPoint.path());
    child.setProcessEnvironment(environment);
    // Merged so that output holds standard output and standard error in the order they were
    // written.
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2")
                     .arg(QString::fromLatin1(test->test_suite_name()),
                          QString::fromLatin1(test->name()))});
    const bool finished = child.waitForFinished(300'000);
    run.output = child.readAll().toStdString();
    if (!finished) {
        child.kill();
        child.waitForFinished();
        run.exitCode = -1;
        run.output += "\n(the child did not finish)";
        return run;
    }
    // -2 marks a crash. The child's kSmallDiskUnavailable code turns into a skip rather than a
    // failure.
    run.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -2;
    run.skipped = run.exitCode == kSmallDiskUnavailable;
    return run;
}

QString SmallDiskFolder() {
    return qEnvironmentVariable(kFolderVariable);
}

void FillSmallDisk() {
    QFile filler(QDir(SmallDiskFolder()).filePath(QStringLiteral("filler")));
    ASSERT_TRUE(filler.open(QIODevice::Append | QIODevice::Unbuffered));
    const QByteArray block(4096, 'f');
    // Whole blocks first, then single bytes for what is left of the last one.
    while (filler.write(block) == block.size()) {
    }
    // Any failed write ends this loop, not only a full disk; the probe below checks that the disk
    // really is full.
    while (filler.write("f", 1) == 1) {
    }
    const QByteArray one("x");
    QFile probe(QDir(SmallDiskFolder()).filePath(QStringLiteral("probe")));
    ASSERT_TRUE(probe.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    // Even one byte in a new file must fail, which shows that the filler took every free block.
    ASSERT_EQ(probe.write(one), -1) << "the disk is not full";
    // Removes the empty probe, so that the filler is the only thing added to the disk.
    probe.remove();
}

#include "platform/instance_lock.h"
#include "platform/window_class_server.h"
#include "support/temporary_session.h"
#include "support/wait_for.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The game as a user starts it, in a session of its own.
class Program : public ::testing::Test {
protected:
    void start(QProcess& process) {
        process.setProgram(QStringLiteral(ZELLORA_BINARY));
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start();
        ASSERT_TRUE(process.waitForStarted());
    }

    // True once the main window of a running instance can be found.
    static bool windowIsUp() {
        WindowClassClient client;
        return client.Find(QStringLiteral("TZelMainForm"));
    }

    // Asks the program to end as the desktop does at log-out; returns its exit code.
    static int quit(QProcess& process) {
        process.terminate();
        if (!process.waitForFinished(kProcessWaitMs))
            return -1;
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    }

    QByteArray store() const { return TemporarySession::ReadFile(session.StoreFile()); }

    // True while the process waits in a sleep of its own (the only place where a start sleeps
    // is the wait between two looks for the first instance's window).
    static bool sleeping(qint64 pid) {
        QFile syscall(QStringLiteral("/proc/%1/syscall").arg(pid));
        if (!syscall.open(QIODevice::ReadOnly))
            return false;
        const long number = syscall.readAll().split(' ').value(0).toLong();
#ifdef SYS_nanosleep
        if (number == SYS_nanosleep)
            return true;
#endif
        return number == SYS_clock_nanosleep;
    }

    TemporarySession session;
};

} // namespace

TEST_F(Program, StartsShowsItsWindowAndQuitsCleanlyWithTheSettingsSaved) {
    QProcess game;
    start(game);
    ASSERT_TRUE(WaitFor(windowIsUp, kProcessWaitMs));
    EXPECT_EQ(game.state(), QProcess::Running);
    EXPECT_EQ(quit(game), 0);
    const QByteArray saved = store();
    // "FirstRun" is 1 or 0 depending on whether the window got to its first activation before
    // the request to end came.
    for (const char* line : {"\"Path_to_repos\"=\"", "\"File_last\"=\"\"\n",
                             "\"ActiveSkin\"=dword:ffffffff\n", "\"FirstRun\"=dword:0000000"})
        EXPECT_TRUE(saved.contains(line)) << line;
    EXPECT_FALSE(windowIsUp());
}

TEST_F(Program, AFirstInstanceKilledOutrightDoesNotBlockTheNextStart) {
    QProcess killed;
    start(killed);
    ASSERT_TRUE(WaitFor(windowIsUp, kProcessWaitMs));
    killed.kill();
    ASSERT_TRUE(killed.waitForFinished());
    EXPECT_FALSE(windowIsUp()); // its socket is left, nobody serves it

    QProcess next;
    start(next);
    ASSERT_TRUE(WaitFor(windowIsUp, kProcessWaitMs));
    EXPECT_EQ(next.state(), QProcess::Running); // the first instance, not a second one
    EXPECT_EQ(quit(next), 0);
}

TEST_F(Program, ADamagedStoreDoesNotStopTheStart) {
    static const char damaged[] = "\x7f"
                                  "ELF\x02\x01\x01\x00\x00\xff\xfe\n"
                                  "[HKEY_CURRENT_USER\\Software\\Vintaroft\\Zellora]\n"
                                  "\"ShowHints\"=dword:000000000000000000000000\n"
                                  "\"ActiveSkin\"=dword:00000005\n"
                                  "\"Path_to_img\"=\"/pictures/\n"
                                  "\"ButsFrame\"=dword:00000001\n"
                                  "\xc3\x28\xa0\xa1\n";
    ASSERT_TRUE(
        TemporarySession::WriteFile(session.StoreFile(), QByteArray(damaged, sizeof damaged - 1)));
    QProcess game;
    start(game);
    ASSERT_TRUE(WaitFor(windowIsUp, kProcessWaitMs));
    EXPECT_EQ(quit(game), 0);
    // What could be read is kept, the rest took its initial value, and the junk is gone.
    const QByteArray saved = store();
    EXPECT_TRUE(saved.contains("\"ActiveSkin\"=dword:00000005\n"));
    EXPECT_TRUE(saved.contains("\"ButsFrame\"=dword:00000001\n"));
    EXPECT_TRUE(saved.contains("\"ShowHints\"=dword:00000001\n"));
    EXPECT_FALSE(saved.contains("/pictures/"));
    EXPECT_FALSE(saved.contains("ELF"));
}

TEST_F(Program, ANamedPipeAsTheSettingsOrDefaultsFileNeitherStopsTheStartNorIsReplaced) {
    for (const bool defaults : {false, true}) {
        SCOPED_TRACE(defaults ? "defaults" : "settings");
        const TemporarySession own;
        const QString pipe = defaults ? own.DefaultsFile() : own.StoreFile();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(pipe).absolutePath()));
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        // Twice: a start that hung on the pipe kept every later one from starting.
        for (int round = 0; round < 2; ++round) {
            QProcess game;
            game.setProgram(QStringLiteral(ZELLORA_BINARY));
            game.start();
            ASSERT_TRUE(game.waitForStarted());
            ASSERT_TRUE(WaitFor(windowIsUp, kProcessWaitMs)) << round;
            EXPECT_EQ(quit(game), 0);
            // Settings that cannot be saved are reported; at a log-out nobody could answer a
            // message, so the report goes to the error output.
            const QString errors = QString::fromUtf8(game.readAllStandardError());
            EXPECT_EQ(errors.contains(QStringLiteral("Настройки не сохранены")), !defaults)
                << errors.toStdString();
            EXPECT_EQ(QFileInfo(pipe).isFile(), false);
            EXPECT_TRUE(QFileInfo::exists(pipe));
        }
    }
}

TEST_F(Program, ASecondStartWhileTheFirstIsStillStartingHandsItsFileOver) {
    const QDir mosaics(QStringLiteral(ZELLORA_MOSAICS));
    const QStringList packages = mosaics.entryList({QStringLiteral("*.mzt")}, QDir::Files);
    ASSERT_FALSE(packages.isEmpty());
    const QString package = mosaics.absoluteFilePath(packages.first());
    const QString instanceLock = InstanceLock::LockFilePath(QStringLiteral("Zellora_App_Mutex"));

    // The first instance makes the settings key at its start; while this test holds the store's
    // lock it is held there, with the instance lock taken and no window yet.
    const QString storeLock = session.StoreFile() + QStringLiteral(".lock");
    ASSERT_TRUE(TemporarySession::WriteFile(storeLock, QByteArray()));
    const int lockFd = ::open(QFile::encodeName(storeLock).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(lockFd, 0);
    ASSERT_EQ(::flock(lockFd, LOCK_EX), 0);
    QProcess first;
    start(first);
    ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(instanceLock); }, kProcessWaitMs));

    QProcess second;
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(QStringLiteral(ZELLORA_BINARY), {package});
    ASSERT_TRUE(second.waitForStarted());
    // The second finds no window: it must wait for one rather than give up at once.
    ASSERT_TRUE(WaitFor(
        [&] { return second.state() == QProcess::NotRunning || sleeping(second.processId()); },
        kProcessWaitMs));
    EXPECT_EQ(second.state(), QProcess::Running) << "the second start gave up at once";
    ::close(lockFd);

    ASSERT_TRUE(second.waitForFinished(kProcessWaitMs));
    EXPECT_EQ(second.exitCode(), 1);
    // The first read the request and emptied it, then opened the file.
    ASSERT_TRUE(
        WaitFor([&] { return store().contains("\"OpenFileRequestName\"=\"\"\n"); }, kProcessWaitMs));
    EXPECT_EQ(quit(first), 0);
    EXPECT_TRUE(store().contains("\"File_last\"=\"" + package.toUtf8() + "\"\n"));
}

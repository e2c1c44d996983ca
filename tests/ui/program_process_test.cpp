#include "platform/ini_file.h"
#include "platform/instance_lock.h"
#include "platform/window_class_server.h"
#include "support/temporary_session.h"
#include "support/wait_for.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <csignal>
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

    // True while the process waits for events (its message loop, or a modal one).
    static bool waitingForEvents(qint64 pid) {
        QFile syscall(QStringLiteral("/proc/%1/syscall").arg(pid));
        if (!syscall.open(QIODevice::ReadOnly))
            return false;
        const long number = syscall.readAll().split(' ').value(0).toLong();
#ifdef SYS_poll
        if (number == SYS_poll)
            return true;
#endif
        return number == SYS_ppoll;
    }

    // The time the program takes to end after the signal. It ends within a second; the tests
    // allow more under the sanitizers, whose exit checks take their own time on a loaded machine.
    static int endsWithinMs() {
#if defined(__SANITIZE_ADDRESS__)
        return 4'000;
#else
        return 1'000;
#endif
    }

    // Sends the signal and returns the milliseconds until the process ended (-1: it did not
    // end within 20 s).
    static qint64 endBySignal(QProcess& process, int signalNumber) {
        QElapsedTimer clock;
        clock.start();
        ::kill(static_cast<pid_t>(process.processId()), signalNumber);
        if (!process.waitForFinished(20'000))
            return -1;
        return clock.elapsed();
    }

    // The game with a player acting in it (helpers/player.cpp).
    void startPlayer(QProcess& process, const QString& script, const QStringList& arguments = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ZELLORA_PLAYER"), script);
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral(ZELLORA_PLAYER), arguments);
        ASSERT_TRUE(process.waitForStarted());
    }

    // Lines the player has printed so far, kept across calls.
    QStringList playerSaid(QProcess& process) {
        said_ += QString::fromUtf8(process.readAllStandardOutput());
        return said_.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // The arrangement in a saved game as the player prints it: "[Main]" and "[Dock]" lines.
    static QStringList arrangementOf(const QByteArray& savedGame) {
        IniFile ini;
        ini.Parse(savedGame);
        QStringList lines;
        for (const char* section : {"Main", "Dock"})
            for (const auto& [key, value] : ini.Entries(QString::fromLatin1(section)))
                lines << QStringLiteral("%1:%2=%3").arg(QLatin1String(section), key, value);
        return lines;
    }

    static QString firstMosaic() {
        const QDir mosaics(QStringLiteral(ZELLORA_MOSAICS));
        const QStringList packages = mosaics.entryList({QStringLiteral("*.mzt")}, QDir::Files);
        return packages.isEmpty() ? QString() : mosaics.absoluteFilePath(packages.first());
    }

    TemporarySession session;
    QString said_;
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
                             "\"ActiveSkin\"=dword:00000001\n", "\"FirstRun\"=dword:0000000"})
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
    ASSERT_TRUE(WaitFor([&] { return store().contains("\"OpenFileRequestName\"=\"\"\n"); },
                        kProcessWaitMs));
    EXPECT_EQ(quit(first), 0);
    EXPECT_TRUE(store().contains("\"File_last\"=\"" + package.toUtf8() + "\"\n"));
}

// A changed game ended by the desktop (SIGTERM at a log-out) or killed outright (SIGKILL): the
// program ends at once without asking, and the next start offers the game back exactly as the
// last recovery copy holds it; restored and then closed as the player closes it, no copy stays.
TEST_F(Program, AChangedGameEndedUnaskedComesBackAtTheNextStart) {
    const QString package = firstMosaic();
    ASSERT_FALSE(package.isEmpty());
    // Someone who has played before: a first start would open a mosaic of its own choice.
    ASSERT_TRUE(session.WriteSettings({{"FirstRun", 0}}));
    for (const int signalNumber : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(signalNumber == SIGTERM ? "SIGTERM" : "SIGKILL");
        QFile::remove(session.RecoveryFile());
        said_.clear();
        QProcess game;
        startPlayer(game, QStringLiteral("move"), {package});
        ASSERT_TRUE(WaitFor([&] { return !playerSaid(game).isEmpty(); }, 30'000));
        ASSERT_EQ(playerSaid(game).first(), QStringLiteral("moved"));
        // The copy is written a few seconds after the change, and only then may a kill come.
        ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(session.RecoveryFile()); }, 30'000));
        const QByteArray written = TemporarySession::ReadFile(session.RecoveryFile());
        const qint64 endedMs = endBySignal(game, signalNumber);
        ASSERT_GE(endedMs, 0) << "the program did not end";
        if (signalNumber == SIGTERM) {
            EXPECT_LE(endedMs, endsWithinMs());
            EXPECT_EQ(game.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(game.exitCode(), 0);
            EXPECT_TRUE(store().contains("\"File_last\"=\"" + package.toUtf8() + "\"\n"));
        }
        const QByteArray kept = TemporarySession::ReadFile(session.RecoveryFile());
        const QStringList arrangement = arrangementOf(kept);
        EXPECT_EQ(arrangement, arrangementOf(written));
        EXPECT_TRUE(kept.contains("SrcFile=" + package.toUtf8()));
        EXPECT_TRUE(std::any_of(arrangement.begin(), arrangement.end(),
                                [](const QString& line) { return line.startsWith("Dock:"); }));

        said_.clear();
        QProcess next;
        startPlayer(next, QStringLiteral("restore"));
        ASSERT_TRUE(next.waitForFinished(60'000));
        EXPECT_EQ(next.exitCode(), 0);
        const QStringList restored = playerSaid(next);
        ASSERT_FALSE(restored.isEmpty());
        EXPECT_EQ(restored.mid(0, restored.size() - 1), arrangement);
        // Still unsaved, under the mosaic's name.
        EXPECT_EQ(restored.last(),
                  QStringLiteral("Зеллорчики :: %1 *").arg(QFileInfo(package).completeBaseName()));
        EXPECT_FALSE(QFileInfo::exists(session.RecoveryFile()));
    }
}

// A message box is open (a handed-over file that cannot be opened) when the desktop ends the
// session: nobody answers it, the program ends at once with its settings saved.
TEST_F(Program, ATerminationSignalEndsTheProgramWhileAMessageBoxIsOpen) {
    QProcess game;
    start(game);
    ASSERT_TRUE(WaitFor(windowIsUp, 20'000));
    const QString broken = session.Path(QStringLiteral("broken.smg"));
    ASSERT_TRUE(TemporarySession::WriteFile(
        broken, "[PreSets]\r\nSrcFile=" + session.Path(QStringLiteral("gone.mzt")).toUtf8()));
    QProcess second;
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(QStringLiteral(ZELLORA_BINARY), {broken});
    ASSERT_TRUE(second.waitForFinished(20'000));
    ASSERT_EQ(second.exitCode(), 1);
    // The request was taken; the box about the missing mosaic is up once the first waits again.
    ASSERT_TRUE(WaitFor(
        [&] {
            return store().contains("\"OpenFileRequestName\"=\"\"\n") &&
                   waitingForEvents(game.processId());
        },
        20'000));
    ASSERT_FALSE(store().contains("\"File_last\"=\"" + broken.toUtf8() + "\"\n"));
    const qint64 endedMs = endBySignal(game, SIGTERM);
    ASSERT_GE(endedMs, 0) << "the program waited for an answer";
    EXPECT_LE(endedMs, endsWithinMs());
    EXPECT_EQ(game.exitCode(), 0);
    // The settings were written at the end.
    EXPECT_TRUE(store().contains("\"File_last\"=\"" + broken.toUtf8() + "\"\n"));
    EXPECT_FALSE(QFileInfo::exists(session.RecoveryFile()));
}

// The play times outlive the program: a game put together in one run sets its mosaic's best
// time, which the next run of the same mosaic tells beside its own; a damaged statistics file
// found at the start is ignored, and replaced by a sound one.
TEST_F(Program, PlayTimesOutliveTheProgramAndADamagedFileIsIgnored) {
    const QString package = firstMosaic();
    ASSERT_FALSE(package.isEmpty());
    ASSERT_TRUE(session.WriteSettings({{"FirstRun", 0}, {"ShowSplashOnStart", 0}}));
    ASSERT_TRUE(TemporarySession::WriteFile(session.StatisticsFile(),
                                            QByteArray("Zellora play times 1\nbest \x01\x02\n")));
    // The best time as the file keeps it, in milliseconds; -1 without one.
    const auto kept = [&] {
        const QList<QByteArray> lines =
            TemporarySession::ReadFile(session.StatisticsFile()).split('\n');
        if (lines.size() != 3 || lines[0] != "Zellora play times 1" ||
            !lines[1].startsWith("best "))
            return qint64(-1);
        return lines[1].split(' ').value(2).toLongLong();
    };
    const QRegularExpression told(
        QStringLiteral("^Время этой игры: (\\d+:\\d\\d:\\d\\d) \\| "
                       "Лучшее время этой мозаики: (\\d+:\\d\\d:\\d\\d)$"));
    qint64 best = -1;
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        said_.clear();
        QProcess game;
        startPlayer(game, QStringLiteral("solve"), {package});
        ASSERT_TRUE(game.waitForFinished(120'000));
        EXPECT_EQ(game.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(game.exitCode(), 0);
        const QStringList said = playerSaid(game);
        ASSERT_EQ(said.size(), 1) << said.join('\n').toStdString();
        const QRegularExpressionMatch times = told.match(said.first());
        ASSERT_TRUE(times.hasMatch()) << said.first().toStdString();
        const qint64 now = kept();
        ASSERT_GE(now, 0) << TemporarySession::ReadFile(session.StatisticsFile()).toStdString();
        // The second run's best is the shorter of the two games.
        if (best >= 0) {
            EXPECT_LE(now, best);
        }
        best = now;
        const qint64 seconds = best / 1000;
        EXPECT_EQ(times.captured(2), QStringLiteral("%1:%2:%3")
                                         .arg(seconds / 3600)
                                         .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                                         .arg(seconds % 60, 2, 10, QLatin1Char('0')));
        if (run == 1) {
            EXPECT_EQ(times.captured(1), times.captured(2));
        }
    }
}

namespace {

TEST_F(Program, EscOnTheSplashEndsTheProgramWithTheSettingsSavedAndNoMainWindow) {
    // A new player's settings show the splash.
    QProcess game;
    startPlayer(game, QStringLiteral("splash-esc"));
    ASSERT_TRUE(game.waitForFinished(kProcessWaitMs));
    EXPECT_EQ(game.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(game.exitCode(), 0);
    EXPECT_EQ(playerSaid(game), QStringList{QStringLiteral("splash 348x327")});
    const QByteArray saved = store();
    EXPECT_TRUE(saved.contains("\"ShowSplashOnStart\"=dword:00000001\n")) << saved.constData();
    // The main window never got to its first activation.
    EXPECT_TRUE(saved.contains("\"FirstRun\"=dword:00000001\n")) << saved.constData();
}

TEST_F(Program, TheSplashShowsOnlyWhenTheSettingAsksForIt) {
    const struct {
        bool on;
        QStringList said;
    } cases[] = {{true, {QStringLiteral("splash 348x327"), QStringLiteral("main")}},
                 {false, {QStringLiteral("main")}}};
    for (const auto& c : cases) {
        ASSERT_TRUE(session.WriteSettings(
            {{"FirstRun", 0}, {"AutoLoadLastGame", 0}, {"ShowSplashOnStart", c.on ? 1u : 0u}}));
        QProcess game;
        said_.clear();
        startPlayer(game, QStringLiteral("splash"));
        ASSERT_TRUE(game.waitForFinished(kProcessWaitMs));
        EXPECT_EQ(game.exitCode(), 0) << c.on;
        EXPECT_EQ(playerSaid(game), c.said) << c.on;
    }
}

} // namespace

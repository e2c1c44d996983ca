// "zellora --help" and "zellora --version", as a packager or a user in a terminal runs them:
// they print and end without a display, without the settings and beside a running game.
#include "desktop_tools.h"
#include "platform/window_class_server.h"
#include "support/temporary_session.h"
#include "support/wait_for.h"

#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Without a display and without the offscreen platform a window could not open: the run
// would abort.
QProcessEnvironment withoutDisplay() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

bool gameWindowIsUp() {
    WindowClassClient client;
    return client.Find(QStringLiteral("TZelMainForm"));
}

} // namespace

TEST(HelpAndVersion, PrintAndEndWithoutAWindowTheSettingsOrTheInstanceCheck) {
    const TemporarySession session;
    // A game already runs: a start that took part in the single-instance check would end
    // with 1 and hand nothing over.
    QProcess game;
    game.setProgram(QStringLiteral(ZELLORA_BINARY));
    game.setProcessChannelMode(QProcess::ForwardedChannels);
    game.start();
    ASSERT_TRUE(game.waitForStarted());
    ASSERT_TRUE(WaitFor(gameWindowIsUp, kProcessWaitMs));
    const QByteArray storeWhileRunning = TemporarySession::ReadFile(session.StoreFile());

    const struct {
        const char* argument;
        const char* starts;
        const char* holds;
    } cases[] = {
        {"--help", "Usage: zellora [random | FILE.mzt | FILE.smg]\n", "\n  --version "},
        {"-h", "Usage: zellora [random | FILE.mzt | FILE.smg]\n", "\nExit status: "},
        {"--version", "zellora " ZELLORA_VERSION "\n", "GNU GPL version 3 or later"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = RunProgram(
            QStringLiteral(ZELLORA_BINARY),
            {QString::fromLatin1(c.argument), QStringLiteral("random")}, withoutDisplay());
        EXPECT_EQ(run.exitCode, 0) << c.argument << ": " << run.err.toStdString();
        EXPECT_TRUE(run.out.startsWith(QString::fromLatin1(c.starts))) << run.out.toStdString();
        EXPECT_TRUE(run.out.contains(QString::fromLatin1(c.holds))) << c.argument;
        EXPECT_EQ(run.err, QString()) << c.argument;
    }
    EXPECT_EQ(TemporarySession::ReadFile(session.StoreFile()), storeWhileRunning);
    EXPECT_EQ(game.state(), QProcess::Running);

    game.terminate();
    ASSERT_TRUE(game.waitForFinished(kProcessWaitMs));
    EXPECT_EQ(game.exitCode(), 0);
    // And with no game running, no settings come into being.
    QFile::remove(session.StoreFile());
    ASSERT_EQ(
        RunProgram(QStringLiteral(ZELLORA_BINARY), {QStringLiteral("--version")}, withoutDisplay())
            .exitCode,
        0);
    EXPECT_FALSE(QFile::exists(session.StoreFile()));
}

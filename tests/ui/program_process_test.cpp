#include "platform/window_class_server.h"
#include "support/temporary_session.h"
#include "support/wait_for.h"

#include <QProcess>
#include <gtest/gtest.h>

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
        if (!process.waitForFinished(20'000))
            return -1;
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    }

    QByteArray store() const { return TemporarySession::ReadFile(session.StoreFile()); }

    TemporarySession session;
};

} // namespace

TEST_F(Program, StartsShowsItsWindowAndQuitsCleanlyWithTheSettingsSaved) {
    QProcess game;
    start(game);
    ASSERT_TRUE(WaitFor(windowIsUp, 20'000));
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
    ASSERT_TRUE(WaitFor(windowIsUp, 20'000));
    killed.kill();
    ASSERT_TRUE(killed.waitForFinished());
    EXPECT_FALSE(windowIsUp()); // its socket is left, nobody serves it

    QProcess next;
    start(next);
    ASSERT_TRUE(WaitFor(windowIsUp, 20'000));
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
    ASSERT_TRUE(WaitFor(windowIsUp, 20'000));
    EXPECT_EQ(quit(game), 0);
    // What could be read is kept, the rest took its initial value, and the junk is gone.
    const QByteArray saved = store();
    EXPECT_TRUE(saved.contains("\"ActiveSkin\"=dword:00000005\n"));
    EXPECT_TRUE(saved.contains("\"ButsFrame\"=dword:00000001\n"));
    EXPECT_TRUE(saved.contains("\"ShowHints\"=dword:00000001\n"));
    EXPECT_FALSE(saved.contains("/pictures/"));
    EXPECT_FALSE(saved.contains("ELF"));
}

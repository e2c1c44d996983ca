/*
 * Covers the pieces that keep a single running instance: InstanceLock tells whether a named lock
 * already has a living holder, WindowClassServer passes messages that another process posts, by
 * window class, to a window over a local socket, and TerminationSignals turns SIGTERM and SIGINT
 * into a Qt signal. Each test that touches files or sockets runs inside a TemporarySession, and
 * deliveries are awaited with WaitFor because they arrive through the event loop.
 */
#include "platform/instance_lock.h"
#include "platform/termination_signals.h"
#include "platform/window_class_server.h"
#include "platform/window_message.h"
#include "support/message_recorder.h"
#include "support/temporary_session.h"
#include "support/wait_for.h"

#include <QDateTime>
#include <QFile>
#include <QLocalSocket>
#include <QSysInfo>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// The lock name and window class under test; a client reaches the server through the socket name
// that WindowClassServer::ServerName derives from the class.
const QString kMutex = QStringLiteral("Zellora_App_Mutex");
const QString kClass = QStringLiteral("TZelMainForm");

using MessageSink = MessageRecorder<QObject>;

} // namespace

TEST(InstanceLock, OnlyOneHolderAtATimeAndADeadHolderDoesNotCount) {
    TemporarySession session;
    {
        // The first holder keeps the lock for the whole block: AlreadyExists is false for it, true
        // for any later lock of the same name, and a different name is unaffected.
        const InstanceLock first(kMutex);
        EXPECT_FALSE(first.AlreadyExists());
        EXPECT_TRUE(InstanceLock(kMutex).AlreadyExists());
        EXPECT_FALSE(InstanceLock(QStringLiteral("Other_Mutex")).AlreadyExists());

        // A first instance running for hours keeps its lock: age alone never makes it stale.
        QFile lockFile(InstanceLock::LockFilePath(kMutex));
        // Moving the lock file's modification time a day back must not make a later lock treat the
        // living holder as gone.
        ASSERT_TRUE(lockFile.open(QIODevice::ReadWrite));
        ASSERT_TRUE(lockFile.setFileTime(QDateTime::currentDateTime().addDays(-1),
                                         QFileDevice::FileModificationTime));
        lockFile.close();
        EXPECT_TRUE(InstanceLock(kMutex).AlreadyExists());
    }
    // Leaving the block destroys the first lock, which releases it.
    EXPECT_FALSE(InstanceLock(kMutex).AlreadyExists());

    // The lock file of a process that died without removing it.
    ASSERT_TRUE(TemporarySession::WriteFile(InstanceLock::LockFilePath(kMutex),
                                            "2147483647\nzellora\n" +
                                                QSysInfo::machineHostName().toUtf8() + '\n'));
    // A lock file left by a process that is not running is taken over: the new lock holds it, and
    // yet another lock then sees it held.
    const InstanceLock afterCrash(kMutex);
    EXPECT_FALSE(afterCrash.AlreadyExists());
    EXPECT_TRUE(InstanceLock(kMutex).AlreadyExists());
}

TEST(WindowClassServer, PostsTheAcceptedMessagesOfAnotherProcessToTheWindow) {
    TemporarySession session;
    WindowClassClient early;
    EXPECT_FALSE(early.Find(kClass)); // no window yet

    MessageSink window;
    // The server passes on only WM_OPEN_FILE_REQUEST; each client finds it by class and then posts
    // one message.
    const WindowClassServer server(kClass, &window, {WM_OPEN_FILE_REQUEST});
    ASSERT_TRUE(server.IsListening());

    WindowClassClient client;
    ASSERT_TRUE(client.Find(kClass));
    EXPECT_TRUE(client.Post(WM_OPEN_FILE_REQUEST));
    WindowClassClient other;
    ASSERT_TRUE(other.Find(kClass));
    EXPECT_TRUE(other.Post(WM_PROGRESS)); // not for outsiders
    WindowClassClient another;
    ASSERT_TRUE(another.Find(kClass));
    EXPECT_TRUE(another.Post(WM_OPEN_FILE_REQUEST));

    // Two accepted posts arrive, while the WM_PROGRESS post is dropped, so the count settles at
    // two.
    ASSERT_TRUE(WaitFor([&] { return window.received.size() == 2; }));
    // One more, connected after all the others: once it is in, the others have been read.
    WindowClassClient last;
    ASSERT_TRUE(last.Find(kClass));
    EXPECT_TRUE(last.Post(WM_OPEN_FILE_REQUEST));
    ASSERT_TRUE(WaitFor([&] { return window.received.size() >= 3; }));
    // Only the accepted kind reaches the window, once for each client that posted it.
    EXPECT_EQ(window.messages(), (std::vector<int>{WM_OPEN_FILE_REQUEST, WM_OPEN_FILE_REQUEST,
                                                   WM_OPEN_FILE_REQUEST}));
}

TEST(WindowClassServer, JunkFromAPeerIsDroppedWithoutHarm) {
    TemporarySession session;
    MessageSink window;
    const WindowClassServer server(kClass, &window, {WM_OPEN_FILE_REQUEST});

    QLocalSocket junk;
    junk.connectToServer(WindowClassServer::ServerName(kClass));
    ASSERT_TRUE(junk.waitForConnected(30'000));
    // A raw socket bypasses WindowClassClient and sends a line that is no number, followed by
    // 100000 bytes without a line end; the server must close the connection and deliver nothing.
    junk.write("not a number\n" + QByteArray(100'000, 'x'));
    junk.waitForBytesWritten(30'000);
    EXPECT_TRUE(WaitFor([&] { return junk.state() == QLocalSocket::UnconnectedState; }));
    EXPECT_TRUE(window.received.empty());

    // The server still serves a well-formed client after dropping the junk.
    WindowClassClient client;
    ASSERT_TRUE(client.Find(kClass));
    EXPECT_TRUE(client.Post(WM_OPEN_FILE_REQUEST));
    EXPECT_TRUE(WaitFor([&] { return window.received.size() == 1; }));
}

TEST(TerminationSignals, ArriveAsAQtSignalOnTheEventLoop) {
    TerminationSignals termination;
    QList<int> received;
    // Records each signal number in the order the Received signal delivers it.
    QObject::connect(&termination, &TerminationSignals::Received,
                     [&received](int signalNumber) { received.append(signalNumber); });
    ASSERT_EQ(std::raise(SIGTERM), 0); // the process survives it
    ASSERT_EQ(std::raise(SIGINT), 0);
    // Nothing is delivered inside raise itself; the signals reach the list only when the event
    // loop runs during WaitFor, in the order they were raised.
    EXPECT_TRUE(received.isEmpty());
    ASSERT_TRUE(WaitFor([&] { return received.size() == 2; }));
    EXPECT_EQ(received, (QList<int>{SIGTERM, SIGINT}));
}

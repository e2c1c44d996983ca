/*
 * Runs the helper store writer as separate processes to check that the settings store file stays
 * whole and loses no value with writers at work at once, or with a writer killed partway. One test
 * runs a writer of simple values beside one that saves the program data, reading the file again
 * and again while they run; the other kills a writer in the middle of its writes and then writes
 * from this process.
 */
#include "app/u_registry.h"
#include "support/temporary_session.h"

#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// True when the text is a whole store file as the program writes it.
bool isWholeFile(const QByteArray& text) {
    // A whole file starts with the header line and ends with a newline; a file cut off partway
    // through fails at least the second check.
    return text.startsWith("Windows Registry Editor Version 5.00\n") && text.endsWith('\n');
}

void startWriter(QProcess& process, const QStringList& arguments) {
    process.setProgram(QStringLiteral(ZELLORA_STORE_WRITER));
    process.setArguments(arguments);
    // The helper's own output goes to this test's channels, so its messages show in the test log.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
}

} // namespace

TEST(StoreProcesses, TwoProcessesWritingAtOnceLoseNoValue) {
    TemporarySession session;
    constexpr int kRequests = 100;
    QProcess handOff;
    QProcess exitSave;
    startWriter(handOff, {"simple", "Request", QString::number(kRequests)});
    startWriter(exitSave, {"save", "8"});
    ASSERT_TRUE(handOff.waitForStarted());
    ASSERT_TRUE(exitSave.waitForStarted());

    // Whenever a reader looks, the file is whole.
    while (handOff.state() != QProcess::NotRunning || exitSave.state() != QProcess::NotRunning) {
        if (QFileInfo::exists(session.StoreFile())) {
            const QByteArray text = TemporarySession::ReadFile(session.StoreFile());
            ASSERT_TRUE(isWholeFile(text)) << text.constData();
        }
        // Waits of 2 ms keep the file being read often, and let the loop see when both writers
        // have ended.
        handOff.waitForFinished(2);
        exitSave.waitForFinished(2);
    }
    ASSERT_EQ(handOff.exitCode(), 0);
    ASSERT_EQ(exitSave.exitCode(), 0);

    // Every one of the 100 simple values and the program data's values must be present, so neither
    // writer overwrote what the other wrote.
    Registry registry(KEY_READ);
    ASSERT_TRUE(registry.OpenKey(kSettingsKey, false));
    for (int i = 0; i < kRequests; ++i)
        EXPECT_EQ(registry.ReadString(QStringLiteral("Request%1").arg(i)), QString::number(i));
    EXPECT_EQ(registry.ReadString(QStringLiteral("File_last")), QStringLiteral("/games/saved.smg"));
    EXPECT_EQ(registry.ReadInteger(QStringLiteral("ActiveSkin")), 4);
    // The helper's program data never clears FirstRun, so it is saved as 1.
    EXPECT_EQ(registry.ReadInteger(QStringLiteral("FirstRun")), 1);
}

TEST(StoreProcesses, AWriterKilledMidWayLeavesAWholeFileAndNoBlockingLock) {
    TemporarySession session;
    QProcess writer;
    startWriter(writer, {"simple", "Value", "100000"});
    ASSERT_TRUE(writer.waitForStarted());
    // Waiting until Value20 shows makes sure the kill lands in the middle of many writes and not
    // before the first.
    while (!TemporarySession::ReadFile(session.StoreFile()).contains("\"Value20\""))
        ASSERT_FALSE(writer.waitForFinished(5)) << "the writer ended early";
    writer.kill();
    ASSERT_TRUE(writer.waitForFinished());

    const QByteArray text = TemporarySession::ReadFile(session.StoreFile());
    ASSERT_TRUE(isWholeFile(text));
    // Every value up to the last one written is there, in order.
    const int written = static_cast<int>(text.count("\"Value"));
    for (int i = 0; i < written; ++i)
        EXPECT_TRUE(text.contains(QStringLiteral("\"Value%1\"=\"%1\"\n").arg(i).toUtf8())) << i;

    // A write after the kill must go through, so nothing left behind by the killed writer blocks
    // it.
    Registry registry(KEY_WRITE);
    ASSERT_TRUE(registry.OpenKey(kSettingsKey, true));
    registry.WriteString(QStringLiteral("After"), QStringLiteral("crash"));
    EXPECT_TRUE(TemporarySession::ReadFile(session.StoreFile()).contains("\"After\"=\"crash\""));
}

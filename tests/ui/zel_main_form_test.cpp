#include "app/program_data.h"
#include "app/u_registry_simple.h"
#include "lang/dynamic_text.h"
#include "platform/instance_lock.h"
#include "platform/window_class_server.h"
#include "platform/window_message.h"
#include "support/recording_dialogs.h"
#include "support/temporary_session.h"
#include "support/wait_for.h"
#include "ui/zel_main_form.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString kRequestValue = QStringLiteral("OpenFileRequestName");

// The first instance inside this process: it holds the instance lock, has its program data and,
// once `openWindow` ran, its main window. Second starts are real processes of the game.
class HandOff : public ::testing::Test {
protected:
    HandOff() {
        ProgramData = new ProgramDATA();
        ProgramData->SetAppTitle(DynamicText(0));
        // Files the window opens and refuses, leaving their path at the head of the recent list.
        for (const char* name : {"a.mzt", "C.MZT", "d.txt", "e.mzt.bak"})
            TemporarySession::WriteFile(session.Path(QString::fromLatin1(name)), "game");
        TemporarySession::WriteFile(session.Path(QStringLiteral("b.smg")),
                                    "[PreSets]\r\nSrcFile=/gone/b.mzt\r\n");
        QDir().mkpath(session.Path(QStringLiteral("folder.mzt")));
    }
    ~HandOff() override {
        window.reset();
        delete ProgramData;
        ProgramData = nullptr;
    }

    void openWindow() {
        window = std::make_unique<TZelMainForm>();
        window->show();
    }

    // Runs a second start of the game and returns its exit code.
    int secondStart(const QStringList& arguments) {
        QProcess process;
        process.setProgram(QStringLiteral(ZELLORA_BINARY));
        process.setArguments(arguments);
        process.setWorkingDirectory(session.Path(QString()));
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start();
        // The window must go on serving while the second start runs. A start that finds no
        // window looks for one for seconds; on a loaded machine a start takes seconds more.
        if (!WaitFor([&] { return process.state() == QProcess::NotRunning; }, 60'000))
            return -1;
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    }

    bool storeHasRequestValue() const {
        return TemporarySession::ReadFile(session.StoreFile())
            .contains('"' + kRequestValue.toUtf8());
    }
    QString requestValue() const {
        return UREGistrySimple(kRequestValue, KEY_READ, HKEY_CURRENT_USER).ReadText();
    }

    // Hands a game file over from a second start and waits until the window has opened it:
    // whatever an earlier start had sent went the same way before it and has been read.
    void handOverAndWait(const QString& name) {
        const QString path = session.Path(name);
        ASSERT_EQ(secondStart({path}), 1);
        ASSERT_TRUE(WaitFor([&] { return ProgramData->GetLastFile() == path; }))
            << "the window did not open " << path.toStdString();
    }

    TemporarySession session;
    RecordingDialogs dialogs;
    InstanceLock lock{QStringLiteral("Zellora_App_Mutex")};
    std::unique_ptr<TZelMainForm> window;
};

} // namespace

TEST(ZelMainForm, IsTheWindowOtherProcessesLookFor) {
    TemporarySession session;
    ProgramDATA data;
    data.SetAppTitle(QStringLiteral("Зеллорчики"));
    ProgramData = &data;
    {
        TZelMainForm window;
        EXPECT_STREQ(window.metaObject()->className(), "TZelMainForm");
        EXPECT_EQ(window.objectName(), QStringLiteral("ZelMainForm"));
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Зеллорчики"));
        EXPECT_EQ(window.size(), QSize(782, 563));
        window.show();
        window.resize(300, 200);
        EXPECT_EQ(window.size(), QSize(782, 563)); // never smaller
        // Found by others from its creation on, until it goes.
        EXPECT_TRUE(QFileInfo::exists(WindowClassServer::ServerName("TZelMainForm")));
    }
    EXPECT_FALSE(QFileInfo::exists(WindowClassServer::ServerName("TZelMainForm")));
    ProgramData = nullptr;
}

TEST_F(HandOff, ASecondStartHandsItsGameFileToTheRunningWindow) {
    ASSERT_FALSE(lock.AlreadyExists());
    openWindow();
    // A relative path is meant from the second start's folder.
    const struct {
        const char* argument;
        const char* received;
    } cases[] = {{"a.mzt", "a.mzt"}, {"b.smg", "b.smg"}, {"./b.smg", "b.smg"}};
    for (const auto& c : cases) {
        const QString path = session.Path(QString::fromLatin1(c.received));
        ProgramData->SetLastFile(QStringLiteral("/older.mzt"));
        EXPECT_EQ(secondStart({QString::fromLatin1(c.argument), QStringLiteral("ignored")}), 1);
        EXPECT_TRUE(WaitFor([&] { return ProgramData->GetLastFile() == path; }))
            << c.argument << " arrived as " << ProgramData->GetLastFile().toStdString();
        EXPECT_TRUE(WaitFor([&] { return storeHasRequestValue() && requestValue().isEmpty(); }))
            << c.argument;
    }
    // Handed over once and absolute: also a second start from elsewhere finds the file.
    EXPECT_EQ(secondStart({session.Path(QStringLiteral("a.mzt"))}), 1);
    EXPECT_TRUE(WaitFor(
        [&] { return ProgramData->GetLastFile() == session.Path(QStringLiteral("a.mzt")); }));
    EXPECT_EQ(ProgramData->RecentFiles->Item(1), session.Path(QStringLiteral("b.smg")));
    EXPECT_EQ(ProgramData->RecentFiles->Count(), 3);
}

TEST_F(HandOff, ASecondStartWithoutAGameFileTellsTheWindowNothing) {
    openWindow();
    const QStringList cases[] = {{},
                                 {QStringLiteral("missing.mzt")},
                                 {QStringLiteral("C.MZT")},
                                 {QStringLiteral("d.txt")},
                                 {QStringLiteral("e.mzt.bak")},
                                 {QStringLiteral("folder.mzt")},
                                 {QStringLiteral("random")}};
    for (const QStringList& arguments : cases) {
        EXPECT_EQ(secondStart(arguments), 1) << arguments.join(' ').toStdString();
        // The start has ended: a request it made would be in the store now.
        EXPECT_FALSE(storeHasRequestValue()) << arguments.join(' ').toStdString();
    }
    // A message sent by any of them would have been read before this hand-off's.
    handOverAndWait(QStringLiteral("a.mzt"));
    EXPECT_EQ(ProgramData->RecentFiles->Count(), 1);
}

TEST_F(HandOff, ASecondStartBeforeTheWindowExistsWritesNothing) {
    EXPECT_EQ(secondStart({QStringLiteral("a.mzt")}), 1);
    EXPECT_FALSE(storeHasRequestValue());
    openWindow();
    handOverAndWait(QStringLiteral("a.mzt"));
    EXPECT_EQ(ProgramData->RecentFiles->Count(), 1);
}

TEST_F(HandOff, TheWindowEmptiesEveryRequestItReadsAlsoARejectedOne) {
    openWindow();
    const QString gone = session.Path(QStringLiteral("gone.mzt"));
    UREGistrySimple(kRequestValue, KEY_WRITE, HKEY_CURRENT_USER).WriteText(gone);
    PostWindowMessage(window.get(), WM_OPEN_FILE_REQUEST);
    PostWindowMessage(window.get(), WM_OPEN_FILE_REQUEST); // a second read finds nothing
    ASSERT_TRUE(WaitFor([&] { return requestValue().isEmpty(); }));
    // Posted after the two requests, so it runs once both have been read.
    bool bothRead = false;
    QMetaObject::invokeMethod(window.get(), [&] { bothRead = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(WaitFor([&] { return bothRead; }));
    EXPECT_EQ(ProgramData->RecentFiles->Count(), 0);
    EXPECT_TRUE(storeHasRequestValue());
}

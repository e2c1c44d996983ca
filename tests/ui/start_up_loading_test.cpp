// What the window opens when it first comes up: a random bundled mosaic on the first run,
// then the last game; and the hand-off of a second start.
#include "app/start_up.h"
#include "game_window.h"
#include "platform/instance_lock.h"
#include "support/main_window_watcher.h"
#include "support/wait_for.h"

#include <QDir>
#include <QProcess>

namespace {

// Notes the caption of the game the running start-up's window shows, then closes the window;
// the caption stays empty when no game came within kProcessWaitMs.
MainWindowWatcher noteGame(QString& caption) {
    return MainWindowWatcher([&caption](TZelMainForm& window) {
        caption = window.HasGame() ? window.windowTitle() : QString();
        return window.HasGame();
    });
}

QString readStoreText(const TemporarySession& session) {
    return QString::fromUtf8(TemporarySession::ReadFile(session.StoreFile()));
}

} // namespace

TEST(StartUpLoading, AFreshInstallOpensABundledMosaicAndTheNextStartTheLastGame) {
    TemporarySession session;
    RecordingDialogs dialogs;
    const QString mosaics = QDir(QStringLiteral(ZELLORA_MOSAICS)).absolutePath() + '/';
    ASSERT_TRUE(TemporarySession::WriteFile(session.DefaultsFile(),
                                            "[HKEY_USERS\\.DEFAULT\\Software\\Vintaroft\\Zellora]\n"
                                            "\"Path_to_repos\"=\"" +
                                                mosaics.toUtf8() + "\"\n"));
    QString first;
    {
        const MainWindowWatcher watcher = noteGame(first);
        EXPECT_EQ(RunFirstInstance({QStringLiteral("zellora")}), 0);
    }
    ASSERT_TRUE(first.startsWith(QStringLiteral("Зеллорчики :: "))) << first.toStdString();
    const QString name = first.mid(14);
    EXPECT_TRUE(QFileInfo::exists(mosaics + name + QStringLiteral(".mzt"))) << name.toStdString();
    const QString store = readStoreText(session);
    EXPECT_TRUE(store.contains(QStringLiteral("\"FirstRun\"=dword:00000000")));
    EXPECT_TRUE(store.contains(QStringLiteral("\"File_last\"=\"%1.mzt\"").arg(mosaics + name)));

    QString again;
    const MainWindowWatcher watcher = noteGame(again);
    EXPECT_EQ(RunFirstInstance({QStringLiteral("zellora")}), 0);
    EXPECT_EQ(again, first);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST(StartUpLoading, ARandomPickNeedsAPackageAndAvoidsTheLastGameWhenItCan) {
    TemporarySession session;
    ProgramDATA data;
    ProgramData = &data;
    {
        TZelMainForm window;
        const QString folder = session.Path(QStringLiteral("repository/"));
        QDir().mkpath(folder + QStringLiteral("folder.mzt"));
        data.Path_to_repos = session.Path(QStringLiteral("missing/"));
        EXPECT_EQ(window.PickRandomMosaic(), QString());
        data.Path_to_repos = folder;
        EXPECT_EQ(window.PickRandomMosaic(), QString());
        for (const char* name : {"A.MZT", "b.mzt.txt", "c.smg"})
            TemporarySession::WriteFile(folder + QString::fromLatin1(name), "x");
        EXPECT_EQ(window.PickRandomMosaic(), QString());
        // The only package, though it is the last game.
        const QString only = folder + QStringLiteral("only.mzt");
        TemporarySession::WriteFile(only, "x");
        data.SetLastFile(only);
        EXPECT_EQ(window.PickRandomMosaic(), only);
    }
    ProgramData = nullptr;
}

TEST_F(GameWindowTest, ASecondStartHandsItsPackageToTheRunningWindowWhichOpensIt) {
    const InstanceLock lock(QStringLiteral("Zellora_App_Mutex"));
    ASSERT_FALSE(lock.AlreadyExists());
    OpenWindow();
    // The player is making a mosaic; the handed game is what they want to see.
    window->SwitchPage(1);
    const QString package = WritePackage(QStringLiteral("handed.mzt"), {3, 3, 90, 60});
    QProcess second;
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(QStringLiteral(ZELLORA_BINARY), {package});
    ASSERT_TRUE(RunUntil([&] { return second.state() == QProcess::NotRunning; }, kProcessWaitMs));
    EXPECT_EQ(second.exitCode(), 1);
    ASSERT_TRUE(RunUntil([&] { return window->HasGame(); }));
    EXPECT_EQ(Board()->Tiles.size(), 9u);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Зеллорчики :: handed"));
    EXPECT_EQ(data->GetLastFile(), package);
    EXPECT_EQ(data->ActivePage, 0);
}

TEST_F(GameWindowTest, TheSaveQueryOfAHandOffIsAboutTheChangedGameAndItsOwnFile) {
    const InstanceLock lock(QStringLiteral("Zellora_App_Mutex"));
    ASSERT_FALSE(lock.AlreadyExists());
    OpenWindow();
    NewGame(WritePackage(QStringLiteral("pair.mzt"), {3, 3, 90, 60}));
    const QString handed = data->Path_to_saved + QStringLiteral("handed.smg");
    const QString mine = data->Path_to_saved + QStringLiteral("mine.smg");
    for (const QString& path : {handed, mine}) {
        dialogs.fileNames << path;
        Trigger(QStringLiteral("A_SaveGameAs"));
        ASSERT_TRUE(QFileInfo::exists(path));
    }
    const std::string handedBefore = TemporarySession::ReadFile(handed).toStdString();
    const std::string mineBefore = TemporarySession::ReadFile(mine).toStdString();
    // The game of mine.smg changes while a second start hands handed.smg over.
    Drag(TileIn(0, 0), QPoint(0, 65));
    ASSERT_TRUE(Board()->Modified);
    const auto handOver = [&] {
        QProcess second;
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        second.start(QStringLiteral(ZELLORA_BINARY), {handed});
        return RunUntil([&] { return second.state() == QProcess::NotRunning; }, kProcessWaitMs) &&
               RunUntil([&] { return dialogs.messages.size() == 1; });
    };

    // Cancel: the game stays, and so does its file at the head, where "Сохранить" saves.
    dialogs.answers = {Dialogs::Cancel};
    ASSERT_TRUE(handOver());
    RunFor(100);
    EXPECT_TRUE(Board()->Modified);
    EXPECT_EQ(data->GetLastFile(), mine);

    // Yes: the change goes into mine.smg, then handed.smg opens as it was saved.
    dialogs.messages.clear();
    dialogs.answers = {Dialogs::Yes};
    ASSERT_TRUE(handOver());
    ASSERT_TRUE(RunUntil([&] { return window->windowTitle().endsWith("handed.smg"); }));
    EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Запрос на сохранение игры"));
    EXPECT_EQ(TemporarySession::ReadFile(handed).toStdString(), handedBefore);
    EXPECT_NE(TemporarySession::ReadFile(mine).toStdString(), mineBefore);
    EXPECT_FALSE(Board()->Modified);
    EXPECT_EQ(data->GetLastFile(), handed);
    EXPECT_EQ(data->RecentFiles->Item(1), mine);
    EXPECT_EQ(dialogs.messages.size(), 1);
}

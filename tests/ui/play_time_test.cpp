// Time played on the real main window: the clock runs only while the game page of the active
// window shows, the celebration tells this game's time and the mosaic's best, a saved game
// continues its clock, and the times outlive the window; a damaged statistics file is ignored.
// The clock's time source is the test's own, so no test waits for time to pass.
#include "app/play_clock.h"
#include "desk/t_game_cell.h"
#include "files/mosaic_package.h"
#include "files/zip_file.h"
#include "game_window.h"
#include "platform/ini_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <QTimer>

namespace {

class PlayTimes : public GameWindowTest {
protected:
    PlayTimes() {
        PlayClock::SetTimeSource([this] { return now; });
    }
    ~PlayTimes() override {
        window.reset();
        PlayClock::SetTimeSource({});
    }

    // A new game of the package, scattered, in the active window.
    void StartGame(const QString& package) {
        // A game played before is given up: "Нет" to the save question.
        const bool asked = window->HasGame() && Board()->Modified;
        if (asked)
            dialogs.answers << Dialogs::No;
        NewGame(package);
        if (asked) {
            ASSERT_FALSE(dialogs.messages.isEmpty());
            EXPECT_EQ(dialogs.messages.takeLast().buttons, Dialogs::Buttons::YesNoCancel);
        }
        ASSERT_TRUE(window->HasGame());
        while (Board()->IsComplete())
            Action(QStringLiteral("A_ResetGame"))->trigger();
        ASSERT_TRUE(RunUntil([&] { return window->isActiveWindow(); }));
    }
    // The player plays for a while.
    void Play(qint64 milliseconds) {
        ASSERT_TRUE(RunUntil([&] { return window->PlayClockRunning(); }));
        now += milliseconds;
    }
    // Every tile dragged home; waits for the celebration and its times.
    void Solve() {
        for (TMyBitBtn* tile : Board()->Tiles)
            if (tile->Cell != tile->HomeCell)
                DragTo(tile, tile->HomeCell->Column, tile->HomeCell->Row);
        ASSERT_TRUE(RunUntil([&] { return Celebration()->isActive(); }));
    }
    // The program ends and starts again: nothing but the files is left of the first run.
    void Restart() {
        window.reset();
        OpenWindow();
    }
    QTimer* Celebration() const { return Find<QTimer>(QStringLiteral("T_Celebration")); }
    QLabel* Times() const { return Find<QLabel>(QStringLiteral("SL_PlayTime")); }
    static QString Told(const char* game, const char* best) {
        return QStringLiteral("Время этой игры: %1\nЛучшее время этой мозаики: %2")
            .arg(QLatin1String(game), QLatin1String(best));
    }
    static QByteArray KeyOf(const QString& package) {
        TZipFile archive;
        archive.LoadFromFile(package);
        return MosaicContentKey(archive);
    }

    qint64 now = 1'000'000;
};

} // namespace

TEST_F(PlayTimes, TheCelebrationTellsThisGameAndTheBestTimeAndBothOutliveARestart) {
    OpenWindow();
    const QString package = WritePackage(QStringLiteral("clock.mzt"), {2, 2, 90, 60});
    StartGame(package);
    Play(65'000);
    Solve();
    ASSERT_TRUE(Times()->isVisible());
    EXPECT_EQ(Times()->text(), Told("0:01:05", "0:01:05"));
    // Under the celebration's picture, in the window.
    EXPECT_TRUE(Panel()->rect().contains(Times()->geometry()));
    // The clock of a completed game stands still.
    now += 10'000;
    EXPECT_EQ(window->PlayedTime(), 65'000);
    // The times stay after the celebration until the player goes on.
    ASSERT_TRUE(RunUntil([&] { return !Celebration()->isActive(); }));
    EXPECT_TRUE(Times()->isVisible());
    QTest::mouseClick(TileIn(0, 0), Qt::LeftButton, Qt::NoModifier, kGrip);
    EXPECT_FALSE(Times()->isVisible());

    // Another start; the same mosaic under another name in another folder is the same mosaic.
    Restart();
    const QString copy = session.Path(QStringLiteral("elsewhere/renamed.mzt"));
    QDir().mkpath(QFileInfo(copy).absolutePath());
    ASSERT_TRUE(QFile::copy(package, copy));
    StartGame(copy);
    Play(90'000);
    Solve();
    EXPECT_EQ(Times()->text(), Told("0:01:30", "0:01:05"));

    StartGame(package);
    Play(30'000);
    Solve();
    EXPECT_EQ(Times()->text(), Told("0:00:30", "0:00:30"));

    // Another mosaic has a best time of its own.
    StartGame(WritePackage(QStringLiteral("other.mzt"), {3, 2, 90, 60}));
    Play(3'723'000);
    Solve();
    EXPECT_EQ(Times()->text(), Told("1:02:03", "1:02:03"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(PlayTimes, ASavedGameContinuesItsClockAfterARestart) {
    OpenWindow();
    const QString package = WritePackage(QStringLiteral("saved.mzt"), {3, 3, 90, 60});
    StartGame(package);
    Play(40'000);
    const QString saved = data->Path_to_saved + QStringLiteral("saved.smg");
    dialogs.fileNames << saved;
    Trigger(QStringLiteral("A_SaveGameAs"));
    ASSERT_TRUE(QFile::exists(saved));
    Play(5'000); // played on, not saved

    Restart();
    dialogs.fileNames << saved;
    Action(QStringLiteral("A_LoadGame"))->trigger();
    ASSERT_TRUE(window->HasGame());
    EXPECT_EQ(window->PlayedTime(), 40'000);
    Play(20'000);
    Solve();
    EXPECT_EQ(Times()->text(), Told("0:01:00", "0:01:00"));

    // A file whose tiles lie otherwise is another game: its clock starts at 0.
    IniFile ini;
    ASSERT_TRUE(ini.Load(saved));
    const QString first = ini.ReadString(QStringLiteral("Main"), QStringLiteral("GameBut_0_0"));
    const QString second = ini.ReadString(QStringLiteral("Main"), QStringLiteral("GameBut_0_1"));
    ini.WriteString(QStringLiteral("Main"), QStringLiteral("GameBut_0_0"), second);
    ini.WriteString(QStringLiteral("Main"), QStringLiteral("GameBut_0_1"), first);
    ASSERT_TRUE(ini.Save(saved));
    dialogs.answers << Dialogs::No; // the completed game is not saved over it
    dialogs.fileNames << saved;
    Action(QStringLiteral("A_LoadGame"))->trigger();
    ASSERT_TRUE(window->HasGame());
    EXPECT_EQ(window->PlayedTime(), 0);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].buttons, Dialogs::Buttons::YesNoCancel);
}

TEST_F(PlayTimes, TheClockRunsOnlyWhileTheGamePageOfTheActiveWindowShows) {
    OpenWindow();
    StartGame(WritePackage(QStringLiteral("run.mzt"), {3, 3, 90, 60}));
    Play(1'000);
    EXPECT_EQ(window->PlayedTime(), 1'000);

    QTest::keyClick(window.get(), Qt::Key_F2);
    EXPECT_FALSE(window->PlayClockRunning());
    now += 50'000;
    EXPECT_EQ(window->PlayedTime(), 1'000);
    QTest::keyClick(window.get(), Qt::Key_F1);
    Play(1'000);
    EXPECT_EQ(window->PlayedTime(), 2'000);

    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(RunUntil([&] { return !window->isActiveWindow(); }));
    EXPECT_FALSE(window->PlayClockRunning());
    now += 50'000;
    EXPECT_EQ(window->PlayedTime(), 2'000);
    window->activateWindow();
    Play(1'000);
    EXPECT_EQ(window->PlayedTime(), 3'000);

    // A reset starts the game, and its clock, again.
    Action(QStringLiteral("A_ResetGame"))->trigger();
    EXPECT_EQ(window->PlayedTime(), 0);
}

TEST_F(PlayTimes, ADamagedStatisticsFileIsIgnored) {
    OpenWindow();
    const QString package = WritePackage(QStringLiteral("damaged.mzt"), {2, 2, 90, 60});
    const QByteArray key = KeyOf(package);
    // Each holds a best time of 1 ms for this very mosaic, which a file read would show.
    const QByteArray header = "Zellora play times 1\n";
    const QByteArray sound = "best " + key + " 1\n";
    const struct {
        const char* name;
        QByteArray bytes;
        bool folder;
    } cases[] = {
        {"another header", "Zellora play times 2\n" + sound, false},
        {"an unknown line", header + sound + "worst " + key + " 1\n", false},
        {"a line cut short", header + sound + "best " + key.left(9), false},
        {"a time that is no number", header + sound + "game " + key + " 1e3\n", false},
        {"a key that is no digest", header + sound + "game ../../etc 5\n", false},
        {"larger than the file can be", header + sound + QByteArray(300 * 1024, '\n'), false},
        {"binary", QByteArray(4096, '\xff'), false},
        {"a folder in its place", QByteArray(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = session.StatisticsFile();
        QDir(file).removeRecursively();
        QFile::remove(file);
        if (c.folder)
            ASSERT_TRUE(QDir().mkpath(file + QStringLiteral("/inside")));
        else
            ASSERT_TRUE(TemporarySession::WriteFile(file, c.bytes));
        StartGame(package);
        Play(7'000);
        Solve();
        EXPECT_EQ(Times()->text(), Told("0:00:07", "0:00:07"));
        EXPECT_TRUE(dialogs.messages.isEmpty());
        // A file in its place is replaced by a sound one; a folder is left alone.
        if (c.folder)
            EXPECT_TRUE(QFileInfo(file).isDir());
        else
            EXPECT_EQ(TemporarySession::ReadFile(file), header + "best " + key + " 7000\n");
        ASSERT_TRUE(RunUntil([&] { return !Celebration()->isActive(); }));
    }
}

TEST_F(PlayTimes, SwitchedOffThereIsNoClockNoTimesAndNoFile) {
    data->KeepPlayTimes = false;
    OpenWindow();
    StartGame(WritePackage(QStringLiteral("off.mzt"), {2, 2, 90, 60}));
    auto* box = Find<QCheckBox>(QStringLiteral("CB_KeepPlayTimes"));
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isChecked());
    RunFor(20);
    EXPECT_FALSE(window->PlayClockRunning());
    const QString saved = data->Path_to_saved + QStringLiteral("off.smg");
    dialogs.fileNames << saved;
    Trigger(QStringLiteral("A_SaveGameAs"));
    Solve();
    RunFor(20);
    EXPECT_FALSE(Times()->isVisible());
    EXPECT_FALSE(QFileInfo::exists(session.StatisticsFile()));

    // Switched on again on the settings page, the next game has its clock.
    box->click();
    EXPECT_TRUE(data->KeepPlayTimes);
    StartGame(WritePackage(QStringLiteral("on.mzt"), {2, 2, 90, 60}));
    Play(4'000);
    EXPECT_EQ(window->PlayedTime(), 4'000);
}

// The recovery copy of a game with unsaved changes, in the real main window: written a few
// seconds after a change, gone once the game is saved, given up or another one is opened, and
// offered back by the next start. The player's own saved game is never written by it.
#include "app/recent_files_list.h"
#include "desk/dock_zone.h"
#include "game_window.h"
#include "lang/dynamic_text.h"
#include "platform/ini_file.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {

// Each tile's board cell, or its dock cell after "dock".
std::map<QString, QString> Arrangement(const GameDesk* board) {
    std::map<QString, QString> places;
    for (const TMyBitBtn* tile : board->Tiles)
        places[tile->objectName()] = QStringLiteral("%1%2_%3")
                                         .arg(tile->Docked ? QStringLiteral("dock ") : QString())
                                         .arg(tile->Cell->Column)
                                         .arg(tile->Cell->Row);
    return places;
}

// The same, as a saved game (or its copy) writes it.
std::map<QString, QString> ArrangementIn(const QString& savedGame) {
    IniFile ini;
    ini.Load(savedGame);
    std::map<QString, QString> places;
    for (const auto& [key, value] : ini.Entries(QStringLiteral("Main")))
        places[key] = value;
    for (const auto& [key, value] : ini.Entries(QStringLiteral("Dock")))
        places[key] = QStringLiteral("dock ") + value;
    return places;
}

class RecoveryCopyTest : public GameWindowTest {
protected:
    // A game saved as "own.smg", then changed: a tile moved and one parked.
    void PlayAChangedGame() {
        OpenWindow();
        NewGame(WritePackage(QStringLiteral("mosaic.mzt")));
        ASSERT_TRUE(window->HasGame());
        dialogs.fileNames << ownGame;
        Trigger(QStringLiteral("A_SaveGameAs"));
        ASSERT_TRUE(QFile::exists(ownGame));
        ownBytes = TemporarySession::ReadFile(ownGame);
        ChangeTheGame();
    }

    void ChangeTheGame() {
        Drag(TileIn(0, 0), QPoint(95, 0));
        QTest::mouseClick(TileIn(3, 3), Qt::RightButton, Qt::NoModifier, kGrip);
        ASSERT_TRUE(Board()->Modified);
    }

    bool CopyExists() const { return QFileInfo::exists(session.RecoveryFile()); }

    const QString ownGame = data->Path_to_saved + QStringLiteral("own.smg");
    QByteArray ownBytes;
};

} // namespace

TEST_F(RecoveryCopyTest, AChangedGameIsCopiedSoonAfterAndTheCopyGoesOnceItIsSaved) {
    PlayAChangedGame();
    ASSERT_TRUE(RunUntil([&] { return CopyExists(); }, 20'000));
    EXPECT_EQ(ArrangementIn(session.RecoveryFile()), Arrangement(Board()));
    IniFile copy;
    ASSERT_TRUE(copy.Load(session.RecoveryFile()));
    EXPECT_EQ(copy.ReadString(QStringLiteral("PreSets"), QStringLiteral("SrcFile")),
              data->Path_to_repos + QStringLiteral("mosaic.mzt"));
    EXPECT_EQ(TemporarySession::ReadFile(ownGame), ownBytes);

    // A later change is copied again.
    QTest::mouseClick(TileIn(2, 2), Qt::RightButton, Qt::NoModifier, kGrip);
    ASSERT_TRUE(RunUntil(
        [&] { return ArrangementIn(session.RecoveryFile()) == Arrangement(Board()); }, 20'000));
    EXPECT_EQ(TemporarySession::ReadFile(ownGame), ownBytes);

    Trigger(QStringLiteral("A_SaveGame"));
    EXPECT_FALSE(Board()->Modified);
    EXPECT_TRUE(RunUntil([&] { return !CopyExists(); }));
}

TEST_F(RecoveryCopyTest, TheCopyGoesWhenTheGameIsGivenUp) {
    const struct {
        const char* name;
        bool close; // else another game is opened
    } cases[] = {{"closed, not saved", true}, {"another game opened", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayAChangedGame();
        ASSERT_TRUE(RunUntil([&] { return CopyExists(); }, 20'000));
        dialogs.answers << Dialogs::No; // "Сохранить текущую игру?"
        if (c.close) {
            EXPECT_TRUE(window->close());
        } else {
            NewGame(WritePackage(QStringLiteral("other.mzt"), {3, 3, 90, 60}));
            ASSERT_TRUE(window->HasGame());
        }
        EXPECT_FALSE(CopyExists());
        EXPECT_EQ(TemporarySession::ReadFile(ownGame), ownBytes);
        window.reset();
    }
}

TEST_F(RecoveryCopyTest, TheNextStartOffersTheGameBackBeforeReopeningTheLastOne) {
    for (const int answer : {Dialogs::Yes, Dialogs::No}) {
        SCOPED_TRACE(answer == Dialogs::Yes ? "restored" : "declined");
        PlayAChangedGame();
        ASSERT_TRUE(RunUntil([&] { return CopyExists(); }, 20'000));
        const auto changed = ArrangementIn(session.RecoveryFile());
        const auto saved = ArrangementIn(ownGame);
        ASSERT_NE(changed, saved);
        // Killed: the window goes without being closed.
        window.reset();
        ASSERT_EQ(data->GetLastFile(), ownGame);

        data->AutoLoadLastGame = true;
        dialogs.messages.clear();
        dialogs.answers = {answer};
        OpenWindow();
        ASSERT_TRUE(RunUntil([&] { return window->HasGame(); }));
        ASSERT_FALSE(dialogs.messages.isEmpty());
        EXPECT_EQ(dialogs.messages[0].text, DynamicText(kTextRestoreUnsavedGame));
        EXPECT_EQ(dialogs.messages[0].buttons, Dialogs::Buttons::YesNo);
        EXPECT_EQ(data->GetLastFile(), ownGame);
        EXPECT_EQ(data->RecentFiles->Count(), 2); // the package and the saved game, no copy
        EXPECT_EQ(TemporarySession::ReadFile(ownGame), ownBytes);
        if (answer == Dialogs::Yes) {
            EXPECT_EQ(Arrangement(Board()), changed);
            EXPECT_TRUE(Board()->Modified);
            EXPECT_TRUE(RunUntil([&] {
                return window->windowTitle() == QStringLiteral("Зеллорчики :: own.smg *");
            }));
            EXPECT_TRUE(CopyExists()); // still unsaved
            ExpectEveryTileInACell();
        } else {
            EXPECT_EQ(Arrangement(Board()), saved);
            EXPECT_FALSE(Board()->Modified);
            EXPECT_FALSE(CopyExists());
        }
        dialogs.answers = {Dialogs::No};
        window->close();
        window.reset();
        data->AutoLoadLastGame = false;
        QFile::remove(ownGame);
    }
}

/*
 * Checks that a board's game survives being written to a saved-game file and read back into a
 * second board built from the same package. Each test arranges tiles through the BoardTest fixture
 * by drags, clicks and figure creation, or writes the file's bytes directly. It then calls Reopen
 * before Load, because Load works on whichever desk is current, and compares tile places, figures,
 * selection and progress messages. The file is INI text with CRLF line endings: a PreSets header,
 * then [Main] and [Dock] sections. Each key there is a tile's name; each value is its column and
 * row, optionally followed by a figure number.
 */
#include "desk/dock_zone.h"
#include "desk/one_figure.h"
#include "desk/picto_pair_list.h"
#include "desk/pre_sets.h"
#include "desk/selection.h"
#include "desk_fixture.h"
#include "files/extractor.h"
#include "pictogram/one_pictogram.h"
#include "platform/ini_file.h"
#include "support/file_bytes.h"
#include "support/temporary_session.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <map>
#include <set>

namespace {

// Where every tile is, by name: board or dock, column, row, figure number.
using Arrangement = std::map<QString, std::tuple<bool, int, int, int>>;

// Keys each tile by its object name, so two boards compare equal whatever order their Tiles lists
// have. A tile outside any figure records figure number 0.
Arrangement arrangementOf(const GameDesk& desk) {
    Arrangement arrangement;
    for (const TMyBitBtn* tile : desk.Tiles)
        arrangement[tile->objectName()] = {tile->Docked, tile->Cell->Column, tile->Cell->Row,
                                           tile->Figure != nullptr ? tile->Figure->Id : 0};
    return arrangement;
}

// Fixture whose helpers reopen the package and load the game file kept in the test's temporary
// directory.
class SavedGame : public BoardTest {
protected:
    // Builds a second board from the same package, as the open flow does for a saved game.
    void Reopen() { Open(dir.filePath("mosaic.mzt"), net.X_Size, net.Y_Size, false, true); }

    // Progress is cleared first so the test sees only this load's messages. Pending events are
    // processed before returning, so whatever the load queued has been delivered when the test
    // checks visibility and progress.
    bool Load(const QString& path) {
        window->Progress.clear();
        const bool loaded = desk->LoadGame(path);
        desk->TilesHidden = false;
        QCoreApplication::processEvents();
        return loaded;
    }

    QString game() const { return dir.filePath("game.smg"); }
};

} // namespace

// With 90 x 60 cells, a drag of (90, 60) moves Tile(0, 0) one column right and one row down, to
// (1, 1). The file then shows the tile from (1, 1) at 0_0. Figure 3 holds Tile(0, 1) and Tile(1,
// 0).
TEST_F(SavedGame, WritesTheExactProfileAndReadsItBack) {
    Build(2, 2, 90, 60);
    window->move(100, 50);
    window->resize(900, 700);
    Drag(Tile(0, 0), QPoint(90, 60));
    ASSERT_EQ(PlaceOf(Tile(0, 0)), std::pair(1, 1));
    desk->PictoPairs->CreateWithId(3, {Tile(0, 1), Tile(1, 0)});
    desk->TileSelection->Clear();
    const QString package = dir.filePath("mosaic.mzt");

    // Cleared so the six messages counted below come from this save alone.
    window->Progress.clear();
    ASSERT_TRUE(desk->SaveGame(game(), package));
    EXPECT_TRUE(window->Panel->isEnabled());
    // SrcFile is written in the local 8-bit encoding. The window's place and size are written as
    // set above, and figure members carry the figure number as a third field.
    EXPECT_EQ(ReadFileBytes(game()), "[PreSets]\r\n"
                                     "Version=2.2\r\n"
                                     "SrcFile=" +
                                         package.toLocal8Bit() +
                                         "\r\n"
                                         "Left=100\r\n"
                                         "Top=50\r\n"
                                         "WindowWidth=900\r\n"
                                         "WindowHeight=700\r\n"
                                         "[Main]\r\n"
                                         "GameBut_1_1=0_0\r\n"
                                         "GameBut_0_1=0_1_3\r\n"
                                         "GameBut_1_0=1_0_3\r\n"
                                         "GameBut_0_0=1_1\r\n");
    QCoreApplication::processEvents();
    // Events are processed first so the save's queued messages have arrived. Their values are
    // compared as given, not interpreted.
    ASSERT_EQ(window->Progress.size(), 6u);
    EXPECT_EQ(window->Progress.front(), BoardWindow::Message(4, 0));
    EXPECT_EQ(window->Progress.back(), BoardWindow::Message(0, 0));

    const Arrangement saved = arrangementOf(*desk);
    Reopen();
    ASSERT_TRUE(Load(game()));
    EXPECT_EQ(arrangementOf(*desk), saved);
    ASSERT_EQ(desk->PictoPairs->Count(), 1);
    EXPECT_EQ(desk->PictoPairs->Pairs[0]->Id, 3);
    EXPECT_EQ(desk->PictoPairs->Pairs[0]->Figure->Count(), 2);
    EXPECT_EQ(desk->TileSelection->Count(), 0);
    // Tiles 0_1 and 1_0 stayed in their own cells while 0_0 and 1_1 traded places, so 2 of the 4
    // are correct.
    EXPECT_EQ(CorrectCount, 2);
    EXPECT_FALSE(desk->Modified);
    for (const TMyBitBtn* tile : desk->Tiles)
        EXPECT_TRUE(tile->isVisible());
    ASSERT_EQ(window->Progress.size(), 6u);
    EXPECT_EQ(window->Progress.back(), BoardWindow::Message(0, 0));
    ExpectConsistent();
}

// Reads only the PreSets header. SrcFile is reported as found on disk when a file exists, and as
// written otherwise. A window field that does not parse as an int, such as "12x" or 99999999999,
// keeps its default of 1, 1, 800 x 600, while "Top= 3" yields 3. INT_MIN is spelled as -2147483647
// - 1 because 2147483648 does not fit an int literal.
TEST(PreSetsHead, NamesThePackageAsFoundAndTheWindowsPlace) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("sub"));
    const QString inSub = dir.filePath("sub/m.mzt");
    ASSERT_TRUE(TemporarySession::WriteFile(inSub, "package"));
    // A name with a backslash in it is a file of its own on Linux: found as written.
    const QString backslashed = dir.filePath("sub\\n.mzt");
    ASSERT_TRUE(TemporarySession::WriteFile(backslashed, "package"));
    QString windowsStyle = inSub;
    windowsStyle.replace('/', '\\');
    const struct {
        const char* what;
        QByteArray preSets;
        QString source;
        QRect window;
    } cases[] = {
        {"all given", "SrcFile=" + inSub.toUtf8() + "\r\nLeft=-5\r\nTop=7\r\nWindowWidth=900\r\n"
                      "WindowHeight=700\r\n",
         inSub, QRect(-5, 7, 900, 700)},
        {"written with backslashes", "SrcFile=" + windowsStyle.toUtf8() + "\r\n", inSub,
         QRect(1, 1, 800, 600)},
        {"a backslash in the name", "SrcFile=" + backslashed.toUtf8() + "\r\n", backslashed,
         QRect(1, 1, 800, 600)},
        {"missing either way", "SrcFile=C:\\gone\\x.mzt\r\nLeft=12x\r\nTop= 3\r\n",
         "C:\\gone\\x.mzt", QRect(1, 3, 800, 600)},
        {"no package, huge numbers", "Left=99999999999\r\nWindowWidth=-2147483648\r\n", QString(),
         QRect(1, 1, -2147483647 - 1, 600)},
    };
    // Each case gets the [PreSets] heading prepended, so its lines form that group.
    for (const auto& c : cases) {
        IniFile ini;
        ini.Parse("[PreSets]\r\n" + c.preSets);
        const PreSets header = PreSets::Read(ini);
        EXPECT_EQ(header.ExistingSrcFile(), c.source) << c.what;
        EXPECT_EQ(header.Window, c.window) << c.what;
    }
}

TEST_F(SavedGame, KeepsDockedTilesAndFiguresThroughASaveAndALoad) {
    Build();
    Click(Tile(0, 0), Qt::RightButton);
    Click(Tile(3, 2), Qt::RightButton);
    Drag(Tile(1, 1), QPoint(90, 0));
    ShiftSelect({Tile(2, 0), Tile(2, 1)});
    desk->PictoPairs->Create();
    ShiftSelect({Tile(1, 3)});
    desk->PictoPairs->Create();
    const Arrangement saved = arrangementOf(*desk);
    ASSERT_TRUE(desk->SaveGame(game(), "/somewhere/mosaic.mzt"));
    // Docked tiles go to a separate [Dock] section, keyed the same way, whose value is the dock
    // cell's column and row.
    EXPECT_TRUE(ReadFileBytes(game()).contains("[Dock]\r\nGameBut_0_0=2_0\r\n"));

    Reopen();
    ASSERT_TRUE(Load(game()));
    EXPECT_EQ(arrangementOf(*desk), saved);
    EXPECT_EQ(CorrectCount, 12);
    ExpectConsistent();
}

// Loading fails on: a non-number, a tile the board lacks, column 4 on a 4-column board, a
// negative, a single field, a trailing underscore, an overflowing number, or a line without "=".
// Loading succeeds with: a lowercase key, two tiles naming one place, two dock tiles naming one
// dock cell, or an empty file. Figure numbers 0 and -4 make no figure. Every load, failing or not,
// ends with progress Message(0, 0).
TEST_F(SavedGame, RefusesWhatTheBoardDoesNotHave) {
    Build();
    struct Case {
        const char* lines;
        bool loads;
    };
    const Case cases[] = {
        {"[Main]\r\nGameBut_0_0=2_x\r\n", false},
        {"[Main]\r\nGameBut_9_9=0_0\r\n", false},
        {"[Main]\r\nGameBut_0_0=4_0\r\n", false},
        {"[Main]\r\nGameBut_0_0=-1_0\r\n", false},
        {"[Main]\r\nGameBut_0_0=2\r\n", false},
        {"[Main]\r\nGameBut_0_0=1_1_\r\n", false},
        {"[Main]\r\nGameBut_0_0=99999999999_0\r\n", false},
        {"[Main]\r\nnot a tile\r\n", false},
        {"[Main]\r\ngamebut_0_0=2_0_0\r\n", true},
        {"[Main]\r\nGameBut_0_0=1_1\r\nGameBut_0_1=1_1\r\n", true},
        {"[Main]\r\nGameBut_0_0=0_0_-4\r\n[Dock]\r\nGameBut_0_1=0_0\r\nGameBut_0_2=0_0\r\n", true},
        {"", true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteFileBytes(game(), c.lines));
        Reopen();
        EXPECT_EQ(Load(game()), c.loads) << c.lines;
        EXPECT_EQ(window->Progress.back(), BoardWindow::Message(0, 0)) << c.lines;
        if (c.loads) {
            EXPECT_EQ(desk->PictoPairs->Count(), 0) << c.lines;
            ExpectConsistent();
        }
    }
    EXPECT_FALSE(desk->LoadGame(dir.filePath("absent.smg")));
}

TEST_F(SavedGame, DockPlacesThisDockHasNotAreFoundAgain) {
    // Saved from a larger window: dock column 9 is not here, and dock cell (3, 3) lies over
    // the board here. Both tiles are parked in the ring; none covers the board.
    Build();
    ASSERT_TRUE(WriteFileBytes(game(), "[Main]\r\nGameBut_1_0=0_0\r\nGameBut_2_2=1_0\r\n"
                                       "[Dock]\r\nGameBut_0_0=9_0\r\nGameBut_1_1=3_3\r\n"));
    Reopen();
    ASSERT_TRUE(Load(game()));
    for (const TMyBitBtn* tile : {Tile(0, 0), Tile(1, 1)}) {
        EXPECT_TRUE(tile->Docked) << tile->objectName().toStdString();
        EXPECT_FALSE(tile->geometry().intersects(desk->BoardRect));
    }
    // Tile(1, 1) saved at dock cell (3, 3) lands at (3, 0) instead. Cell(1, 1) is empty because
    // its tile is docked, and Cell(2, 2) is empty because Tile(2, 2) moved to (1, 0).
    EXPECT_EQ(Tile(1, 1)->Cell, desk->Dock->CellAt(3, 0));
    EXPECT_EQ(Cell(2, 2)->Occupant, nullptr);
    EXPECT_EQ(Cell(1, 1)->Occupant, nullptr);
    ExpectConsistent();
}

// The file lists figures 7, 2, 7, 2, 3, but the loaded list is ordered by number: 2, 3, 7. Members
// keep the file's order, and figure 3 has one tile. A figure created afterwards gets number 1,
// which no loaded figure holds.
TEST_F(SavedGame, RebuildsFiguresInOrderWithTheirNumbers) {
    Build();
    ASSERT_TRUE(WriteFileBytes(game(), "[Main]\r\n"
                                       "GameBut_0_0=0_0_7\r\n"
                                       "GameBut_1_0=1_0_2\r\n"
                                       "GameBut_0_1=0_1_7\r\n"
                                       "GameBut_1_1=1_1_2\r\n"
                                       "GameBut_2_2=2_2_3\r\n"));
    Reopen();
    ASSERT_TRUE(Load(game()));
    ASSERT_EQ(desk->PictoPairs->Count(), 3);
    EXPECT_EQ(desk->PictoPairs->Pairs[0]->Id, 2);
    EXPECT_EQ(desk->PictoPairs->Pairs[1]->Id, 3);
    EXPECT_EQ(desk->PictoPairs->Pairs[2]->Id, 7);
    EXPECT_EQ(Tile(0, 1)->Figure->Id, 7);
    EXPECT_EQ(desk->PictoPairs->Find(2)->Figure->Tiles,
              (Selection::TileList{Tile(1, 0), Tile(1, 1)}));

    ShiftSelect({Tile(3, 3)});
    PictoPair* made = desk->PictoPairs->Create();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Id, 1);
}

// A package path containing a newline cannot be written as one SrcFile line, so the save fails.
// The earlier file keeps its exact bytes and the panel is re-enabled. Saving onto a directory's
// path also fails.
TEST_F(SavedGame, AFailedSaveLeavesThePreviousGame) {
    Build();
    ASSERT_TRUE(desk->SaveGame(game(), "/mosaics/first.mzt"));
    const QByteArray first = ReadFileBytes(game());
    Drag(Tile(0, 0), QPoint(90, 0));
    // A package path that no line of the file could hold.
    EXPECT_FALSE(desk->SaveGame(game(), "/mosaics/two\nlines.mzt"));
    EXPECT_TRUE(window->Panel->isEnabled());
    EXPECT_EQ(ReadFileBytes(game()), first);
    EXPECT_FALSE(desk->SaveGame(dir.path(), "/mosaics/first.mzt"));
}

#ifdef ZELLORA_SAVE_LOOP
// Kills a second process in the middle of saving a 26 x 26 game over and over: the file it
// leaves must always be a whole saved game.
TEST_F(SavedGame, SurvivesTheProgramKilledWhileSaving) {
    // A 26 x 26 board has 676 tiles, hence 676 [Main] keys. Each round waits up to 60 s for the
    // helper's first "saved" line. It then waits 5 + bounded(60), that is 5 to 64 ms, before
    // killing the helper mid-save.
    Build(26, 26, 12, 9, QSize(774, 537));
    const QString package = dir.filePath("mosaic.mzt");
    for (int round = 0; round < 4; ++round) {
        QProcess saver;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        saver.setProcessEnvironment(environment);
        saver.start(ZELLORA_SAVE_LOOP, {package, game()});
        ASSERT_TRUE(saver.waitForStarted());
        ASSERT_TRUE(saver.waitForReadyRead(60000)) << saver.readAllStandardError().toStdString();
        ASSERT_TRUE(saver.readLine().startsWith("saved"));
        QTest::qWait(5 + QRandomGenerator::global()->bounded(60));
        saver.kill();
        ASSERT_TRUE(saver.waitForFinished());

        // The surviving file must load and hold every tile, whichever save the kill interrupted.
        Reopen();
        ASSERT_TRUE(Load(game())) << "round " << round;
        IniFile check;
        ASSERT_TRUE(check.Load(game()));
        EXPECT_EQ(check.Keys("Main").size(), 676);
        ExpectConsistent();
    }
}
#endif

TEST_F(SavedGame, ALargeGameKeepsFortyFiguresWithTheirMembersAndNumbers) {
    Build(26, 26, 20, 15, QSize(1200, 900), true);
    // Forty figures of different sizes, numbered 1 to 40: 5 + (i mod 7) tiles
    // each, taken in the board's order.
    std::map<int, std::set<QString>> figures;
    // Figure i takes 5 + i % 7 tiles, from 5 up to 11. Five full cycles of 56 tiles plus 5 + 6 + 7
    // + 8 + 9 make 315 of the 676 tiles. next walks Tiles without reuse, so no tile is in two
    // figures.
    size_t next = 0;
    for (int i = 0; i < 40; ++i) {
        Selection::TileList tiles;
        for (int k = 0; k < 5 + i % 7; ++k)
            tiles.push_back(desk->Tiles[next++]);
        desk->TileSelection->Assign(tiles);
        PictoPair* pair = desk->PictoPairs->Create();
        ASSERT_NE(pair, nullptr);
        for (const TMyBitBtn* tile : tiles)
            figures[pair->Id].insert(tile->objectName());
    }
    desk->TileSelection->Clear();
    ASSERT_TRUE(desk->SaveGame(game(), dir.filePath("mosaic.mzt")));
    const Arrangement saved = arrangementOf(*desk);

    Reopen();
    ASSERT_TRUE(Load(game()));
    EXPECT_EQ(arrangementOf(*desk), saved);
    ASSERT_EQ(desk->PictoPairs->Count(), 40);
    std::map<int, std::set<QString>> loaded;
    for (const auto& pair : desk->PictoPairs->Pairs) {
        // After loading, a pair's figure and pictogram carry the pair's own number.
        EXPECT_EQ(pair->Figure->Id, pair->Id);
        EXPECT_EQ(pair->Pictogram->Id, pair->Id);
        for (const TMyBitBtn* tile : pair->Figure->Tiles)
            loaded[pair->Id].insert(tile->objectName());
    }
    EXPECT_EQ(loaded, figures);
}

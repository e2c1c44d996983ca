/*
 * Tests GameDesk on a shown board: building tiles from a package, laying out board, net lines and
 * dock in the panel, and loading saved positions and figures. It also covers shuffling, resetting,
 * moving the pane and resizing, along with painting marks, diagnostics, refusing bad packages and
 * tearing down. Most tests build through BoardTest with a 4 x 4 board of 90 x 60 tiles in a 774 x
 * 537 panel. They then drive it with clicks or direct calls, and call ExpectConsistent wherever
 * the bookkeeping could have changed.
 */
#include "app/program_data.h"
#include "desk/dock_zone.h"
#include "desk/picto_pair_list.h"
#include "desk/selection.h"
#include "desk_fixture.h"
#include "files/extractor.h"
#include "files/jpeg_codec.h"
#include "hostile_files.h"
#include "net/net_cells.h"
#include "net/t_my_bevel.h"
#include "platform/ini_file.h"
#include "platform/window_message.h"

#include <QFile>
#include <QTest>
#include <map>
#include <set>

namespace {

int takenCount(const DockZone& dock) {
    // Counts the dock cells whose Taken flag is set.
    return static_cast<int>(std::count_if(dock.Cells.begin(), dock.Cells.end(),
                                          [](const auto& cell) { return cell->Taken; }));
}

std::vector<TMyBitBtn*> boardOrder(const GameDesk& desk) {
    // Lists the occupant of each board cell in the desk's cell order, with null for an empty cell.
    // Comparing two such lists shows whether any tile has moved.
    std::vector<TMyBitBtn*> order;
    for (const auto& cell : desk.Cells)
        order.push_back(cell->Occupant);
    return order;
}

} // namespace

using GameDeskTest = BoardTest;

TEST_F(GameDeskTest, BuildsOneHiddenUntilLaidOutTilePerCellAtHome) {
    Build();
    ASSERT_EQ(desk->Tiles.size(), 16u);
    for (int i = 0; i < 16; ++i) {
        const TMyBitBtn* tile = desk->Tiles[static_cast<size_t>(i)];
        // Tiles come column by column, with i / 4 as the column and i % 4 as the row, so index 5
        // is GameBut_1_1.
        EXPECT_EQ(tile->objectName(), QStringLiteral("GameBut_%1_%2").arg(i / 4).arg(i % 4));
        EXPECT_EQ(tile->size(), QSize(90, 60));
        EXPECT_TRUE(tile->isVisible());
        EXPECT_EQ(tile->Cell, tile->HomeCell);
        EXPECT_EQ(tile->HomeCell->HomeTile, tile);
        EXPECT_EQ(tile->parentWidget(), window->Panel);
    }
    EXPECT_EQ(CorrectCount, 16);
    EXPECT_TRUE(desk->IsComplete());
    // A quarter and a third of a 90 x 60 cell in integer division: 90 / 4 = 22 and 60 / 4 = 15; 90
    // / 3 = 30 and 60 / 3 = 20.
    EXPECT_EQ(desk->QuarterCell, QPoint(22, 15));
    EXPECT_EQ(desk->ThirdCell, QPoint(30, 20));
    // The lookup ignores case, and a name outside the grid gives null.
    EXPECT_EQ(desk->FindTile("gamebut_3_1"), Tile(3, 1));
    EXPECT_EQ(desk->FindTile("GameBut_4_0"), nullptr);
    for (auto [column, row] : {std::pair(4, 0), std::pair(0, 4), std::pair(-1, 0)})
        EXPECT_EQ(desk->CellAt(column, row), nullptr) << column << "," << row;

    // The preview tile is a separate hidden button and is not counted among the game tiles.
    ASSERT_NE(desk->PreviewTile, nullptr);
    EXPECT_EQ(desk->PreviewTile->objectName(), "GameBut_xCursorx");
    EXPECT_FALSE(desk->PreviewTile->isVisible());
    EXPECT_EQ(std::count(desk->Tiles.begin(), desk->Tiles.end(), desk->PreviewTile), 0);

    // Progress: the total, one step per tile, the end.
    ASSERT_EQ(window->Progress.size(), 18u);
    EXPECT_EQ(window->Progress.front(), BoardWindow::Message(16, 0));
    // Each per-tile step carries 1 in lParam.
    EXPECT_EQ(window->Progress[1], BoardWindow::Message(0, 1));
    EXPECT_EQ(window->Progress.back(), BoardWindow::Message(0, 0));
    ExpectConsistent();
}

TEST_F(GameDeskTest, LaysOutBoardNetAndDockInThePanel) {
    Build();
    // The 360 x 240 board is centred: (774 - 360) / 2 = 207 and (537 - 240) / 2 = 148 in integer
    // division.
    EXPECT_EQ(desk->BoardRect, QRect(207, 148, 360, 240));
    EXPECT_EQ(Tile(0, 0)->pos(), QPoint(207, 148));
    // Tile (3, 3) sits three cells further right and down: 3 * 90 = 270 and 3 * 60 = 180.
    EXPECT_EQ(Tile(3, 3)->pos(), QPoint(207 + 270, 148 + 180));
    // A board four columns wide has five vertical net lines, the first one on the board's left
    // edge.
    EXPECT_EQ(desk->Net->VerticalLines().size(), 5u);
    EXPECT_EQ(desk->Net->VerticalLines().front()->pos(), QPoint(207, 148));
    EXPECT_FALSE(desk->FrameBevels[0]->isVisible());

    const DockZone& dock = *desk->Dock;
    EXPECT_EQ(dock.Columns, 8);
    EXPECT_EQ(dock.Rows, 8);
    // Eight 90 x 60 cells each way make 720 x 480, centred at (774 - 720) / 2 = 27 and (537 - 480)
    // / 2 = 28.
    EXPECT_EQ(QRect(dock.ZoneLeft, dock.ZoneTop, dock.ZoneWidth, dock.ZoneHeight),
              QRect(27, 28, 720, 480));
    EXPECT_EQ(desk->FrameBevels[1]->geometry(), QRect(27, 28, 720, 480));
    EXPECT_TRUE(desk->FrameBevels[1]->isVisible());
    // The board covers dock columns and rows 2..5, since (207 - 27) / 90 = 2 and (148 - 28) / 60 =
    // 2. Adding one ring round it gives the 6 x 6 block of 36 taken cells.
    EXPECT_EQ(takenCount(dock), 36);
    for (int column = 0; column < 8; ++column)
        for (int row = 0; row < 8; ++row)
            EXPECT_EQ(dock.CellAt(column, row)->Taken,
                      column >= 1 && column <= 6 && row >= 1 && row <= 6);
}

// Tiles of one pixel: the dock is not a grid of 774 x 537 cells round a board of 1,024 tiles but
// the largest one of the same alignment, centred, and only the cells over the board and the ring
// next to it are blocked.
TEST_F(GameDeskTest, BlocksOnlyTheRingByABoardOfTinyTiles) {
    Build(32, 32, 1, 1);
    const DockZone& dock = *desk->Dock;
    ASSERT_EQ(dock.Columns, DockZone::kMaxCellsEachWay);
    ASSERT_EQ(dock.Rows, DockZone::kMaxCellsEachWay - 1);
    EXPECT_EQ(QRect(dock.ZoneLeft, dock.ZoneTop, dock.ZoneWidth, dock.ZoneHeight),
              QRect((774 - 256) / 2, (537 - 255) / 2, 256, 255));
    EXPECT_EQ(takenCount(dock), 34 * 34);
    // Every taken cell must lie inside the board grown by one pixel on each side.
    const QRect ring = desk->BoardRect.adjusted(-1, -1, 1, 1);
    for (const auto& cell : dock.Cells) {
        if (cell->Taken) {
            ASSERT_TRUE(ring.contains(cell->Rect())) << cell->Left << ", " << cell->Top;
        }
    }
}

// A damaged or hand-made saved game may name a tile again: its last line counts, for its cell
// and for its figure; a docked tile is in none.
TEST_F(GameDeskTest, ATilesLastLineSaysWhereItIsAndInWhichFigure) {
    Build();
    IniFile ini;
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            ini.WriteString("Main", QStringLiteral("GameBut_%1_%2").arg(column).arg(row),
                            QStringLiteral("%1_%2").arg(column).arg(row));
    QByteArray text = ini.ToBytes();
    // The appended lines repeat earlier keys. 0_0 ends in figure 5. 1_0 loses its figure. 2_0
    // moves from figure 7 to figure 5. 3_0 is docked, so figure 7 is left empty. 0_1 lands in cell
    // 1_1 in figure 5. 1_1 moves to 0_1.
    for (const char* line : {"GameBut_0_0=0_0_5", "GameBut_1_0=1_0_5", "GameBut_0_1=0_1_5",
                             "GameBut_2_0=2_0_7", "GameBut_3_0=3_0_7", "GameBut_1_0=1_0",
                             "GameBut_2_0=2_0_5", "GameBut_0_1=1_1_5", "GameBut_1_1=0_1"})
        text += QByteArray(line) + "\r\n";
    // The Dock section puts GameBut_3_0 into dock cell 0_0.
    ini.Parse(text + "[Dock]\r\nGameBut_3_0=0_0\r\n");
    ASSERT_TRUE(desk->LoadGame(ini));

    std::map<int, std::set<QString>> figures;
    for (int i = 0; i < desk->PictoPairs->Figures->Count(); ++i)
        for (const TMyBitBtn* tile : desk->PictoPairs->Figures->At(i)->Tiles)
            figures[desk->PictoPairs->Figures->At(i)->Id].insert(tile->objectName());
    EXPECT_EQ(figures, (std::map<int, std::set<QString>>{
                           {5, {"GameBut_0_0", "GameBut_2_0", "GameBut_0_1"}}}));
    EXPECT_EQ(PlaceOf(Tile(0, 1)), std::make_pair(1, 1));
    EXPECT_TRUE(Tile(3, 0)->Docked);
    ExpectConsistent();
}

TEST_F(GameDeskTest, CentresTheBoardAlsoInAPanelSmallerThanIt) {
    // For 774: (774 - 400) / 2 = 187 and (537 - 300) / 2 = 118. For 395: (395 - 400) / 2 truncates
    // to -2, so the board starts two pixels left of the panel.
    struct Case {
        QSize panel;
        QPoint boardAt;
        int dockColumns;
    };
    // A board of 4 x 4 cells of 100 x 75 pixels is 400 x 300.
    for (const Case& c : {Case{{774, 537}, {187, 118}, 7}, Case{{395, 537}, {-2, 118}, 4}}) {
        Build(4, 4, 100, 75, c.panel);
        EXPECT_EQ(desk->BoardRect.topLeft(), c.boardAt);
        EXPECT_EQ(desk->Dock->Columns, c.dockColumns);
        ExpectConsistent();
        desk.reset();
    }
}

TEST_F(GameDeskTest, NewGameIsAShuffleOfAllTilesOverTheBoard) {
    Build(4, 4, 90, 60, QSize(774, 537), true);
    // After building, ShuffleOnLayout is expected to be false again.
    EXPECT_FALSE(desk->ShuffleOnLayout);
    // Each of five rounds checks that 16 distinct tiles occupy board cells, none docked or
    // selected, and then calls ResetGame for the next round.
    for (int round = 0; round < 5; ++round) {
        std::set<TMyBitBtn*> seen;
        for (const auto& cell : desk->Cells)
            seen.insert(cell->Occupant);
        seen.erase(nullptr);
        EXPECT_EQ(seen.size(), 16u);
        for (const TMyBitBtn* tile : desk->Tiles) {
            EXPECT_TRUE(tile->isVisible());
            EXPECT_FALSE(tile->Docked);
        }
        EXPECT_EQ(desk->TileSelection->Count(), 0);
        ExpectConsistent();
        desk->ResetGame();
    }
}

TEST_F(GameDeskTest, ResetBringsDockedTilesBackAndDropsFigures) {
    Build();
    // A right click docks the tile.
    Click(Tile(0, 0), Qt::RightButton);
    Click(Tile(1, 1), Qt::RightButton);
    ASSERT_TRUE(Tile(0, 0)->Docked);
    ShiftSelect({Tile(2, 2), Tile(3, 3)});
    // Tiles (2, 2) and (3, 3) become a figure and Modified is set, so the reset has both to undo.
    ASSERT_NE(desk->PictoPairs->Create(), nullptr);
    desk->Modified = true;

    desk->ResetGame();
    EXPECT_EQ(desk->PictoPairs->Count(), 0);
    EXPECT_EQ(Tile(2, 2)->Figure, nullptr);
    EXPECT_EQ(desk->TileSelection->Count(), 0);
    EXPECT_FALSE(desk->Modified);
    for (const TMyBitBtn* tile : desk->Tiles)
        EXPECT_FALSE(tile->Docked);
    ExpectConsistent();
}

TEST_F(GameDeskTest, MovePaneWrapsRoundAndTheOppositeMoveRestores) {
    Build(3, 3, 90, 60);
    const auto home = boardOrder(*desk);
    // On the 3 x 3 board, MovePane(0) shifts every column left by one with wrap-round: column 1
    // goes to column 0, and column 0 goes to column 2.
    desk->MovePane(0);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(Cell(2, row)->Occupant, Tile(0, row));
        EXPECT_EQ(Cell(0, row)->Occupant, Tile(1, row));
        EXPECT_EQ(Tile(0, row)->pos(), QPoint(Cell(2, row)->Left, Cell(2, row)->Top));
    }
    EXPECT_TRUE(desk->Modified);
    ExpectConsistent();
    desk->MovePane(1);
    EXPECT_EQ(boardOrder(*desk), home);

    // Each pair is a pair of opposite moves: 1 undoes 0, and 2 and 3 undo each other.
    for (auto [there, back] : {std::pair(1, 0), std::pair(2, 3), std::pair(3, 2)}) {
        desk->MovePane(there);
        EXPECT_NE(boardOrder(*desk), home);
        desk->MovePane(back);
        EXPECT_EQ(boardOrder(*desk), home);
    }

    desk->Modified = false;
    // Direction 5 is none of the four, and a move made while HeldTile is set is expected to leave
    // the board and Modified as they were.
    desk->MovePane(5);
    desk->HeldTile = Tile(1, 1);
    desk->MovePane(0);
    EXPECT_EQ(boardOrder(*desk), home);
    EXPECT_FALSE(desk->Modified);
}

TEST_F(GameDeskTest, ResizeKeepsEveryTileInACellAndDockedTilesBesideTheBoard) {
    Build();
    // Docks four tiles; tile (0, 0) goes into a dock cell of row 0, above the board.
    for (auto [column, row] : {std::pair(0, 0), std::pair(0, 1), std::pair(3, 3), std::pair(2, 0)})
        Click(Tile(column, row), Qt::RightButton);
    ASSERT_TRUE(Tile(0, 0)->Docked);
    ASSERT_EQ(Tile(0, 0)->Cell->Row, 0);

    for (QSize size : {QSize(1000, 760), QSize(774, 537), QSize(420, 300), QSize(774, 537)}) {
        // The sizes are large, the original, one too small for a dock ring, and the original
        // again, each followed by Arrange.
        window->Panel->resize(size);
        desk->Arrange();
        ExpectConsistent();
    }
    // Too small for a dock ring: the docked tiles came back to the board and stay there.
    for (const TMyBitBtn* tile : desk->Tiles)
        EXPECT_FALSE(tile->Docked);

    Click(Tile(1, 1), Qt::RightButton);
    // Docked again into row 0; after the panel grows, its bottom edge, y + 60, must still lie
    // above the board's top.
    ASSERT_EQ(Tile(1, 1)->Cell->Row, 0);
    window->Panel->resize(1000, 760);
    desk->Arrange();
    ExpectConsistent();
    // Parked above the board, it is parked above the board again.
    EXPECT_TRUE(Tile(1, 1)->Docked);
    EXPECT_LT(Tile(1, 1)->y() + 60, desk->BoardRect.top());
}

TEST_F(GameDeskTest, PaintsSelectionOutlineOrWhiteFrame) {
    Build();
    TMyBitBtn* tile = Tile(1, 1);
    const QColor base = tile->Color;
    // The centre pixel (45, 30) of the unframed tile is the reference for the tile's inside.
    const QColor inside = tile->grab().toImage().pixelColor(45, 30);

    desk->SetShowFrames(true);
    QImage framed = tile->grab().toImage();
    // With frames on, the corners (0, 0) and (89, 59) turn white, while the centre keeps its
    // colour.
    EXPECT_EQ(framed.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(framed.pixelColor(89, 59), QColor(Qt::white));
    EXPECT_EQ(framed.pixelColor(45, 30), inside);

    // The selected mark paints a yellow outer line with dark red just inside it and sets Color to
    // yellow. Clearing it restores the earlier Color, and the white frame shows again.
    GameDesk::SetSelectedMark(tile, true);
    QImage selected = tile->grab().toImage();
    EXPECT_EQ(selected.pixelColor(0, 0), QColor(255, 255, 0));
    EXPECT_EQ(selected.pixelColor(1, 1), QColor(128, 0, 0));
    EXPECT_EQ(selected.pixelColor(45, 59), QColor(255, 255, 0));
    EXPECT_EQ(tile->Color, QColor(255, 255, 0));

    GameDesk::SetSelectedMark(tile, false);
    EXPECT_EQ(tile->Color, base);
    EXPECT_EQ(tile->grab().toImage().pixelColor(0, 0), QColor(Qt::white));
}

TEST_F(GameDeskTest, DiagnosticHintDescribesTheTileUnderThePointer) {
    Build();
    // For tile (1, 0), L is 207 + 90 = 297 and T is the board top, 148. Once tile (0, 0) is docked
    // and stuck, it reports dock cell x:2 y:0 at 27 + 2 * 90 = 207 and 28, and gains D, St and
    // Excl.
    EXPECT_EQ(desk->TileDiagnostics(Tile(1, 0)), "GameBut_1_0  L: 297 T: 148 CC x:1 y:0 not empty");
    Click(Tile(0, 0), Qt::RightButton);
    Tile(0, 0)->Stuck = true;
    EXPECT_EQ(desk->TileDiagnostics(Tile(0, 0)),
              "GameBut_0_0  L: 207 T: 28 D St CC x:2 y:0 Excl not empty");

    // The hint is set on hover only while a ProgramDATA with DiagnosticMode is installed as
    // ProgramData. The second hover uses another offset, so the pointer really moves again, and
    // the global is reset before the local goes away.
    ProgramDATA data;
    ProgramData = &data;
    HoverBy(Tile(2, 3), QPoint(1, 1));
    EXPECT_TRUE(Tile(2, 3)->toolTip().isEmpty());
    data.DiagnosticMode = true;
    HoverBy(Tile(2, 3), QPoint(2, 1));
    ProgramData = nullptr;
    EXPECT_EQ(Tile(2, 3)->toolTip(), desk->TileDiagnostics(Tile(2, 3)));
}

TEST_F(GameDeskTest, RefusesAPackageWithoutAFirstTile) {
    ShowWindow();
    // Tile (0, 0) is left out of a 2 x 2 package. Opening must throw BoardError and still send the
    // final (0, 0) progress message.
    const QString package = WritePackage(dir.path(), 2, 2, 30, 20, {{0, 0}});
    EXPECT_THROW(Open(package, 2, 2), BoardError);
    EXPECT_EQ(window->Progress.back(), BoardWindow::Message(0, 0));
    // A grid no board can have is refused the same way.
    EXPECT_THROW(Open(package, 0, 3), BoardError);
    // Zero columns and a size one above kMaxGridSize are both refused.
    EXPECT_THROW(Open(package, 2, GameDesk::kMaxGridSize + 1), BoardError);
}

TEST_F(GameDeskTest, ALaterMissingTileKeepsTheCellSize) {
    ShowWindow();
    // Only tile (1, 1) is missing. It has no picture but keeps 30 x 20, so the board stays 2 * 30
    // by 2 * 20.
    Open(WritePackage(dir.path(), 2, 2, 30, 20, {{1, 1}}), 2, 2);
    EXPECT_TRUE(Tile(1, 1)->Picture.isNull());
    EXPECT_EQ(Tile(1, 1)->size(), QSize(30, 20));
    EXPECT_EQ(desk->BoardRect.size(), QSize(60, 40));
    ExpectConsistent();
}

// Every tile has the first tile's size; one that has not is refused from its header and ends the
// building, naming the tile, instead of making a cell of its own size.
TEST_F(GameDeskTest, ATileOfAnotherSizeEndsTheBuildingNamingIt) {
    ShowWindow();
    QImage tile(30, 20, QImage::Format_RGB32);
    tile.fill(Qt::darkCyan);
    const QByteArray usual = EncodeJpeg(tile);
    for (const QByteArray& odd :
         {EncodeJpeg(tile.copy(0, 0, 30, 19)), JpegClaiming(QSize(5000, 5000))}) {
        const QString package = dir.filePath(QStringLiteral("odd.mzt"));
        QFile file(package);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(PackageBytes({{"desc.txt", "X_Size=2\r\nY_Size=2\r\n"},
                                 {"tile_0_0.jpg", usual},
                                 {"tile_0_1.jpg", usual},
                                 {"tile_1_0.jpg", odd},
                                 {"tile_1_1.jpg", usual}}));
        file.close();
        // The build must throw a MosaicError that names the entry and the expected size; if it
        // returns, the next line fails the test.
        try {
            Open(package, 2, 2);
            ADD_FAILURE() << "built";
        } catch (const MosaicError& error) {
            EXPECT_EQ(error.Entry, QStringLiteral("tile_1_0.jpg"));
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QStringLiteral("not 30 x 20")))
                << error.what();
        }
        EXPECT_EQ(window->Progress.back(), BoardWindow::Message(0, 0));
    }
}

TEST_F(GameDeskTest, GoesAwayCleanlyWithFiguresAndAlsoAfterItsPanel) {
    Build();
    ShiftSelect({Tile(0, 0), Tile(1, 0)});
    ASSERT_NE(desk->PictoPairs->Create(), nullptr);
    desk.reset();
    // Releasing the desk removes all of its tiles and bevels from the panel.
    EXPECT_TRUE(window->Panel->findChildren<TMyBitBtn*>().isEmpty());
    EXPECT_TRUE(window->Panel->findChildren<TMyBevel*>().isEmpty());

    Build();
    ShiftSelect({Tile(0, 0), Tile(1, 0)});
    ASSERT_NE(desk->PictoPairs->Create(), nullptr);
    // This time the window, with its panel and child widgets, goes first and the desk after it;
    // the test passes if this order runs without crashing.
    window.reset();
    desk.reset();
}

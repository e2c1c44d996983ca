#include "desk/dock_zone.h"
#include "desk/one_figure.h"
#include "desk/picto_pair_list.h"
#include "desk/selection.h"
#include "desk_fixture.h"
#include "net/t_my_bevel.h"
#include "platform/random.h"

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <array>

using Gestures = BoardTest;

namespace {

Qt::CursorShape pointerShape() {
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor != nullptr ? cursor->shape() : Qt::ArrowCursor;
}

} // namespace

TEST_F(Gestures, ASingleTileSwapsOnlyWhenMovedBeyondAQuarterCell) {
    struct Case {
        int dx;
        bool swaps;
    };
    for (const Case& c : {Case{20, false}, Case{23, true}}) {
        Build();
        Drag(Tile(1, 1), QPoint(c.dx, 0));
        EXPECT_EQ(PlaceOf(Tile(1, 1)), c.swaps ? std::pair(2, 1) : std::pair(1, 1)) << c.dx;
        EXPECT_EQ(PlaceOf(Tile(2, 1)), c.swaps ? std::pair(1, 1) : std::pair(2, 1)) << c.dx;
        EXPECT_EQ(desk->HeldTile, nullptr);
        EXPECT_EQ(CorrectCount, c.swaps ? 14 : 16);
        EXPECT_EQ(desk->IsComplete(), !c.swaps);
        EXPECT_TRUE(desk->Modified);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        ExpectConsistent();
        desk.reset();
    }
}

TEST_F(Gestures, ADropHalfwayPicksTheLowerColumnThenTheLowerRow) {
    // From cell (1, 1): halfway between (2, 1) and (3, 1); between (1, 2) and (1, 3); and as
    // near (2, 1) as (1, 2) and (2, 2).
    struct Case {
        QPoint by;
        std::pair<int, int> lands;
    };
    for (const Case& c : {Case{{135, 0}, {2, 1}}, Case{{0, 90}, {1, 2}}, Case{{45, 30}, {1, 2}}}) {
        Build();
        Drag(Tile(1, 1), c.by);
        EXPECT_EQ(PlaceOf(Tile(1, 1)), c.lands) << c.by.x() << "," << c.by.y();
        desk.reset();
    }
}

TEST_F(Gestures, AGroupInARowShiftsOntoTheNextTileWhateverTheOrderOfSelection) {
    std::array<int, 3> order{0, 1, 2};
    do {
        Build();
        ShiftSelect({Tile(order[0], 2), Tile(order[1], 2), Tile(order[2], 2)});
        ASSERT_EQ(desk->TileSelection->Count(), 3);
        ASSERT_TRUE(desk->TileSelection->AllFree);
        Drag(Tile(1, 2), QPoint(90, 0));
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(PlaceOf(Tile(column, 2)), std::pair(column + 1, 2))
                << order[0] << order[1] << order[2];
        EXPECT_EQ(PlaceOf(Tile(3, 2)), std::pair(0, 2));
        EXPECT_EQ(desk->TileSelection->Count(), 3);
        ExpectConsistent();
        desk.reset();
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(Gestures, GroupsThatMayNotMoveReturnUnchanged) {
    Build();
    // Less than a third of a cell.
    ShiftSelect({Tile(0, 0), Tile(1, 0)});
    Drag(Tile(0, 0), QPoint(25, 0));
    EXPECT_EQ(PlaceOf(Tile(0, 0)), std::pair(0, 0));
    EXPECT_EQ(PlaceOf(Tile(1, 0)), std::pair(1, 0));
    ExpectConsistent();

    // Docked and board tiles together.
    Click(Tile(3, 3), Qt::LeftButton);
    Click(Tile(3, 3), Qt::RightButton);
    ASSERT_TRUE(Tile(3, 3)->Docked);
    const TGameCell* parked = Tile(3, 3)->Cell;
    ShiftSelect({Tile(3, 3), Tile(2, 2)});
    ASSERT_FALSE(desk->TileSelection->UniformDock);
    Drag(Tile(2, 2), QPoint(0, -60));
    EXPECT_EQ(Tile(3, 3)->Cell, parked);
    EXPECT_EQ(PlaceOf(Tile(2, 2)), std::pair(2, 2));
    ExpectConsistent();
}

TEST_F(Gestures, AnUnselectedTileDraggedBesideASelectionMovesAlone) {
    Build();
    ShiftSelect({Tile(0, 0), Tile(1, 0)});
    // Pressed with Shift held, Shift let go during the drag: the tile was dragged alone, and
    // alone it is dropped; the selection stays where it is.
    TMyBitBtn* tile = Tile(2, 2);
    QTest::mousePress(tile, Qt::LeftButton, Qt::ShiftModifier, kGrip);
    QTest::mouseMove(tile, kGrip + QPoint(90, 0));
    QTest::mouseRelease(tile, Qt::LeftButton, Qt::NoModifier, kGrip + QPoint(90, 0));
    EXPECT_EQ(PlaceOf(tile), std::pair(3, 2));
    EXPECT_EQ(PlaceOf(Tile(3, 2)), std::pair(2, 2));
    EXPECT_EQ(PlaceOf(Tile(0, 0)), std::pair(0, 0));
    EXPECT_EQ(PlaceOf(Tile(1, 0)), std::pair(1, 0));
    EXPECT_EQ(desk->TileSelection->Count(), 2);
    ExpectConsistent();
}

TEST_F(Gestures, ShiftClickTogglesTilesAndWholeFigures) {
    Build();
    TMyBitBtn* tile = Tile(1, 1);
    Click(tile, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_TRUE(tile->Selected);
    EXPECT_TRUE(desk->TileSelection->Contains(tile));
    Click(tile, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_FALSE(tile->Selected);
    EXPECT_EQ(desk->TileSelection->Count(), 0);

    ShiftSelect({Tile(0, 0), Tile(0, 1), Tile(0, 2)});
    PictoPair* pair = desk->PictoPairs->Create();
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->Id, 1);
    Click(Tile(2, 2), Qt::LeftButton); // a plain click elsewhere clears the selection
    EXPECT_EQ(desk->TileSelection->Count(), 0);

    Click(Tile(0, 1), Qt::MiddleButton);
    EXPECT_EQ(desk->TileSelection->Count(), 3);
    EXPECT_EQ(desk->TileSelection->WholeFigure, pair->Figure);
    EXPECT_TRUE(Tile(0, 2)->Selected);
    Click(Tile(0, 0), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(desk->TileSelection->Count(), 0);
    EXPECT_FALSE(Tile(0, 2)->Selected);

    // A plain press on a figure tile selects the whole figure and drags it.
    Drag(Tile(0, 0), QPoint(90, 0));
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(PlaceOf(Tile(0, row)), std::pair(1, row));
    EXPECT_EQ(PlaceOf(Tile(1, 0)), std::pair(0, 0));
    ExpectConsistent();
}

TEST_F(Gestures, FigureTilesAreNeitherDisplacedNorParked) {
    Build();
    ShiftSelect({Tile(2, 0), Tile(2, 1)});
    ASSERT_NE(desk->PictoPairs->Create(), nullptr);
    Click(Tile(0, 0));
    ASSERT_EQ(desk->TileSelection->Count(), 0);

    // Dragging onto a figure tile shows the no-drop pointer and returns the tile.
    TMyBitBtn* tile = Tile(1, 0);
    QTest::mousePress(tile, Qt::LeftButton, {}, kGrip);
    QTest::mouseMove(tile, kGrip + QPoint(40, 0));
    EXPECT_EQ(pointerShape(), Qt::DragMoveCursor);
    QTest::mouseMove(tile, kGrip + QPoint(45, 0)); // pointer positions are the tile's own

    EXPECT_EQ(pointerShape(), Qt::ForbiddenCursor);
    QTest::mouseRelease(tile, Qt::LeftButton, {}, kGrip);
    EXPECT_EQ(PlaceOf(tile), std::pair(1, 0));
    EXPECT_EQ(PlaceOf(Tile(2, 0)), std::pair(2, 0));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // A right click on a figure tile selects the figure and opens the figure menu.
    window->FigureMenus.clear();
    Click(Tile(2, 1), Qt::RightButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(window->FigureMenus.size(), 1u);
    const QPoint screen = Tile(2, 1)->mapToGlobal(kGrip);
    EXPECT_EQ(window->FigureMenus[0].first, (qint64(screen.y()) << 16) | screen.x());
    EXPECT_EQ(window->FigureMenus[0].second, 1);
    EXPECT_FALSE(Tile(2, 1)->Docked);
    EXPECT_EQ(desk->TileSelection->Count(), 2);
}

TEST_F(Gestures, RightClickParksAFreeTileWhenNothingIsSelected) {
    Build();
    Click(Tile(0, 0), Qt::RightButton);
    EXPECT_TRUE(Tile(0, 0)->Docked);
    EXPECT_EQ(Tile(0, 0)->Cell, desk->Dock->CellAt(2, 0));
    EXPECT_EQ(Tile(0, 0)->pos(), QPoint(207, 28));
    EXPECT_EQ(Cell(0, 0)->Occupant, nullptr);
    EXPECT_EQ(CorrectCount, 15);
    EXPECT_TRUE(desk->Modified);

    // On a selected tile the figure menu opens instead; on another the selection goes first.
    ShiftSelect({Tile(3, 3)});
    Click(Tile(3, 3), Qt::RightButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->FigureMenus.size(), 1u);
    EXPECT_EQ(window->FigureMenus[0].second, -1);
    EXPECT_FALSE(Tile(3, 3)->Docked);
    Click(Tile(1, 1), Qt::RightButton);
    EXPECT_EQ(desk->TileSelection->Count(), 0);
    EXPECT_TRUE(Tile(1, 1)->Docked);
    ExpectConsistent();
}

TEST_F(Gestures, ADockWithoutRoomHidesItsFrameUntilATileLeaves) {
    // 7 x 7 tiles of 40 x 30 in 460 x 345: a ring of 40 dock cells round 81 blocked ones.
    Build(7, 7, 40, 30, QSize(460, 345));
    ASSERT_EQ(desk->Dock->Columns * desk->Dock->Rows, 121);
    int parked = 0;
    for (TMyBitBtn* tile : desk->Tiles) {
        Click(tile, Qt::RightButton);
        if (tile->Docked)
            ++parked;
        if (parked == 40)
            break;
    }
    ASSERT_EQ(parked, 40);
    EXPECT_TRUE(desk->FrameBevels[1]->isVisible());
    TMyBitBtn* left = Tile(6, 6);
    Click(left, Qt::RightButton);
    EXPECT_FALSE(left->Docked);
    EXPECT_TRUE(desk->Dock->Full);
    EXPECT_FALSE(desk->FrameBevels[1]->isVisible());

    // A docked tile dragged onto an empty board cell leaves the dock, which has room again.
    TMyBitBtn* docked = Tile(0, 0);
    const TGameCell* empty = Cell(0, 0);
    ASSERT_EQ(empty->Occupant, nullptr);
    Drag(docked, QPoint(empty->Left - docked->x(), empty->Top - docked->y()));
    EXPECT_EQ(PlaceOf(docked), std::pair(0, 0));
    EXPECT_FALSE(desk->Dock->Full);
    EXPECT_TRUE(desk->FrameBevels[1]->isVisible());
    ExpectConsistent();
}

TEST_F(Gestures, ARightClickChangesTheGameOnlyWhenTheTileIsParked) {
    struct Case {
        const char* name;
        QSize panel;
        bool parks;
    };
    // 4 x 4 tiles of 90 x 60: 774 x 537 leaves a ring of 28 dock cells; 400 x 300 leaves every
    // dock cell next to the board, so no tile can be parked.
    for (const Case& c : {Case{"room in the dock", QSize(774, 537), true},
                          Case{"no dock cell free", QSize(400, 300), false}}) {
        SCOPED_TRACE(c.name);
        Build(4, 4, 90, 60, c.panel);
        desk->Modified = false;
        TMyBitBtn* tile = Tile(1, 2);
        Click(tile, Qt::RightButton);
        EXPECT_EQ(tile->Docked, c.parks);
        EXPECT_EQ(desk->Modified, c.parks);
        if (!c.parks) {
            EXPECT_EQ(PlaceOf(tile), std::pair(1, 2));
        }
        ExpectConsistent();
    }
}

TEST_F(Gestures, DropsIntoAndInsideTheDockExchangeWithParkedTiles) {
    Build();
    Click(Tile(0, 0), Qt::RightButton); // dock (2, 0) at (207, 28)
    Click(Tile(1, 0), Qt::RightButton); // dock (3, 0) at (297, 28)
    ASSERT_EQ(Tile(1, 0)->Cell, desk->Dock->CellAt(3, 0));

    // A board tile dropped onto a docked one: they change places.
    TMyBitBtn* board = Tile(2, 2);
    Drag(board, QPoint(207 - board->x(), 28 - board->y()));
    EXPECT_TRUE(board->Docked);
    EXPECT_EQ(board->Cell, desk->Dock->CellAt(2, 0));
    EXPECT_FALSE(Tile(0, 0)->Docked);
    EXPECT_EQ(PlaceOf(Tile(0, 0)), std::pair(2, 2));
    ExpectConsistent();

    // A docked tile dropped onto another docked one: they change places in the dock.
    Drag(board, QPoint(90, 0));
    EXPECT_EQ(board->Cell, desk->Dock->CellAt(3, 0));
    EXPECT_EQ(Tile(1, 0)->Cell, desk->Dock->CellAt(2, 0));
    ExpectConsistent();

    // Dropped on an empty blocked cell beside the board, it goes to the nearest available one.
    const TGameCell* blocked = desk->Dock->CellAt(1, 1);
    ASSERT_TRUE(blocked->Taken);
    Drag(board, QPoint(blocked->Left - board->x(), blocked->Top - board->y()));
    EXPECT_TRUE(board->Docked);
    EXPECT_EQ(board->Cell, desk->Dock->CellAt(1, 0));
    ExpectConsistent();
}

TEST_F(Gestures, StickyModePicksUpAndDropsWithClicks) {
    Build();
    desk->StickMode = true;
    TMyBitBtn* tile = Tile(1, 1);
    Click(tile);
    EXPECT_TRUE(tile->Stuck);
    EXPECT_EQ(desk->HeldTile, tile);
    EXPECT_TRUE(desk->TileDiagnostics(tile).contains(" St"));

    // It follows the pointer with no button held.
    const QPoint start = tile->pos();
    HoverBy(tile, QPoint(30, 5));
    HoverBy(tile, QPoint(30, 5));
    EXPECT_EQ(tile->pos(), start + QPoint(60, 10));

    Click(tile);
    EXPECT_FALSE(tile->Stuck);
    EXPECT_EQ(desk->HeldTile, nullptr);
    EXPECT_EQ(PlaceOf(tile), std::pair(2, 1));
    EXPECT_EQ(PlaceOf(Tile(2, 1)), std::pair(1, 1));
    ExpectConsistent();
}

TEST_F(Gestures, AStuckTileIsLetGoWhenItsDragCannotGoOn) {
    enum class Then { Reset, Relayout, PressAnother };
    for (const Then then : {Then::Reset, Then::Relayout, Then::PressAnother}) {
        Build();
        desk->StickMode = true;
        TMyBitBtn* tile = Tile(1, 1);
        Click(tile);
        HoverBy(tile, QPoint(30, 5));
        ASSERT_EQ(desk->HeldTile, tile);
        if (then == Then::Reset)
            desk->ResetGame();
        else if (then == Then::Relayout)
            desk->Arrange(); // after a resize
        else // a tile brought above the stuck one (a figure pointed at) takes the press
            Click(Tile(3, 3));
        // The tile sits in its cell and no longer follows the pointer.
        const int c = static_cast<int>(then);
        EXPECT_NE(desk->HeldTile, tile) << c;
        EXPECT_FALSE(tile->Stuck) << c;
        if (then != Then::PressAnother) {
            EXPECT_EQ(QApplication::overrideCursor(), nullptr) << c;
            HoverBy(tile, QPoint(30, 5));
            ExpectConsistent();
        } else {
            EXPECT_EQ(tile->pos(), QPoint(tile->Cell->Left, tile->Cell->Top));
            EXPECT_EQ(desk->HeldTile, Tile(3, 3));
        }
        desk.reset();
    }
}

TEST_F(Gestures, APressBesideTheTilesClearsTheSelection) {
    Build();
    ShiftSelect({Tile(0, 0), Tile(1, 1)});
    // The dock frame covers the empty panel round the board.
    QTest::mouseClick(desk->FrameBevels[1], Qt::LeftButton, {}, QPoint(5, 5));
    QCoreApplication::processEvents();
    EXPECT_EQ(desk->TileSelection->Count(), 0);
    EXPECT_FALSE(Tile(1, 1)->Selected);

    ShiftSelect({Tile(2, 2)});
    QTest::mouseClick(window->Panel, Qt::LeftButton, {}, QPoint(3, 3));
    QCoreApplication::processEvents();
    EXPECT_EQ(desk->TileSelection->Count(), 0);
}

TEST_F(Gestures, TheCountOfTilesAtHomeFollowsEveryGesture) {
    Build(4, 4, 90, 60, QSize(774, 537), true);
    ShuffleRandom random;
    random.Seed(20240611);
    const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::LeftButton, Qt::LeftButton,
                                       Qt::RightButton, Qt::MiddleButton};
    for (int step = 0; step < 120; ++step) {
        TMyBitBtn* tile = desk->Tiles[random.Draw(16)];
        const Qt::MouseButton button = buttons[random.Draw(5)];
        const QPoint by(static_cast<int>(random.Draw(361)) - 180,
                        static_cast<int>(random.Draw(241)) - 120);
        if (random.Draw(4) == 0)
            Click(tile, Qt::LeftButton, Qt::ShiftModifier);
        else if (random.Draw(8) == 0)
            desk->PictoPairs->Create();
        else if (random.Draw(6) == 0)
            desk->MovePane(static_cast<int>(random.Draw(4)));
        else
            Drag(tile, button == Qt::LeftButton ? by : QPoint(), button);
        ASSERT_NO_FATAL_FAILURE(ExpectConsistent()) << "step " << step;
    }
}

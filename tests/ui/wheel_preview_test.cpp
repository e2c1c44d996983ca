// The wheel preview on the real main window: turning the wheel over a board cell shows other
// tiles there, a left click exchanges the one shown in, leaving the preview changes nothing.
#include "desk/dock_zone.h"
#include "desk/one_figure.h"
#include "desk/picto_pair_list.h"
#include "desk/selection.h"
#include "desk/t_game_cell.h"
#include "game_window.h"

#include <QApplication>
#include <QCursor>
#include <QTest>
#include <QWheelEvent>

namespace {

// Fixture helpers open a game, send wheel notches over a board cell and snapshot where every tile
// lies, so each test can compare the board before and after a preview.
class WheelPreview : public GameWindowTest {
protected:
    void Start() {
        OpenWindow();
        // A 4 by 4 board, so cells (0,0) through (3,3) used below all hold a tile when the game
        // starts.
        NewGame(WritePackage(QStringLiteral("wheel.mzt"), {4, 4, 60, 40}));
        ASSERT_TRUE(window->HasGame());
    }
    TMyBitBtn* Preview() const { return Board()->PreviewTile; }
    // One wheel notch with the pointer over the widget's point (delta 120 forward).
    static void Wheel(QWidget* over, QPoint local, int delta) {
        QWheelEvent event(local, over->mapToGlobal(local), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(over, &event);
    }
    void WheelOverCell(int column, int row, int delta = 120) {
        const TGameCell* cell = Board()->CellAt(column, row);
        // The event goes to whatever lies on top at the cell: the occupant while it is visible,
        // the preview once it has hidden the occupant, or the panel for an empty cell.
        QWidget* over = cell->Occupant != nullptr && cell->Occupant->isVisible()
                            ? static_cast<QWidget*>(cell->Occupant)
                            : Preview()->isVisible() ? static_cast<QWidget*>(Preview()) : Panel();
        // A point 5 pixels inside the cell, in panel coordinates, is mapped into the receiving
        // widget so every notch lands on the same cell whichever widget gets it.
        const QPoint inPanel(cell->Left + 5, cell->Top + 5);
        Wheel(over, over->mapFrom(Panel(), inPanel), delta);
    }
    bool PointerHidden() const {
        // The pointer counts as hidden only when an override cursor is set and its shape is blank.
        return QApplication::overrideCursor() != nullptr &&
               QApplication::overrideCursor()->shape() == Qt::BlankCursor;
    }
    int IndexOf(const TMyBitBtn* tile) const {
        const auto& tiles = Board()->Tiles;
        // A tile not in the list yields Tiles.size().
        return static_cast<int>(std::find(tiles.begin(), tiles.end(), tile) - tiles.begin());
    }
    // Keyed by object name, two snapshots compare equal only if no tile changed cell.
    std::map<QString, const TGameCell*> Arrangement() const {
        std::map<QString, const TGameCell*> cells;
        for (const TMyBitBtn* tile : Board()->Tiles)
            cells[tile->objectName()] = tile->Cell;
        return cells;
    }
    void MakeFigure(const std::vector<TMyBitBtn*>& tiles) {
        // The selection is cleared and recomputed after the action, so later wheel events do not
        // start with these tiles still selected.
        Board()->TileSelection->Assign(tiles);
        Trigger(QStringLiteral("A_CreateFigure"));
        Board()->TileSelection->Clear();
        Board()->TileSelection->Recompute();
    }
};

} // namespace

TEST_F(WheelPreview, ShowsOtherTilesInTheCellAndLeavingChangesNothing) {
    Start();
    const auto before = Arrangement();
    TMyBitBtn* covered = Board()->CellAt(1, 1)->Occupant;
    WheelOverCell(1, 1);

    ASSERT_TRUE(Preview()->Previewing);
    EXPECT_TRUE(Preview()->isVisible());
    EXPECT_FALSE(covered->isVisible());
    EXPECT_EQ(Preview()->pos(), covered->pos());
    EXPECT_EQ(Preview()->PreviewCovered, covered);
    EXPECT_EQ(covered->Tag, Preview()->Tag);
    TMyBitBtn* shown = Preview()->PreviewShown;
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown, covered);
    EXPECT_EQ(Preview()->Picture, shown->Picture);
    EXPECT_TRUE(PointerHidden());

    // The next notch shows the next tile in the board's order, the covered one skipped.
    const int n = static_cast<int>(Board()->Tiles.size());
    // Tag holds the shown tile's index in Tiles. With 16 tiles and tile 15 shown, the next is 0;
    // if tile 0 is the covered one, it is skipped and 1 is expected.
    int expected = (IndexOf(shown) + 1) % n;
    if (Board()->Tiles[static_cast<size_t>(expected)] == covered)
        expected = (expected + 1) % n;
    WheelOverCell(1, 1);
    EXPECT_EQ(Preview()->Tag, expected);
    EXPECT_EQ(Preview()->PreviewShown, Board()->Tiles[static_cast<size_t>(expected)]);

    // The pointer leaves the preview: the cell shows its own tile again.
    QTest::mouseMove(Preview(), QPoint(5, 5));
    // The preview is hidden some time after the pointer leaves, so the check waits with RunUntil
    // instead of testing at once.
    QTest::mouseMove(Panel(), QPoint(2, 2));
    ASSERT_TRUE(RunUntil([&] { return !Preview()->isVisible(); }));
    EXPECT_FALSE(Preview()->Previewing);
    EXPECT_TRUE(covered->isVisible());
    EXPECT_FALSE(PointerHidden());
    // Previewing alone must move no tile and must not mark the game modified.
    EXPECT_EQ(Arrangement(), before);
    EXPECT_FALSE(Board()->Modified);
}

TEST_F(WheelPreview, TurningBackPastTheFirstTileGoesOnWhereThePreviewStarted) {
    Start();
    TMyBitBtn* covered = Board()->CellAt(2, 2)->Occupant;
    WheelOverCell(2, 2);
    ASSERT_TRUE(Preview()->Previewing);
    const int start = covered->Tag;
    // The covered tile is never shown, so the lowest index the preview can reach is 1 when the
    // covered tile is first in Tiles, else 0.
    const int first = Board()->Tiles.front() == covered ? 1 : 0;
    // The guard stops after 20 notches, more than the 16 tiles, so a preview that never reaches
    // the first tile fails instead of hanging.
    for (int guard = 0; Preview()->Tag != first && guard < 20; ++guard)
        WheelOverCell(2, 2, -120);
    ASSERT_EQ(Preview()->Tag, first);
    // One notch back from the first shown tile expects the covered tile's own index, not the last
    // tile's.
    WheelOverCell(2, 2, -120);
    EXPECT_EQ(Preview()->Tag, start);
}

TEST_F(WheelPreview, AClickPutsADockedTileIntoTheCellAndItsTileIntoTheDock) {
    Start();
    TMyBitBtn* parked = Board()->CellAt(3, 3)->Occupant;
    // A tile parked from the board leaves its cell empty.
    ASSERT_TRUE(Board()->Dock->ParkTile(parked));
    TGameCell* dockCell = parked->Cell;
    ASSERT_TRUE(parked->Docked);
    TMyBitBtn* covered = Board()->CellAt(0, 0)->Occupant;
    WheelOverCell(0, 0);
    for (int guard = 0; Preview()->PreviewShown != parked && guard < 20; ++guard)
        WheelOverCell(0, 0);
    ASSERT_EQ(Preview()->PreviewShown, parked);

    // The click swaps the two tiles: the parked tile takes (0,0) and the tile that covered it goes
    // into the dock cell the parked one left.
    QTest::mouseClick(Preview(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(Board()->CellAt(0, 0)->Occupant, parked);
    EXPECT_EQ(parked->Cell, Board()->CellAt(0, 0));
    EXPECT_FALSE(parked->Docked);
    EXPECT_EQ(parked->pos(), QPoint(Board()->CellAt(0, 0)->Left, Board()->CellAt(0, 0)->Top));
    EXPECT_EQ(covered->Cell, dockCell);
    EXPECT_EQ(dockCell->Occupant, covered);
    EXPECT_TRUE(covered->Docked);
    EXPECT_TRUE(dockCell->Taken);
    EXPECT_EQ(covered->pos(), QPoint(dockCell->Left, dockCell->Top));
    EXPECT_TRUE(covered->isVisible());
    EXPECT_FALSE(Preview()->isVisible());
    EXPECT_EQ(Preview()->Cell, nullptr);
    EXPECT_FALSE(PointerHidden());
    EXPECT_TRUE(Board()->Modified);
}

TEST_F(WheelPreview, AClickOverAnEmptyCellMovesTheShownTileThere) {
    Start();
    TMyBitBtn* parked = Board()->CellAt(3, 3)->Occupant;
    ASSERT_TRUE(Board()->Dock->ParkTile(parked));
    ASSERT_EQ(Board()->CellAt(3, 3)->Occupant, nullptr);
    WheelOverCell(3, 3);
    ASSERT_TRUE(Preview()->Previewing);
    TMyBitBtn* shown = Preview()->PreviewShown;
    TGameCell* oldCell = shown->Cell;
    // The first shown tile may come from the board or the dock, so the dock's Taken flag is
    // checked only when it came from the dock.
    const bool fromDock = shown->Docked;

    QTest::mouseClick(Preview(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(Board()->CellAt(3, 3)->Occupant, shown);
    EXPECT_EQ(shown->Cell, Board()->CellAt(3, 3));
    EXPECT_FALSE(shown->Docked);
    EXPECT_EQ(oldCell->Occupant, nullptr);
    if (fromDock) {
        EXPECT_FALSE(oldCell->Taken);
    }
    EXPECT_EQ(Preview()->Cell, nullptr);
    EXPECT_TRUE(Board()->Modified);
}

TEST_F(WheelPreview, FiguresStuckTilesAndTheDockShowNoPreview) {
    Start();
    TMyBitBtn* member = Board()->CellAt(0, 0)->Occupant;
    MakeFigure({member, Board()->CellAt(0, 1)->Occupant});
    WheelOverCell(0, 0);
    EXPECT_FALSE(Preview()->Previewing);
    // A wheel notch over a figure member selects the whole figure instead of starting a preview.
    EXPECT_EQ(Board()->TileSelection->WholeFigure, member->Figure);

    TMyBitBtn* stuck = Board()->CellAt(2, 0)->Occupant;
    stuck->Stuck = true;
    WheelOverCell(2, 0);
    EXPECT_FALSE(Preview()->Previewing);
    EXPECT_FALSE(Preview()->isVisible());
    // Cleared so the tile does not stay stuck for the dock checks that follow.
    stuck->Stuck = false;

    // Outside the board rectangle: over the dock.
    const QRect board = Board()->BoardRect;
    Wheel(Panel(), QPoint(board.left() - 5, board.top() + 5), 120);
    // QRect::right() is the last pixel inside, so right() + 1 and left() - 5 both lie just outside
    // the board, over the dock.
    Wheel(Panel(), QPoint(board.right() + 1, board.top() + 5), 120);
    EXPECT_FALSE(Preview()->Previewing);
    EXPECT_FALSE(PointerHidden());
}

TEST_F(WheelPreview, NothingShowsWhenEveryOtherTileIsInAFigure) {
    Start();
    TMyBitBtn* free = Board()->CellAt(1, 2)->Occupant;
    std::vector<TMyBitBtn*> others;
    for (TMyBitBtn* tile : Board()->Tiles)
        if (tile != free)
            others.push_back(tile);
    // With every other tile in one figure no tile is left to show, so the cell keeps its own tile
    // and the pointer stays visible.
    MakeFigure(others);
    WheelOverCell(1, 2);
    EXPECT_FALSE(Preview()->Previewing);
    EXPECT_FALSE(Preview()->isVisible());
    EXPECT_TRUE(free->isVisible());
    EXPECT_FALSE(PointerHidden());
}

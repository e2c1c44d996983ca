// The board's undo history: the arrangement taken and restored, and which gestures make one
// move of the history.
#include "desk/dock_zone.h"
#include "desk/one_figure.h"
#include "desk/picto_pair_list.h"
#include "desk/selection.h"
#include "desk/tile_arrangement.h"
#include "desk/undo_history.h"
#include "desk_fixture.h"

#include <QTest>

using UndoHistoryTest = BoardTest;

namespace {

// Makes the tiles a figure as "Добавить фигуру" does.
int makeFigure(GameDesk& desk, const Selection::TileList& tiles) {
    const UndoHistory::Move move(desk.History());
    desk.TileSelection->Assign(tiles);
    const PictoPair* pair = desk.PictoPairs->Create();
    desk.TileSelection->Clear();
    desk.TileSelection->Recompute();
    return pair != nullptr ? pair->Id : -1;
}

} // namespace

TEST_F(UndoHistoryTest, AnArrangementWithDockAndFiguresIsRestoredExactly) {
    Build();
    ASSERT_TRUE(desk->Dock->ParkTile(Tile(0, 0)));
    Drag(Tile(1, 1), QPoint(90, 0));
    ASSERT_EQ(makeFigure(*desk, {Tile(3, 3), Tile(0, 3)}), 1);
    ASSERT_EQ(makeFigure(*desk, {Tile(3, 0), Tile(2, 2)}), 2);
    const TileArrangement first = desk->TakeArrangement();
    EXPECT_TRUE(first.places[0].docked);
    ASSERT_EQ(first.figures.size(), 2U);
    EXPECT_EQ(first.figures[0].tiles, (std::vector<int>{15, 3})); // in the figure's own order

    // Another arrangement: figure 1 dissolved, another tile parked, the pane moved, the first
    // parked tile back on the board, figure 2 selected.
    desk->PictoPairs->Remove(1);
    ASSERT_TRUE(desk->Dock->ParkTile(Tile(2, 1)));
    desk->MovePane(kPaneRight);
    Drag(Tile(0, 0), QPoint(Cell(1, 0)->Left, Cell(1, 0)->Top) - Tile(0, 0)->pos());
    desk->SelectFigure(2);
    const TileArrangement second = desk->TakeArrangement();
    ASSERT_NE(second, first);

    desk->RestoreArrangement(first);
    EXPECT_EQ(desk->TakeArrangement(), first);
    EXPECT_EQ(desk->TileSelection->Count(), 0);
    EXPECT_EQ(Tile(0, 3)->Figure->Id, 1);
    ExpectConsistent();
    desk->RestoreArrangement(second);
    EXPECT_EQ(desk->TakeArrangement(), second);
    EXPECT_EQ(Tile(0, 3)->Figure, nullptr);
    ExpectConsistent();
}

TEST_F(UndoHistoryTest, OneMoveForWhatChangedBetweenTheOutermostBeginAndEnd) {
    Build();
    UndoHistory& history = desk->History();
    // A drop that changes nothing is no move.
    Drag(Tile(1, 1), QPoint(10, 0));
    EXPECT_EQ(history.Count(), 0);
    // Moves inside a move are part of it.
    {
        const UndoHistory::Move outer(history);
        desk->MovePane(kPaneLeft);
        desk->MovePane(kPaneDown);
        EXPECT_EQ(history.Count(), 0);
        EXPECT_FALSE(history.CanUndo());
    }
    ASSERT_EQ(history.Count(), 1);
    history.Undo();
    EXPECT_TRUE(desk->IsComplete());
    EXPECT_EQ(CorrectCount, 16);
    history.Redo();
    EXPECT_EQ(PlaceOf(Tile(0, 0)), std::pair(3, 1));
    ExpectConsistent();

    // Switched off, nothing is recorded and what was is forgotten; the game stays changed.
    history.SetEnabled(false);
    EXPECT_EQ(history.Count(), 0);
    desk->MovePane(kPaneUp);
    EXPECT_EQ(history.Count(), 0);
    history.SetEnabled(true);
    desk->MovePane(kPaneRight);
    history.Undo();
    EXPECT_TRUE(desk->Modified);
    EXPECT_EQ(PlaceOf(Tile(0, 0)), std::pair(3, 0));
}

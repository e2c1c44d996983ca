// Undoing and redoing moves on the real main window: Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y after the
// player's gestures with the mouse and the keys, the history of one game, the caption's change
// marker at the saved arrangement, the celebration after a redo, and the switch that turns it
// off.
#include "desk/dock_zone.h"
#include "desk/one_figure.h"
#include "desk/picto_pair_list.h"
#include "desk/selection.h"
#include "desk/t_game_cell.h"
#include "desk/tile_arrangement.h"
#include "desk/undo_history.h"
#include "game_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <ostream>
#include <random>
#include <set>

// The places of an arrangement for a failure message: b(column,row) on the board, d(column,row)
// in the dock, then the figures.
void PrintTo(const TileArrangement& arrangement, std::ostream* out) {
    for (const auto& place : arrangement.places)
        *out << (place.docked ? " d(" : " b(") << place.column << ',' << place.row << ')';
    for (const auto& figure : arrangement.figures) {
        *out << " figure " << figure.number << ':';
        for (int tile : figure.tiles)
            *out << ' ' << tile;
    }
    *out << (arrangement.dockFull ? " dock full" : "");
}

namespace {

class Undo : public GameWindowTest {
protected:
    // A window with a new game of columns x rows tiles, scattered so that it is not whole.
    void Start(int columns = 6, int rows = 6) {
        OpenWindow();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        NewGame(WritePackage(QStringLiteral("undo.mzt"), {columns, rows, 60, 40}));
        ASSERT_TRUE(window->HasGame());
        while (Board()->IsComplete())
            Action(QStringLiteral("A_ResetGame"))->trigger();
    }
    UndoHistory& History() const { return Board()->History(); }
    bool Marked() const { return window->windowTitle().endsWith(QStringLiteral(" *")); }
    // Ctrl+Z once the window has enabled undoing; false when it does not.
    bool PressUndo() { return Press(QStringLiteral("A_Undo"), Qt::Key_Z, Qt::ControlModifier); }
    bool PressRedo(bool withY = false) {
        return withY ? Press(QStringLiteral("A_Redo"), Qt::Key_Y, Qt::ControlModifier)
                     : Press(QStringLiteral("A_Redo"), Qt::Key_Z,
                             Qt::ControlModifier | Qt::ShiftModifier);
    }
    bool Press(const QString& action, int key, Qt::KeyboardModifiers modifiers) {
        if (!RunUntil([&] { return Action(action)->isEnabled(); }, 10'000))
            return false;
        Key(key, modifiers);
        return true;
    }
    // Parks the tile by a right click, as the player does; false when it stayed on the board.
    bool Park(TMyBitBtn* tile) {
        ClearSelection();
        Click(tile, Qt::RightButton);
        return tile->Docked;
    }
    TMyBitBtn* Tile(int index) const { return Board()->Tiles[static_cast<size_t>(index)]; }

    class RandomPlayer;
};

// The player's gestures, chosen by a seeded generator from what the board allows at the time.
class Undo::RandomPlayer {
public:
    RandomPlayer(Undo& test, unsigned seed) : test_(test), random_(seed) {}

    // One gesture; returns its name for the failure messages.
    std::string Play() {
        test_.ClearSelection();
        switch (Pick(9)) {
        case 0:
            return DragSingle();
        case 1:
            return DragGroup();
        case 2:
            return DragFigure();
        case 3:
            return ParkOne();
        case 4:
            return TakeBack();
        case 5:
            return MovePane();
        case 6:
            return WheelExchange();
        case 7:
            return MakeFigure();
        default:
            return Pick(2) == 0 ? DissolveFigure() : ChangeFigure();
        }
    }

private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    GameDesk* Board() const { return test_.Board(); }
    // Tiles on the board in no figure, in random order.
    std::vector<TMyBitBtn*> FreeTiles() {
        std::vector<TMyBitBtn*> tiles;
        for (TMyBitBtn* tile : Board()->Tiles)
            if (!tile->Docked && tile->Figure == nullptr)
                tiles.push_back(tile);
        std::shuffle(tiles.begin(), tiles.end(), random_);
        return tiles;
    }
    std::vector<TMyBitBtn*> DockedTiles() const {
        std::vector<TMyBitBtn*> tiles;
        for (TMyBitBtn* tile : Board()->Tiles)
            if (tile->Docked)
                tiles.push_back(tile);
        return tiles;
    }
    OneFigure* AnyFigure() {
        const auto& pairs = Board()->PictoPairs->Pairs;
        return pairs.empty() ? nullptr : pairs[static_cast<size_t>(Pick(int(pairs.size())))]->Figure;
    }
    void DragToRandomCell(TMyBitBtn* tile) {
        test_.DragTo(tile, Pick(Board()->Columns), Pick(Board()->Rows));
    }
    // Runs the figure action once the window has enabled it.
    void Run(const char* name) {
        QAction* action = test_.Action(QString::fromLatin1(name));
        if (RunUntil([&] { return action->isEnabled(); }, 10'000))
            action->trigger();
    }

    std::string DragSingle() {
        const auto tiles = FreeTiles();
        if (!tiles.empty())
            DragToRandomCell(tiles.front());
        return "drag a tile";
    }
    std::string DragGroup() {
        const auto tiles = FreeTiles();
        const size_t n = std::min<size_t>(tiles.size(), 2 + Pick(2));
        for (size_t i = 0; i < n; ++i)
            Undo::ShiftClick(tiles[i]);
        if (n > 0)
            Undo::Drag(tiles[0], QPoint((Pick(5) - 2) * Board()->CellWidth,
                                                  (Pick(5) - 2) * Board()->CellHeight));
        return "drag a group";
    }
    std::string DragFigure() {
        if (OneFigure* figure = AnyFigure())
            Undo::Drag(figure->Tiles.front(),
                                 QPoint((Pick(3) - 1) * Board()->CellWidth,
                                        (Pick(3) - 1) * Board()->CellHeight));
        return "drag a figure";
    }
    std::string ParkOne() {
        const auto tiles = FreeTiles();
        if (!tiles.empty())
            test_.Park(tiles.front());
        return "park a tile";
    }
    std::string TakeBack() {
        const auto docked = DockedTiles();
        if (!docked.empty())
            DragToRandomCell(docked[static_cast<size_t>(Pick(int(docked.size())))]);
        return "take a tile back from the dock";
    }
    std::string MovePane() {
        const int keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
        test_.Key(keys[Pick(4)]);
        return "move the pane";
    }
    std::string WheelExchange() {
        const int column = Pick(Board()->Columns);
        const int row = Pick(Board()->Rows);
        const TMyBitBtn* occupant = Board()->CellAt(column, row)->Occupant;
        if (occupant != nullptr && occupant->Figure != nullptr)
            return "wheel over a figure";
        for (int notches = 1 + Pick(3); notches > 0; --notches)
            test_.WheelOverCell(column, row, Pick(2) == 0 ? 120 : -120);
        TMyBitBtn* preview = Board()->PreviewTile;
        if (preview->Previewing)
            Undo::Click(preview);
        // A preview left without a click ends when the pointer leaves it.
        if (preview->isVisible()) {
            QTest::mouseMove(preview, QPoint(5, 5));
            QTest::mouseMove(test_.Panel(), QPoint(2, 2));
            RunUntil([&] { return !preview->isVisible(); }, 10'000);
        }
        return "exchange by the wheel";
    }
    std::string MakeFigure() {
        const auto tiles = FreeTiles();
        const size_t n = std::min<size_t>(tiles.size(), 2 + Pick(3));
        if (n < 2)
            return "no figure to make";
        for (size_t i = 0; i < n; ++i)
            Undo::ShiftClick(tiles[i]);
        Run("A_CreateFigure");
        return "make a figure";
    }
    std::string DissolveFigure() {
        OneFigure* figure = AnyFigure();
        if (figure == nullptr)
            return "no figure to dissolve";
        Undo::Click(figure->Tiles.front());
        Run("A_DisbandFigure");
        return "dissolve a figure";
    }
    std::string ChangeFigure() {
        OneFigure* figure = AnyFigure();
        const auto tiles = FreeTiles();
        if (figure == nullptr || tiles.empty())
            return "no figure to change";
        Undo::Click(figure->Tiles.front());
        Undo::ShiftClick(tiles.front());
        Run("A_MergeFigure");
        return "change a figure";
    }

    Undo& test_;
    std::mt19937 random_;
};

} // namespace

TEST_F(Undo, TwoHundredGesturesAreUndoneToTheStartAndRedoneToTheEnd) {
    Start();
    const TileArrangement start = Board()->TakeArrangement();
    // The arrangement after every move that changed it, the start first.
    std::vector<TileArrangement> states{start};
    std::vector<std::string> gestures{"start"};
    std::set<std::string> played;
    Undo::RandomPlayer player(*this, 20261213);
    for (int i = 0; i < 200; ++i) {
        const std::string gesture = player.Play();
        QCoreApplication::processEvents();
        ASSERT_EQ(Board()->HeldTile, nullptr) << gesture;
        ASSERT_EQ(CorrectCount, TilesAtHome()) << i << ": " << gesture;
        TileArrangement now = Board()->TakeArrangement();
        if (now == states.back())
            continue;
        states.push_back(std::move(now));
        gestures.push_back(gesture);
        played.insert(gesture);
        ASSERT_EQ(History().Count(), static_cast<int>(states.size()) - 1) << i << ": " << gesture;
    }
    ExpectEveryTileInACell();
    // The seed plays every kind of move.
    for (const char* kind : {"drag a tile", "drag a group", "drag a figure", "park a tile",
                             "take a tile back from the dock", "move the pane",
                             "exchange by the wheel", "make a figure", "dissolve a figure",
                             "change a figure"})
        EXPECT_TRUE(played.count(kind) > 0) << kind;
    ASSERT_GT(states.size(), 100U);
    const TileArrangement final = states.back();

    // Back, one move at a time, to the scattered start.
    for (size_t i = states.size() - 1; i > 0; --i) {
        ASSERT_TRUE(PressUndo()) << i;
        ASSERT_EQ(Board()->TakeArrangement(), states[i - 1]) << "undoing " << gestures[i];
        ASSERT_EQ(CorrectCount, TilesAtHome()) << "undoing " << gestures[i];
    }
    EXPECT_EQ(Board()->TakeArrangement(), start);
    ExpectEveryTileInACell();
    EXPECT_EQ(Board()->PictoPairs->Count(), 0);
    EXPECT_FALSE(Find<QWidget>(QStringLiteral("B_Figures"))->isVisible());
    // The start is the arrangement of the new game: nothing to save.
    EXPECT_FALSE(Board()->Modified);
    ASSERT_TRUE(RunUntil([&] { return !Marked(); }));
    ASSERT_TRUE(RunUntil([&] { return !Action(QStringLiteral("A_Undo"))->isEnabled(); }));

    // And forward again, with both keys of redoing, to where the player stopped.
    for (size_t i = 1; i < states.size(); ++i) {
        ASSERT_TRUE(PressRedo(i % 2 == 0)) << i;
        ASSERT_EQ(Board()->TakeArrangement(), states[i]) << "redoing " << gestures[i];
        ASSERT_EQ(CorrectCount, TilesAtHome()) << "redoing " << gestures[i];
    }
    EXPECT_EQ(Board()->TakeArrangement(), final);
    ExpectEveryTileInACell();
    EXPECT_TRUE(Board()->Modified);
    ASSERT_TRUE(RunUntil([&] { return Marked(); }));
    ASSERT_TRUE(RunUntil([&] { return !Action(QStringLiteral("A_Redo"))->isEnabled(); }));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(Undo, TheHistoryIsTheOpenGamesAndGoesWithAResetOrAnotherGame) {
    Start(4, 4);
    DragTo(TileIn(0, 0), 1, 0);
    Key(Qt::Key_Right);
    ASSERT_EQ(History().Count(), 2);
    ASSERT_TRUE(RunUntil([&] { return Action(QStringLiteral("A_Undo"))->isEnabled(); }));

    Action(QStringLiteral("A_ResetGame"))->trigger();
    EXPECT_EQ(History().Count(), 0);
    ASSERT_TRUE(RunUntil([&] { return !Action(QStringLiteral("A_Undo"))->isEnabled(); }));
    const TileArrangement reset = Board()->TakeArrangement();
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Board()->TakeArrangement(), reset);

    // A move of the reset game is undone to the reset arrangement, not further.
    DragTo(TileIn(1, 1), 2, 2);
    ASSERT_TRUE(PressUndo());
    EXPECT_EQ(Board()->TakeArrangement(), reset);
    ASSERT_TRUE(PressRedo());
    ASSERT_EQ(History().Count(), 1);

    // Another game comes with a history of its own; the changed one is given up.
    dialogs.answers = {Dialogs::No};
    NewGame(WritePackage(QStringLiteral("other.mzt"), {3, 3, 60, 40}));
    ASSERT_EQ(Board()->Columns, 3);
    EXPECT_EQ(History().Count(), 0);
    ASSERT_TRUE(RunUntil([&] { return !Action(QStringLiteral("A_Undo"))->isEnabled(); }));
    EXPECT_FALSE(Action(QStringLiteral("A_Redo"))->isEnabled());
}

TEST_F(Undo, UndoingToTheSavedArrangementTakesTheMarkOffTheCaption) {
    Start(4, 4);
    EXPECT_FALSE(Marked());
    DragTo(TileIn(0, 0), 1, 0);
    ASSERT_TRUE(RunUntil([&] { return Marked(); }));
    ASSERT_TRUE(PressUndo());
    EXPECT_FALSE(Marked());
    EXPECT_FALSE(Board()->Modified);
    ASSERT_TRUE(PressRedo());
    EXPECT_TRUE(Marked());

    const QString saved = data->Path_to_saved + QStringLiteral("undo.smg");
    dialogs.fileNames << saved;
    Trigger(QStringLiteral("A_SaveGameAs"));
    ASSERT_TRUE(RunUntil([&] { return !Marked(); }));
    Key(Qt::Key_Down);
    ASSERT_TRUE(RunUntil([&] { return Marked(); }));
    ASSERT_TRUE(PressUndo());
    EXPECT_FALSE(Marked()) << "the saved arrangement";
    ASSERT_TRUE(PressUndo());
    EXPECT_TRUE(Marked()) << "before the save";
    ASSERT_TRUE(PressRedo(true));
    EXPECT_FALSE(Marked());
    EXPECT_FALSE(Board()->Modified);

    // A move made after undoing past the save leaves no way back to the saved arrangement.
    ASSERT_TRUE(PressUndo());
    Key(Qt::Key_Left);
    EXPECT_EQ(History().Count(), 1);
    ASSERT_TRUE(PressUndo());
    EXPECT_TRUE(Marked());
    ASSERT_TRUE(PressRedo());
    EXPECT_TRUE(Marked());
    EXPECT_FALSE(History().CanRedo());

    // A loaded game starts with no history, at its saved arrangement.
    dialogs.answers = {Dialogs::No};
    dialogs.fileNames << saved;
    Action(QStringLiteral("A_LoadGame"))->trigger();
    ASSERT_TRUE(window->HasGame());
    EXPECT_EQ(History().Count(), 0);
    Key(Qt::Key_Right);
    ASSERT_TRUE(RunUntil([&] { return Marked(); }));
    ASSERT_TRUE(PressUndo());
    EXPECT_FALSE(Marked());
}

TEST_F(Undo, RedoingTheLastMoveOfAWholePictureCelebratesItAgain) {
    Start(3, 3);
    auto* celebration = window->findChild<QTimer*>(QStringLiteral("T_Celebration"));
    for (TMyBitBtn* tile : Board()->Tiles)
        if (tile->Cell != tile->HomeCell)
            DragTo(tile, tile->HomeCell->Column, tile->HomeCell->Row);
    ASSERT_TRUE(RunUntil([&] { return celebration->isActive(); }));
    // Nothing is undone while the tiles go out and come back.
    RunFor(50);
    EXPECT_FALSE(Action(QStringLiteral("A_Undo"))->isEnabled());
    ASSERT_TRUE(RunUntil([&] { return !celebration->isActive(); }));

    ASSERT_TRUE(PressUndo());
    EXPECT_FALSE(Board()->IsComplete());
    EXPECT_EQ(CorrectCount, TilesAtHome());
    RunFor(100);
    EXPECT_FALSE(celebration->isActive());
    ASSERT_TRUE(PressRedo());
    EXPECT_EQ(TilesAtHome(), 9);
    ASSERT_TRUE(RunUntil([&] { return celebration->isActive(); }));
    ASSERT_TRUE(RunUntil([&] { return !celebration->isActive(); }));
    ExpectEveryTileInACell();
}

TEST_F(Undo, AFigureMadeIsUndoneWithItsPictogramAndRedoneWithItsNumber) {
    Start(4, 4);
    const auto makeFigure = [&](std::initializer_list<int> indices) {
        ClearSelection();
        for (int index : indices)
            ShiftClick(Tile(index));
        Trigger(QStringLiteral("A_CreateFigure"));
    };
    makeFigure({0, 5});
    makeFigure({2, 7, 11});
    ASSERT_EQ(Board()->PictoPairs->Count(), 2);
    const TileArrangement both = Board()->TakeArrangement();
    QWidget* tab = Find<QWidget>(QStringLiteral("B_Figures"));
    ASSERT_TRUE(RunUntil([&] { return tab->isVisible(); }));

    ASSERT_TRUE(PressUndo());
    EXPECT_EQ(Board()->PictoPairs->Count(), 1);
    EXPECT_EQ(Tile(2)->Figure, nullptr);
    EXPECT_EQ(Find<QWidget>(QStringLiteral("S_Picto2")), nullptr);
    ASSERT_TRUE(PressUndo());
    EXPECT_EQ(Board()->PictoPairs->Count(), 0);
    EXPECT_FALSE(tab->isVisible());

    ASSERT_TRUE(PressRedo());
    ASSERT_TRUE(PressRedo());
    EXPECT_EQ(Board()->TakeArrangement(), both);
    ASSERT_NE(Tile(11)->Figure, nullptr);
    EXPECT_EQ(Tile(11)->Figure->Id, 2);
    EXPECT_EQ(Tile(11)->Figure->Tiles, (Selection::TileList{Tile(2), Tile(7), Tile(11)}));
    EXPECT_TRUE(tab->isVisible());
    for (const char* name : {"S_Picto1", "S_Picto2"}) {
        const QWidget* square = Find<QWidget>(QString::fromLatin1(name));
        ASSERT_NE(square, nullptr) << name;
        EXPECT_EQ(square->parentWidget(), Find<QWidget>(QStringLiteral("P_Top"))) << name;
    }

    // Dissolving is a move too; undone, the figure is back with its number.
    ClearSelection();
    Click(Tile(0));
    Trigger(QStringLiteral("A_DisbandFigure"));
    ASSERT_EQ(Tile(5)->Figure, nullptr);
    ASSERT_TRUE(PressUndo());
    ASSERT_NE(Tile(5)->Figure, nullptr);
    EXPECT_EQ(Tile(5)->Figure->Id, 1);
    EXPECT_EQ(Board()->TakeArrangement(), both);
}

TEST_F(Undo, AParkUndoneAfterTheWindowChangedSizeTakesTheTileBackToTheBoard) {
    Start(4, 4);
    TMyBitBtn* tile = TileIn(0, 0);
    ASSERT_TRUE(Park(tile));
    const QSize dock(Board()->Dock->Columns, Board()->Dock->Rows);
    SetPanelSize(Panel()->size() + QSize(180, 120));
    ASSERT_TRUE(RunUntil([&] { return QSize(Board()->Dock->Columns, Board()->Dock->Rows) != dock; }));
    ASSERT_TRUE(tile->Docked);

    ASSERT_TRUE(PressUndo());
    EXPECT_FALSE(tile->Docked);
    EXPECT_EQ(tile->Cell, Board()->CellAt(0, 0));
    ExpectEveryTileInACell();
    ASSERT_TRUE(PressRedo());
    EXPECT_TRUE(tile->Docked);
    // Parked again on the side of the board it was parked on.
    EXPECT_LT(tile->x(), Board()->BoardRect.left());
    ExpectEveryTileInACell();
    EXPECT_EQ(CorrectCount, TilesAtHome());
}

TEST_F(Undo, WithTheSwitchOffMovesAreNotRecordedAndCtrlZDoesNothing) {
    Start(4, 4);
    // The switch of the settings page's "Мозаика" sheet.
    auto* box = Find<QCheckBox>(QStringLiteral("CB_UndoMoves"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(Find<QWidget>(QStringLiteral("TS_SetGame"))->isAncestorOf(box));
    EXPECT_EQ(box->text(), QStringLiteral("Отмена ходов"));
    ASSERT_TRUE(box->isChecked());
    DragTo(TileIn(0, 0), 1, 0);
    ASSERT_EQ(History().Count(), 1);

    box->click();
    EXPECT_FALSE(Action(QStringLiteral("A_UndoMoves"))->isChecked());
    EXPECT_FALSE(data->UndoMoves);
    EXPECT_EQ(History().Count(), 0);
    EXPECT_TRUE(Board()->Modified);
    Key(Qt::Key_Right);
    const TileArrangement moved = Board()->TakeArrangement();
    ASSERT_TRUE(RunUntil([&] { return Marked(); }));
    EXPECT_FALSE(Action(QStringLiteral("A_Undo"))->isEnabled());
    Key(Qt::Key_Z, Qt::ControlModifier);
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Board()->TakeArrangement(), moved);
    EXPECT_EQ(History().Count(), 0);

    // Switched on again, moves count from here; the game stays changed all the way back.
    box->click();
    EXPECT_TRUE(data->UndoMoves);
    Key(Qt::Key_Up);
    ASSERT_TRUE(PressUndo());
    EXPECT_EQ(Board()->TakeArrangement(), moved);
    EXPECT_TRUE(Marked());
    EXPECT_TRUE(Board()->Modified);
    EXPECT_FALSE(Action(QStringLiteral("A_Undo"))->isEnabled());

    // A new game keeps the switch where the player left it.
    box->click();
    dialogs.answers = {Dialogs::No};
    NewGame(WritePackage(QStringLiteral("second.mzt"), {3, 3, 60, 40}));
    ASSERT_EQ(Board()->Columns, 3);
    EXPECT_FALSE(History().Enabled());
    Key(Qt::Key_Left);
    EXPECT_EQ(History().Count(), 0);
}

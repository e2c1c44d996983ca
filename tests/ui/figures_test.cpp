// Figures on the real main window: making, dissolving and changing them with the mouse and the
// figures menu, the pictogram strip in the figures drawer, moving a figure as one piece, and
// figures kept by saved games and dropped by a reset.
#include "desk/dock_zone.h"
#include "desk/one_figure.h"
#include "desk/picto_pair_list.h"
#include "desk/selection.h"
#include "desk/t_game_cell.h"
#include "game_window.h"
#include "pictogram/one_pictogram.h"
#include "pictogram/picto_panel.h"
#include "platform/window_message.h"
#include "ui/side_panel.h"

#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <set>

namespace {

// Fixture for figure tests on one open game window. Every selection helper first sends
// WM_DESELECT_FIGURE, so the selection it leaves is only what that helper built. The menu helpers
// drive the same actions the user reaches by right click, and the drawer helpers wait out the
// sliding animation before the test looks at geometry.
class Figures : public GameWindowTest {
protected:
    // A window with a new game of columns x rows tiles, nothing selected.
    void Start(int columns = 4, int rows = 4) {
        // The window must be open before NewGame can load a package into it.
        OpenWindow();
        // The package has columns x rows tiles; the fixture passes the two further numbers on
        // unchanged.
        NewGame(WritePackage(QStringLiteral("figures.mzt"), {columns, rows, 60, 40}));
        ASSERT_TRUE(window->HasGame());
    }
    // Indexes follow the order of Board()->Tiles. Where a tile stands on the board is set by
    // drags, not by this index.
    TMyBitBtn* Tile(int index) const { return Board()->Tiles[static_cast<size_t>(index)]; }
    // Shift+click adds a tile to the selection (or a figure's tile: its figure).
    static void ShiftClick(TMyBitBtn* tile) {
        // Pressing at kGrip puts the click inside the tile. A Shift+click on a tile that belongs
        // to a figure adds that whole figure, so this cannot select part of a figure.
        QTest::mouseClick(tile, Qt::LeftButton, Qt::ShiftModifier, kGrip);
    }
    void Select(const std::vector<int>& indices) {
        // Clearing first means earlier clicks never leak into the new selection.
        SendWindowMessage(window.get(), WM_DESELECT_FIGURE, 0, 0);
        for (int index : indices)
            ShiftClick(Tile(index));
    }
    // The three figure actions' enabled states once the idle pass has updated them.
    std::tuple<bool, bool, bool> Enabled() {
        // Enabled states change only in the idle pass, so the helper runs the event loop for 30 ms
        // first. The tuple order is create, disband, change.
        RunFor(30);
        return {Action(QStringLiteral("A_CreateFigure"))->isEnabled(),
                Action(QStringLiteral("A_DisbandFigure"))->isEnabled(),
                Action(QStringLiteral("A_MergeFigure"))->isEnabled()};
    }
    // A right click on the tile opens the figures menu; the item is chosen from it.
    void ChooseFromMenu(TMyBitBtn* tile, const char* item) {
        // The menu is found before the click so the wait below can watch the very object that will
        // open.
        auto* menu = Find<QMenu>(QStringLiteral("PopupMenu3"));
        QTest::mouseClick(tile, Qt::RightButton, Qt::NoModifier, kGrip);
        ASSERT_TRUE(RunUntil([&] { return menu->isVisible(); }));
        QAction* entry = Find<QAction>(QString::fromLatin1(item));
        ASSERT_NE(entry, nullptr);
        // Checking membership makes sure the item really belongs to the figures menu, not to some
        // other menu with an entry of that name.
        ASSERT_TRUE(menu->actions().contains(entry));
        ASSERT_TRUE(entry->isEnabled()) << item;
        entry->trigger();
        // Triggering the action in code does not close the menu, so it is hidden here, leaving it
        // closed for the next right click.
        menu->hide();
    }
    int MakeFigure(const std::vector<int>& indices) {
        Select(indices);
        // The pair count is taken after selecting and before creating, so the expectation below
        // sees exactly one new figure.
        const int before = Board()->PictoPairs->Count();
        // MenuItem1 is the menu's create entry; it is chosen on the first tile of the list.
        ChooseFromMenu(Tile(indices.front()), "MenuItem1");
        EXPECT_EQ(Board()->PictoPairs->Count(), before + 1);
        // Gives -1 when the first tile ended up in no figure, so a failed creation still yields a
        // comparable number.
        return Tile(indices.front())->Figure != nullptr ? Tile(indices.front())->Figure->Id : -1;
    }
    // Exactly these tiles selected, as the selection's own operations make it.
    void Pick(const Selection::TileList& tiles) {
        // Assign and MarkAll on the selection object set the tiles directly. This skips the
        // Shift+click rule that widens a figure's tile to its whole figure, so part of a figure
        // can be selected.
        SendWindowMessage(window.get(), WM_DESELECT_FIGURE, 0, 0);
        Board()->TileSelection->Assign(tiles);
        Board()->TileSelection->MarkAll(false);
    }
    std::set<TMyBitBtn*> Members(int number) const {
        // An unknown number gives an empty set. That lets a test compare the members of a
        // dissolved figure without a null check.
        const PictoPair* pair = Board()->PictoPairs->Find(number);
        return pair != nullptr ? std::set<TMyBitBtn*>(pair->Figure->Tiles.begin(),
                                                      pair->Figure->Tiles.end())
                               : std::set<TMyBitBtn*>();
    }
    std::set<TMyBitBtn*> Selected() const {
        // Sets make the comparison with Members ignore the order in which tiles were added.
        const auto& tiles = Board()->TileSelection->Tiles;
        return std::set<TMyBitBtn*>(tiles.begin(), tiles.end());
    }
    std::vector<int> PictogramNumbers() const {
        // Numbers in the panel's own order. The tests expect them ascending, as in {1, 2, 3} after
        // a freed 2 is reused.
        std::vector<int> numbers;
        for (const auto& pictogram : Board()->PictoPairs->Panel->Pictograms)
            numbers.push_back(pictogram->Id);
        return numbers;
    }
    QWidget* FiguresTab() const { return Find<QWidget>(QStringLiteral("B_Figures")); }
    TFlashingAnySidePanel* Drawer() const {
        return Find<TFlashingAnySidePanel>(QStringLiteral("FiguresSidePanel"));
    }
    // P_Top is the strip that holds the pictogram squares and the two scroll buttons.
    QWidget* Strip() const { return Find<QWidget>(QStringLiteral("P_Top")); }
    // Opens the figures drawer with a press on its tab.
    void OpenDrawer() {
        // The tab shows only while at least one figure exists, so the wait covers a figure made
        // just before.
        ASSERT_TRUE(RunUntil([&] { return FiguresTab()->isVisible(); }));
        // Clicks only a closed drawer, so calling OpenDrawer again leaves an open drawer open.
        if (!Drawer()->Opened)
            QTest::mouseClick(FiguresTab(), Qt::LeftButton);
        // A height of 43 is the open drawer; 3 is the closed one. The slide timer must also stop
        // before sizes and positions are final.
        ASSERT_TRUE(RunUntil([&] { return Drawer()->height() == 43; }));
        ASSERT_TRUE(RunUntil([&] { return !Drawer()->SlideTimer->isActive(); }));
    }
};

} // namespace

TEST_F(Figures, AFigureIsMadeFromTheMenuAndShownAsPictogramOneInTheDrawer) {
    Start();
    // Before the first figure the tab is hidden.
    EXPECT_FALSE(FiguresTab()->isVisible());
    // The first figure of a new game takes number 1.
    EXPECT_EQ(MakeFigure({0, 5, 10}), 1);

    EXPECT_EQ(Members(1), (std::set<TMyBitBtn*>{Tile(0), Tile(5), Tile(10)}));
    // The new figure is the selection and its pictogram is highlighted in the strip.
    EXPECT_EQ(Board()->TileSelection->WholeFigure, Tile(0)->Figure);
    const auto* square = Find<TMyShape>(QStringLiteral("S_Picto1"));
    const auto* label = Find<TMyLabel>(QStringLiteral("L_Picto1"));
    ASSERT_NE(square, nullptr);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(square->parentWidget(), Strip());
    EXPECT_EQ(label->text(), QStringLiteral("1"));
    // Yellow marks the highlighted pictogram; the others are painted 255, 251, 240.
    EXPECT_EQ(square->BrushColor, QColor(255, 255, 0));
    EXPECT_TRUE(Board()->Modified);
    EXPECT_TRUE(FiguresTab()->isVisible());
    // The tab flashes once the figure is made.
    EXPECT_TRUE(Drawer()->FlashTimer->isActive());

    OpenDrawer();
    EXPECT_TRUE(square->isVisible());
    EXPECT_EQ(square->size(), QSize(28, 28));
    // One pictogram in a strip of 418: centred between the places of the two buttons.
    EXPECT_EQ(square->x(), 1 + (344 - 34) / 2 + 6 + 34);
}

TEST_F(Figures, TheActionsAreEnabledByWhatTheSelectionMayBecome) {
    Start();
    MakeFigure({0, 1, 2});
    // A parked tile counts as docked, and any docked tile in the selection switches all three
    // actions off.
    Board()->Dock->ParkTile(Tile(15));
    ASSERT_TRUE(Tile(15)->Docked);
    const struct {
        const char* what;
        std::vector<int> tiles;
        std::tuple<bool, bool, bool> enabled; // create, disband, change
    } cases[] = {
        {"nothing", {}, {false, false, false}},
        {"free tiles", {4, 5}, {true, false, false}},
        {"a docked tile", {4, 15}, {false, false, false}},
        {"a figure's tile and free ones", {4, 0}, {false, false, true}},
        {"exactly one figure", {0}, {false, true, false}},
        {"a figure and one tile more", {0, 6}, {false, false, true}},
    };
    for (const auto& c : cases) {
        // Each case starts from an empty selection; Enabled then waits for the idle update.
        SendWindowMessage(window.get(), WM_DESELECT_FIGURE, 0, 0);
        for (int index : c.tiles)
            ShiftClick(Tile(index));
        EXPECT_EQ(Enabled(), c.enabled) << c.what;
    }
    // Part of a figure only (Shift+click on a figure's tile takes its whole figure, so the
    // part is made by the selection's own operations).
    Pick({Tile(0), Tile(1)});
    // Part of a figure allows none of the three actions, not even disbanding.
    EXPECT_EQ(Enabled(), std::make_tuple(false, false, false));
    // The toolbar buttons are the same actions.
    for (const char* name : {"TB_CreateFigure", "TB_DisbandFigure", "TB_MergeFigure"}) {
        auto* button = Find<QToolButton>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->parentWidget(), Find<QToolBar>(QStringLiteral("TBar_MovePane")));
    }
}

TEST_F(Figures, NumbersAreTheSmallestFreeOnes) {
    Start();
    EXPECT_EQ(MakeFigure({0}), 1);
    EXPECT_EQ(MakeFigure({1}), 2);
    EXPECT_EQ(MakeFigure({2}), 3);
    Select({1});
    // MenuItem2 dissolves the selected figure, removing its pair, its pictogram and the tiles'
    // link to it.
    ChooseFromMenu(Tile(1), "MenuItem2");
    EXPECT_EQ(Board()->PictoPairs->Find(2), nullptr);
    EXPECT_EQ(Find<QWidget>(QStringLiteral("S_Picto2")), nullptr);
    EXPECT_EQ(Tile(1)->Figure, nullptr);
    // The freed number 2 is reused before 4, so the pictograms read 1, 2, 3 again.
    EXPECT_EQ(MakeFigure({3}), 2);
    EXPECT_EQ(PictogramNumbers(), (std::vector<int>{1, 2, 3}));
}

TEST_F(Figures, AClickSelectsTheWholeFigureAndADragMovesItAsOnePiece) {
    Start();
    // Tiles 0 and 1 stand in column 0, rows 0 and 1 after these drags.
    DragTo(Tile(0), 0, 0);
    DragTo(Tile(1), 0, 1);
    MakeFigure({0, 1});
    SendWindowMessage(window.get(), WM_DESELECT_FIGURE, 0, 0);

    // A plain press already selects the whole figure, before any move.
    QTest::mousePress(Tile(1), Qt::LeftButton, Qt::NoModifier, kGrip);
    EXPECT_EQ(Selected(), Members(1));
    const TGameCell* target = Board()->CellAt(2, 1);
    // The offset that takes tile 0 onto cell (2, 1). Tile 1 is dragged by the same offset, and the
    // figure moves as one: tile 0 lands on (2, 1), tile 1 on (2, 2).
    const QPoint by = QPoint(target->Left, target->Top) - Tile(0)->pos();
    QTest::mouseMove(Tile(1), kGrip + by);
    QTest::mouseRelease(Tile(1), Qt::LeftButton, Qt::NoModifier, kGrip + by);

    EXPECT_EQ(Tile(0)->Cell, Board()->CellAt(2, 1));
    EXPECT_EQ(Tile(1)->Cell, Board()->CellAt(2, 2));
    EXPECT_EQ(Tile(0)->Figure, Tile(1)->Figure);
    ExpectEveryTileInACell();
}

TEST_F(Figures, PointingAtAPictogramSelectsExactlyItsFigure) {
    Start();
    MakeFigure({0, 1});
    MakeFigure({2, 3, 4});
    // A selection of free tiles that the hover must replace, not extend.
    Select({8, 9});
    OpenDrawer();
    auto* first = Find<TMyShape>(QStringLiteral("S_Picto1"));
    auto* second = Find<TMyShape>(QStringLiteral("S_Picto2"));
    // Hovering alone, with no click, sets the selection to exactly that figure and highlights its
    // pictogram.
    QTest::mouseMove(first, QPoint(3, 3));
    ASSERT_TRUE(RunUntil([&] { return Selected() == Members(1); }));
    EXPECT_EQ(first->BrushColor, QColor(255, 255, 0));
    EXPECT_EQ(second->BrushColor, QColor(255, 251, 240));
    QTest::mouseMove(second, QPoint(3, 3));
    ASSERT_TRUE(RunUntil([&] { return Selected() == Members(2); }));
    EXPECT_EQ(first->BrushColor, QColor(255, 251, 240));

    // The right button opens the figures menu at the pointer, the left one does nothing.
    auto* menu = Find<QMenu>(QStringLiteral("PopupMenu3"));
    QTest::mouseClick(second, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    RunFor(50);
    EXPECT_FALSE(menu->isVisible());
    QTest::mouseClick(second, Qt::RightButton, Qt::NoModifier, QPoint(3, 3));
    ASSERT_TRUE(RunUntil([&] { return menu->isVisible(); }));
    menu->hide();
}

TEST_F(Figures, ChangingMakesOneFigureOfTheSelectionAndEveryFigureItTouches) {
    Start(5, 4);
    MakeFigure({0, 1, 2});
    MakeFigure({5, 6, 7, 8, 9});
    // The whole of figure 1, two free tiles and three of the five tiles of figure 2.
    Pick({Tile(0), Tile(1), Tile(2), Tile(12), Tile(13), Tile(5), Tile(6), Tile(7)});
    // Change acts on the selection and on every figure any selected tile belongs to. Tiles 8 and 9
    // join although they were not picked, giving ten tiles under number 1, while number 2 is
    // freed.
    ChooseFromMenu(Tile(12), "AMergeFigure1");

    ASSERT_EQ(Board()->PictoPairs->Count(), 1);
    EXPECT_EQ(Members(1).size(), 10u);
    for (int index : {0, 1, 2, 5, 6, 7, 8, 9, 12, 13})
        EXPECT_EQ(Tile(index)->Figure->Id, 1) << index;
    EXPECT_EQ(PictogramNumbers(), std::vector<int>{1});
}

TEST_F(Figures, ChangingWithADockedTileDissolvesTheFiguresAndMakesNone) {
    Start(5, 4);
    MakeFigure({0, 1, 2});
    MakeFigure({5, 6});
    Board()->Dock->ParkTile(Tile(19));
    Pick({Tile(0), Tile(1), Tile(2), Tile(19), Tile(5)});
    // CanChange allows the action even with a docked tile. The result is that both figures are
    // dissolved and no new one is made, so the tab hides.
    EXPECT_TRUE(Board()->PictoPairs->CanChange());
    Trigger(QStringLiteral("A_MergeFigure"));

    EXPECT_EQ(Board()->PictoPairs->Count(), 0);
    for (const TMyBitBtn* tile : Board()->Tiles)
        EXPECT_EQ(tile->Figure, nullptr);
    EXPECT_FALSE(FiguresTab()->isVisible());
}

TEST_F(Figures, DissolvingTheLastFigureClosesTheDrawerAndHidesTheTab) {
    Start();
    MakeFigure({0, 1});
    OpenDrawer();
    ASSERT_TRUE(Drawer()->Opened);
    Select({0});
    // Dissolving the only figure closes the open drawer, and the height animates back to the
    // closed 3.
    ChooseFromMenu(Tile(0), "MenuItem2");
    EXPECT_FALSE(Drawer()->Opened);
    EXPECT_FALSE(FiguresTab()->isVisible());
    ASSERT_TRUE(RunUntil([&] { return Drawer()->height() == 3; }));
}

TEST_F(Figures, TheStripCentresTenPictogramsAndScrollsElevenOnePlaceAPress) {
    // Twelve tiles, enough for eleven single-tile figures.
    Start(4, 3);
    for (int index = 0; index < 10; ++index)
        MakeFigure({index});
    OpenDrawer();
    ASSERT_EQ(Strip()->contentsRect().width(), 418);
    auto* left = Find<QPushButton>(QStringLiteral("B_PictoPanel_Left"));
    auto* right = Find<QPushButton>(QStringLiteral("B_PictonPanel_Right"));
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    // Ten pictograms fit the strip, so no scroll buttons show.
    EXPECT_FALSE(left->isVisible());
    EXPECT_FALSE(right->isVisible());
    // (344 - 340) / 2 + 6 + 34 from the client edge, inside the border of one pixel.
    for (int number = 1; number <= 10; ++number)
        EXPECT_EQ(Find<QWidget>(QStringLiteral("S_Picto%1").arg(number))->x(),
                  1 + 42 + (number - 1) * 34)
            << number;

    // An eleventh pictogram overflows the strip, and both scroll buttons appear at its ends: left
    // at 7, right at 1 + 418 - 34 = 385.
    MakeFigure({10});
    OpenDrawer();
    EXPECT_TRUE(left->isVisible());
    EXPECT_TRUE(right->isVisible());
    EXPECT_EQ(left->geometry(), QRect(1 + 6, right->y(), 28, 28));
    EXPECT_EQ(right->x(), 1 + 418 - 34);
    // Gives the lowest visible pictogram number, or 0 if none is visible. It stands for where the
    // ten-wide window starts.
    const auto firstShown = [&] {
        for (int number = 1; number <= 11; ++number)
            if (Find<QWidget>(QStringLiteral("S_Picto%1").arg(number))->isVisible())
                return number;
        return 0;
    };
    // Figure 11 was made last: the window shows the last ten.
    EXPECT_EQ(firstShown(), 2);
    // Already showing the last ten, a right press moves nothing.
    QTest::mouseClick(right, Qt::LeftButton);
    EXPECT_EQ(firstShown(), 2);
    // The first left press moves one place to show 1 to 10; the second stops there.
    for (int expected : {1, 1}) {
        QTest::mouseClick(left, Qt::LeftButton);
        EXPECT_EQ(firstShown(), expected);
    }
    QTest::mouseClick(right, Qt::LeftButton);
    EXPECT_EQ(firstShown(), 2);
}

TEST_F(Figures, ASavedGameKeepsItsFiguresWithTheirNumbers) {
    Start();
    // Seven figures numbered 1 to 7: tiles 2 and 3 become figure 3, and tiles 12 to 14 become
    // figure 7.
    for (const std::vector<int>& tiles : std::vector<std::vector<int>>{
             {0}, {1}, {2, 3}, {4}, {5}, {6}, {12, 13, 14}})
        MakeFigure(tiles);
    for (int number : {1, 2, 4, 5, 6}) {
        SendWindowMessage(window.get(), WM_DESELECT_FIGURE, 0, 0);
        // Selects a figure by the number sent as the message's last argument, so the disband
        // action acts on exactly that figure.
        SendWindowMessage(window.get(), WM_SELECT_FIGURE, 0, number);
        Trigger(QStringLiteral("A_DisbandFigure"));
    }
    ASSERT_EQ(PictogramNumbers(), (std::vector<int>{3, 7}));
    // Tiles are compared by object name, so the check holds whether or not loading makes new tile
    // objects.
    const std::set<QString> three = {Tile(2)->objectName(), Tile(3)->objectName()};
    const std::set<QString> seven = {Tile(12)->objectName(), Tile(13)->objectName(),
                                     Tile(14)->objectName()};

    const QString saved = data->Path_to_saved + QStringLiteral("figures.smg");
    // Both dialogs take their queued answer from the same path: first the save, then the load
    // reads that file back.
    dialogs.fileNames << saved;
    Trigger(QStringLiteral("A_SaveGameAs"));
    dialogs.fileNames << saved;
    Trigger(QStringLiteral("A_LoadGame"));
    ASSERT_TRUE(RunUntil([&] { return window->HasGame() && FiguresTab()->isVisible(); }));

    EXPECT_EQ(PictogramNumbers(), (std::vector<int>{3, 7}));
    const auto names = [&](int number) {
        std::set<QString> result;
        for (const TMyBitBtn* tile : Members(number))
            result.insert(tile->objectName());
        return result;
    };
    EXPECT_EQ(names(3), three);
    EXPECT_EQ(names(7), seven);
    EXPECT_NE(Find<QWidget>(QStringLiteral("S_Picto7")), nullptr);
    // A loaded game starts with nothing selected, and the lowest free number, 1, goes to the next
    // figure.
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(MakeFigure({0}), 1);
}

TEST_F(Figures, AResetDropsEveryFigureAndHidesTheTab) {
    Start();
    MakeFigure({0, 1});
    MakeFigure({5});
    OpenDrawer();
    // A reset leaves no pairs, no tile in a figure, and no pictogram widget.
    Trigger(QStringLiteral("A_ResetGame"));
    EXPECT_EQ(Board()->PictoPairs->Count(), 0);
    for (const TMyBitBtn* tile : Board()->Tiles)
        EXPECT_EQ(tile->Figure, nullptr);
    EXPECT_FALSE(FiguresTab()->isVisible());
    EXPECT_FALSE(Drawer()->Opened);
    EXPECT_EQ(Find<QWidget>(QStringLiteral("S_Picto1")), nullptr);
    EXPECT_TRUE(Selected().empty());
}

TEST_F(Figures, TheEditorPageHidesTheTabAndClosesTheDrawer) {
    Start();
    MakeFigure({0});
    OpenDrawer();
    // Page 1 is the editor. Leaving the game page hides the tab and closes the drawer, and
    // returning shows the tab again while a figure exists.
    window->SwitchPage(1);
    EXPECT_FALSE(FiguresTab()->isVisible());
    EXPECT_FALSE(Drawer()->Opened);
    window->SwitchPage(0);
    EXPECT_TRUE(FiguresTab()->isVisible());
}

/*
 * Checks the flags a Selection derives from its tiles (AllFree, UniformDock, ExceedsFigure and
 * WholeFigure), and how adding, removing, marking and cell lookup keep them. The fixture makes two
 * figures through a FiguresList bound to a source selection: it assigns that selection's tiles and
 * then calls Add, so the order of these calls matters. Tests reassign one separate selection per
 * case.
 */
#include "desk/figures_list.h"
#include "desk/one_figure.h"
#include "desk/selection.h"
#include "desk_fixture.h"

#include <initializer_list>

namespace {

// Eight tiles: 0 to 2 form figure F, 3 and 4 figure G, 5 is docked, 6 and 7 are free.
class SelectionFlags : public ::testing::Test {
protected:
    // Members are initialised in declaration order, so source exists before figures binds to it.
    // source is cleared afterwards so it holds no tiles during the tests.
    SelectionFlags() : loose(8), source(), figures(source) {
        source.Assign({loose.tiles[0], loose.tiles[1], loose.tiles[2]});
        f = figures.Add();
        source.Assign({loose.tiles[3], loose.tiles[4]});
        g = figures.Add();
        source.Clear();
        loose.tiles[5]->Docked = true;
    }

    Selection::TileList Tiles(std::initializer_list<int> indices) const {
        Selection::TileList list;
        for (int index : indices)
            list.push_back(loose.tiles[static_cast<size_t>(index)]);
        return list;
    }

    LooseTiles loose;
    Selection source;
    FiguresList figures;
    OneFigure* f = nullptr;
    OneFigure* g = nullptr;
    Selection selection;
};

} // namespace

TEST_F(SelectionFlags, FollowTheSelectedTiles) {
    struct Case {
        std::initializer_list<int> selected;
        bool allFree;
        bool uniformDock;
        bool exceedsFigure;
        char wholeFigure; // 'F', 'G' or '-'
    };
    // Empty selections raise no flag. A docked tile breaks UniformDock whichever order it comes
    // in. Part of F plus a free tile does not exceed a figure, but F plus a free tile, or F and G
    // together, does. G is recognised whole in either order.
    const Case cases[] = {
        {{}, false, false, false, '-'},         {{6, 7}, true, true, false, '-'},
        {{0, 1, 2}, false, true, false, 'F'},   {{4, 3}, false, true, false, 'G'},
        {{0, 1, 2, 6}, false, true, true, '-'}, {{0, 1, 2, 3, 4}, false, true, true, '-'},
        {{0, 1, 6}, false, true, false, '-'},   {{5, 6}, false, false, false, '-'},
        {{6, 5}, false, false, false, '-'},     {{0, 1, 2, 5}, false, false, true, '-'},
    };
    for (const Case& c : cases) {
        selection.Assign(Tiles(c.selected));
        const std::string label = ::testing::PrintToString(std::vector<int>(c.selected));
        EXPECT_EQ(selection.AllFree, c.allFree) << label;
        EXPECT_EQ(selection.UniformDock, c.uniformDock) << label;
        EXPECT_EQ(selection.ExceedsFigure, c.exceedsFigure) << label;
        EXPECT_EQ(selection.WholeFigure, c.wholeFigure == 'F'   ? f
                                         : c.wholeFigure == 'G' ? g
                                                                : nullptr)
            << label;
    }
}

// A tile counts as free only if it is neither stuck nor without a cell.
TEST_F(SelectionFlags, StuckOrCelllessTilesAreNotFree) {
    loose.tiles[6]->Stuck = true;
    selection.Assign(Tiles({6, 7}));
    EXPECT_FALSE(selection.AllFree);
    loose.tiles[6]->Stuck = false;
    loose.tiles[7]->AssignCell(nullptr);
    selection.Assign(Tiles({6, 7}));
    EXPECT_FALSE(selection.AllFree);
}

// A quiet Add leaves UniformDock as it was even though docked tile 5 joined. Removing a tile that
// is not selected still recomputes, which exposes the mix. Removing tile 5 restores the original
// list and order.
TEST_F(SelectionFlags, QuietAddKeepsTheFlagsAndRemoveAlwaysRecomputes) {
    selection.Assign(Tiles({6, 7}));
    selection.Add(loose.tiles[5], true);
    EXPECT_TRUE(selection.UniformDock);
    EXPECT_EQ(selection.Count(), 3);
    selection.Remove(loose.tiles[0]); // not selected
    EXPECT_FALSE(selection.UniformDock);
    selection.Remove(loose.tiles[5]);
    EXPECT_TRUE(selection.UniformDock);
    EXPECT_EQ(selection.Tiles, Tiles({6, 7}));
}

// Assign alone sets no tile's Selected flag. RemoveList skips tile 3, which is not selected, and
// unmarks only the tiles it removes. HoldsCell answers false for null.
TEST_F(SelectionFlags, MarksListsAndCells) {
    selection.Assign(Tiles({6, 7, 0}));
    EXPECT_FALSE(loose.tiles[6]->Selected);
    selection.MarkAll(false);
    EXPECT_TRUE(loose.tiles[0]->Selected);

    const Selection::TileList gone = Tiles({7, 3});
    selection.RemoveList(&gone);
    EXPECT_EQ(selection.Tiles, Tiles({6, 0}));
    EXPECT_FALSE(loose.tiles[7]->Selected);
    EXPECT_TRUE(loose.tiles[6]->Selected);

    EXPECT_TRUE(selection.HoldsCell(loose.cells[6].get()));
    EXPECT_FALSE(selection.HoldsCell(loose.cells[7].get()));
    EXPECT_FALSE(selection.HoldsCell(nullptr));

    selection.Clear();
    EXPECT_EQ(selection.Count(), 0);
    EXPECT_FALSE(loose.tiles[6]->Selected);
}

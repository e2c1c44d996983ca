/*
 * Tests figure bookkeeping, pictogram numbering and the pair list on loose tiles that need no
 * board, and then the desk's single message entry on a full board. FiguresList copies the
 * selection's tiles into a new figure and sets each tile's Figure link; removing the figure or
 * destroying the list clears those links again. PictoNumbering hands out numbers up to kLastNumber
 * and wraps round to 0. PictoPairList uses both, and offers create, disband or change depending on
 * what the selection holds.
 */
#include "desk/figures_list.h"
#include "desk/one_figure.h"
#include "pictogram/picto_numbering.h"
#include "desk/picto_pair_list.h"
#include "desk/selection.h"
#include "desk_fixture.h"
#include "net/t_my_bevel.h"
#include "platform/window_message.h"

TEST(Figures, MembersBelongToTheirFigureForItsLifeOnly) {
    LooseTiles loose(3);
    Selection selection;
    auto figures = std::make_unique<FiguresList>(selection);

    // A figure made directly by FiguresList is expected to have Id -1, as no number is given to
    // it.
    selection.Assign({loose.tiles[2]});
    OneFigure* single = figures->Add();
    EXPECT_EQ(single->Id, -1);
    EXPECT_EQ(single->Tiles, Selection::TileList{loose.tiles[2]});
    EXPECT_EQ(loose.tiles[2]->Figure, single);

    selection.Assign({loose.tiles[1], loose.tiles[0]});
    OneFigure* pair = figures->Add();
    EXPECT_EQ(pair->Tiles, (Selection::TileList{loose.tiles[1], loose.tiles[0]}));
    EXPECT_EQ(selection.Count(), 2); // the source keeps its tiles

    // Removing the figure clears the Figure links of tiles 0 and 1, while tile 2 keeps its own
    // figure.
    figures->Remove(pair);
    EXPECT_EQ(figures->Count(), 1);
    EXPECT_EQ(loose.tiles[0]->Figure, nullptr);
    EXPECT_EQ(loose.tiles[1]->Figure, nullptr);
    figures->Remove(pair); // no longer in the list: nothing happens
    EXPECT_EQ(figures->Count(), 1);
    // The selection still holds two tiles, so the next figure again gets both of them.
    EXPECT_EQ(figures->Add()->Tiles.size(), 2u);

    // Destroying the list must clear every member's link, including those of the figure just
    // added.
    figures.reset();
    for (const TMyBitBtn* tile : loose.tiles)
        EXPECT_EQ(tile->Figure, nullptr);
}

TEST(PictoNumbering, HandsOutTheSmallestFreeNumberOrTheNextAboveTheWantedOne) {
    PictoNumbering numbers;
    // With no wish, numbers start at 1. A released number becomes the smallest free one and is
    // handed out again.
    EXPECT_EQ(numbers.Take(-1), 1);
    EXPECT_EQ(numbers.Take(-1), 2);
    EXPECT_EQ(numbers.Take(-1), 3);
    numbers.Release(2);
    EXPECT_EQ(numbers.Take(-1), 2);

    // Trace with 1..3 taken: 5 is free and given; 5 again gives 6; 9 is free; kLastNumber is free;
    // kLastNumber again wraps past the top to 0; and -7, which wishes for nothing, gets the
    // smallest free number, 4.
    struct Case {
        int wanted;
        int given;
    };
    // 5 is taken first; a wanted number that is used gives the next free one above it, and
    // past the last number the search goes on from 0.
    for (const Case& c : {Case{5, 5}, Case{5, 6}, Case{9, 9},
                          Case{PictoNumbering::kLastNumber, PictoNumbering::kLastNumber},
                          Case{PictoNumbering::kLastNumber, 0}, Case{-7, 4}})
        EXPECT_EQ(numbers.Take(c.wanted), c.given) << c.wanted;
}

TEST(PictoNumbering, RunsOutWithAnError) {
    PictoNumbering numbers;
    for (int number = 1; number <= PictoNumbering::kLastNumber; ++number)
        ASSERT_EQ(numbers.Take(number), number);
    // A failed Take must leave the set of used ids unchanged.
    const size_t used = numbers.UsedIds().size();
    EXPECT_THROW(numbers.Take(-1), PictogramIdError);
    EXPECT_EQ(numbers.UsedIds().size(), used);
}

TEST(PictoPairList, ActionsFollowTheSelection) {
    LooseTiles loose(5);
    Selection selection;
    PictoPairList pairs(selection);
    // The tuple reads create, disband, change.
    const auto can = [&pairs] {
        return std::tuple(pairs.CanCreate(), pairs.CanDisband(), pairs.CanChange());
    };
    EXPECT_EQ(can(), std::tuple(false, false, false));
    EXPECT_EQ(pairs.Create(), nullptr);

    // Three free, undocked tiles allow only creating.
    selection.Assign({loose.tiles[0], loose.tiles[1], loose.tiles[2]});
    EXPECT_EQ(can(), std::tuple(true, false, false));
    PictoPair* first = pairs.Create();
    ASSERT_NE(first, nullptr);
    // The first pair gets number 1, and its figure carries the same id.
    EXPECT_EQ(first->Id, 1);
    EXPECT_EQ(first->Figure->Id, 1);
    EXPECT_EQ(pairs.Find(1), first);
    // After Recompute the selection is exactly the new figure, so only disbanding is offered.
    selection.Recompute();
    EXPECT_EQ(can(), std::tuple(false, true, false));

    // A whole figure plus one free tile offers only changing.
    selection.Add(loose.tiles[3]);
    EXPECT_EQ(can(), std::tuple(false, false, true));
    // A figure tile together with a free one, and a docked tile together with a free one, both
    // offer nothing.
    selection.Assign({loose.tiles[0], loose.tiles[4]});
    EXPECT_EQ(can(), std::tuple(false, false, false));
    loose.tiles[4]->Docked = true;
    selection.Assign({loose.tiles[3], loose.tiles[4]});
    EXPECT_EQ(can(), std::tuple(false, false, false));

    // Rebuilt figures keep their numbers; a new one takes the smallest free number.
    EXPECT_TRUE(pairs.CreateWithId(7, {loose.tiles[3]}));
    // CreateWithId also replaces the selection with the tiles it was given.
    EXPECT_EQ(selection.Tiles, Selection::TileList{loose.tiles[3]});
    EXPECT_EQ(loose.tiles[3]->Figure->Id, 7);
    loose.tiles[4]->Docked = false;
    selection.Assign({loose.tiles[4]});
    // Numbers 1 and 7 are in use, so the next pair gets 2.
    EXPECT_EQ(pairs.Create()->Id, 2);

    // Removing number 1 frees its tiles and the number itself. A second removal of the same number
    // is ignored, and 1 is then handed out again.
    pairs.Remove(1);
    EXPECT_EQ(pairs.Find(1), nullptr);
    EXPECT_EQ(loose.tiles[0]->Figure, nullptr);
    EXPECT_EQ(pairs.Count(), 2);
    pairs.Remove(1);
    EXPECT_EQ(pairs.Count(), 2);
    selection.Assign({loose.tiles[0]});
    EXPECT_EQ(pairs.Create()->Id, 1);
}

// The desk's messages as its window hands them over: selecting and deselecting a figure, and a
// click on the board's frame; a click on a net line and messages of others change nothing.
TEST_F(BoardTest, TheDeskAnswersItsOwnMessagesThroughOneEntry) {
    Build();
    desk->PictoPairs->CreateWithId(4, {Tile(0, 0), Tile(1, 0)});
    desk->TileSelection->Clear();
    // Pair 4 holds tiles (0, 0) and (1, 0). Selecting figure 9, which does not exist, selects
    // nothing and answers null. A net-line click keeps both tiles selected, and a frame click
    // clears them.
    const struct {
        int message;
        qint64 wParam;
        qint64 lParam;
        bool selectedBefore;
        int selectedAfter;
        bool answersWithThePair;
    } cases[] = {
        {WM_SELECT_FIGURE, 0, 4, false, 2, true},
        {WM_SELECT_FIGURE, 0, 9, false, 0, false},
        {WM_DESELECT_FIGURE, 0, 4, true, 0, true},
        {WM_DESELECT_FIGURE, 0, 0, true, 0, false},
        {WM_NET_LINE_CLICK, TMyBevel::BoardFrame, 0, true, 0, false},
        {WM_NET_LINE_CLICK, TMyBevel::NetLine, 0, true, 2, false},
        {WM_PROGRESS, 0, 4, true, 2, false},
    };
    for (const auto& c : cases) {
        desk->TileSelection->Clear();
        // Each case starts from an empty selection, or with pair 4 selected when selectedBefore is
        // set.
        if (c.selectedBefore)
            desk->SelectFigure(4);
        PictoPair* answer = desk->HandleMessage(c.message, c.wParam, c.lParam);
        EXPECT_EQ(desk->TileSelection->Count(), c.selectedAfter) << c.message << ' ' << c.lParam;
        // Only the select and deselect messages that name the existing figure answer with the pair
        // itself.
        EXPECT_EQ(answer, c.answersWithThePair ? desk->PictoPairs->Find(4) : nullptr)
            << c.message << ' ' << c.lParam;
    }
}

// The board's half of the figure messages: selecting and deselecting a figure's tiles.
#include "desk/game_desk.h"
#include "desk/one_figure.h"
#include "desk/picto_pair_list.h"
#include "desk/selection.h"
#include "desk/t_my_bit_btn.h"
#include "net/t_my_bevel.h"
#include "platform/window_message.h"

// Without tiles or without any figure there is nothing to select and no pair is returned; an
// unknown number likewise returns none and leaves the selection as it was.
PictoPair* GameDesk::SelectFigure(int number) {
    if (!HasTiles() || PictoPairs->Count() == 0)
        return nullptr;
    PictoPair* pair = PictoPairs->Find(number);
    if (pair == nullptr)
        return nullptr;
    const Selection::TileList& members = pair->Figure->Tiles;
    // With a selection already in place the figure's tiles are appended, skipping those already in
    // it; with none, the selection becomes exactly the figure's tiles.
    if (TileSelection->Count() > 0) {
        // A tile selected twice would move twice as far; senders deselect first, so this only
        // guards against a figure selected again.
        Selection::TileList added;
        for (TMyBitBtn* tile : members)
            if (!TileSelection->Contains(tile))
                added.push_back(tile);
        TileSelection->AddList(&added);
    } else {
        TileSelection->Assign(members);
    }
    // Every selected tile is marked, including those that were selected before this figure joined
    // them.
    TileSelection->MarkAll(true);
    TileSelection->Recompute();
    return pair;
}

PictoPair* GameDesk::DeselectFigure(int number) {
    if (!HasTiles())
        return nullptr;
    PictoPair* pair = PictoPairs->Count() > 0 ? PictoPairs->Find(number) : nullptr;
    if (pair != nullptr) {
        // For example, a selection of 5 tiles and a figure of 3 leaves 2 selected tiles, while a
        // figure of 3 and a selection of 3 (or fewer) clears the selection wholesale.
        if (pair->Figure->Count() < TileSelection->Count())
            TileSelection->RemoveList(&pair->Figure->Tiles);
        else
            TileSelection->Clear();
        TileSelection->Recompute();
        return pair;
    }
    // Number 0 or a number no figure has clears the selection, and only recomputes when something
    // was selected.
    if (TileSelection->Count() > 0) {
        TileSelection->Clear();
        TileSelection->Recompute();
    }
    return nullptr;
}

PictoPair* GameDesk::HandleMessage(int message, qint64 wParam, qint64 lParam) {
    switch (message) {
    case WM_SELECT_FIGURE:
        return SelectFigure(static_cast<int>(lParam));
    case WM_DESELECT_FIGURE:
        return DeselectFigure(static_cast<int>(lParam));
    case WM_NET_LINE_CLICK:
        // Only a click on the board frame's bevel clears the selection; a click on any other bevel
        // returns none and changes nothing.
        return wParam == TMyBevel::BoardFrame ? DeselectFigure(0) : nullptr;
    default:
        return nullptr;
    }
}

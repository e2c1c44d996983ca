/*
 * Keeps a selection's ordered tile list and derives its flags from it. Assign, Remove, AddList,
 * RemoveList and a non-quiet Add each end in Recompute, which sets AllFree, UniformDock,
 * WholeFigure and ExceedsFigure from each tile's cell, dock state, stuck state and figure. Marking
 * is kept apart from membership: Add and AddList append without marking, while Clear and
 * RemoveList unmark the tiles they drop.
 */
#include "desk/selection.h"

#include "desk/game_desk.h"
#include "desk/one_figure.h"
#include "desk/t_my_bit_btn.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

void Selection::MarkAll(bool bringToFront) {
    for (TMyBitBtn* tile : Tiles) {
        GameDesk::SetSelectedMark(tile, true);
        if (bringToFront)
            tile->raise();
    }
}

void Selection::UnmarkAll() {
    for (TMyBitBtn* tile : Tiles)
        GameDesk::SetSelectedMark(tile, false);
}

void Selection::Assign(const TileList& tiles) {
    // Clear unmarks the old tiles before they are replaced, so no tile left out of the new list
    // keeps its mark; the new tiles are not marked here.
    Clear();
    Tiles = tiles;
    Recompute();
}

void Selection::Clear() {
    UnmarkAll();
    Tiles.clear();
}

bool Selection::HoldsCell(const TGameCell* cell, const TileList& tiles) {
    return cell != nullptr && std::any_of(tiles.begin(), tiles.end(),
                                          [cell](TMyBitBtn* tile) { return tile->Cell == cell; });
}

void Selection::BringAllToFront() {
    for (TMyBitBtn* tile : Tiles)
        tile->raise();
}

void Selection::Add(TMyBitBtn* tile, bool quiet) {
    Tiles.push_back(tile);
    // A quiet add leaves the flags stale, so a caller adding several tiles quietly must call
    // Recompute after the last one.
    if (!quiet) {
        tile->raise();
        Recompute();
    }
}

void Selection::Remove(TMyBitBtn* tile) {
    const auto found = std::find(Tiles.begin(), Tiles.end(), tile);
    if (found != Tiles.end())
        Tiles.erase(found);
    Recompute();
}

void Selection::AddList(const TileList* tiles) {
    if (tiles != nullptr)
        Tiles.insert(Tiles.end(), tiles->begin(), tiles->end());
    Recompute();
}

void Selection::RemoveList(const TileList* tiles) {
    if (tiles == nullptr)
        return;
    for (TMyBitBtn* tile : *tiles) {
        const auto found = std::find(Tiles.begin(), Tiles.end(), tile);
        if (found == Tiles.end())
            continue;
        GameDesk::SetSelectedMark(tile, false);
        Tiles.erase(found);
    }
    Recompute();
}

bool Selection::Contains(const TMyBitBtn* tile) const {
    return std::find(Tiles.begin(), Tiles.end(), tile) != Tiles.end();
}

void Selection::Recompute() {
    AllFree = false;
    ExceedsFigure = false;
    UniformDock = false;
    WholeFigure = nullptr;
    // An empty selection leaves every flag false and WholeFigure null.
    if (Tiles.empty())
        return;

    const TMyBitBtn* first = Tiles.front();
    AllFree = true;
    UniformDock = true;
    bool oneFigure = first->Figure != nullptr;
    // Selected members per figure; a figure is complete when all its members are selected.
    // A tile selected twice counts once.
    std::unordered_map<const OneFigure*, int> selectedMembers;
    std::unordered_set<const TMyBitBtn*> seen;
    for (const TMyBitBtn* tile : Tiles) {
        if (tile->Cell == nullptr || tile->Docked || tile->Figure != nullptr || tile->Stuck)
            AllFree = false;
        if (tile->Docked != first->Docked)
            UniformDock = false;
        if (tile->Figure != first->Figure)
            oneFigure = false;
        if (tile->Figure != nullptr && seen.insert(tile).second)
            ++selectedMembers[tile->Figure];
    }
    // WholeFigure is set only when every tile has the first tile's figure and the counts match: a
    // figure of 4 with exactly its 4 tiles selected becomes WholeFigure.
    if (oneFigure && first->Figure->Count() == Count())
        WholeFigure = first->Figure;

    int complete = 0;
    int completeSize = 0;
    for (const auto& [figure, selected] : selectedMembers) {
        if (selected >= figure->Count()) {
            ++complete;
            completeSize = figure->Count();
        }
    }
    // Example: figures of 3 and 4, both fully selected, give complete 2 and so true; one full
    // figure of 3 plus a free tile gives Count 4 > 3, also true; exactly that figure's 3 tiles
    // give false.
    ExceedsFigure = complete >= 2 || (complete == 1 && Count() > completeSize);
}

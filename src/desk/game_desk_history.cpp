// The arrangement as the undo history keeps it: taken after every move, restored by undoing and
// redoing through the placing code of the saved-game loader.
#include "desk/dock_zone.h"
#include "desk/game_desk.h"
#include "desk/one_figure.h"
#include "desk/picto_pair_list.h"
#include "desk/selection.h"
#include "desk/t_my_bit_btn.h"
#include "desk/tile_arrangement.h"
#include "platform/window_message.h"

#include <algorithm>

namespace {

// The tile's index in the board's Tiles: column x Rows + row of its home cell.
int tileIndex(const TMyBitBtn* tile, int rows) {
    return tile->HomeCell->Column * rows + tile->HomeCell->Row;
}

bool holds(const std::vector<TileArrangement::Figure>& figures,
           const TileArrangement::Figure& figure) {
    return std::find(figures.begin(), figures.end(), figure) != figures.end();
}

} // namespace

TileArrangement GameDesk::TakeArrangement() const {
    TileArrangement arrangement;
    arrangement.places.reserve(Tiles.size());
    for (const TMyBitBtn* tile : Tiles) {
        TileArrangement::Place place;
        if (tile->Cell != nullptr) {
            place.docked = tile->Docked;
            place.column = static_cast<qint16>(tile->Cell->Column);
            place.row = static_cast<qint16>(tile->Cell->Row);
        }
        arrangement.places.push_back(place);
    }
    if (PictoPairs != nullptr) {
        for (const auto& pair : PictoPairs->Pairs) {
            TileArrangement::Figure figure;
            figure.number = pair->Id;
            for (const TMyBitBtn* tile : pair->Figure->Tiles)
                figure.tiles.push_back(tileIndex(tile, Rows));
            arrangement.figures.push_back(std::move(figure));
        }
        std::sort(arrangement.figures.begin(), arrangement.figures.end(),
                  [](const auto& a, const auto& b) { return a.number < b.number; });
    }
    if (Dock != nullptr) {
        arrangement.dockOffset = QPoint(Dock->ZoneLeft, Dock->ZoneTop) - BoardRect.topLeft();
        arrangement.dockGrid = QSize(Dock->Columns, Dock->Rows);
        arrangement.dockFull = Dock->Full;
    }
    return arrangement;
}

void GameDesk::RestoreArrangement(const TileArrangement& arrangement) {
    const int count = static_cast<int>(Tiles.size());
    if (count == 0 || BoardPanel.isNull() || Dock == nullptr ||
        arrangement.places.size() != Tiles.size())
        return;
    LetGoOfHeldTile();
    if (PreviewTile != nullptr && (PreviewTile->Previewing || PreviewTile->isVisible()))
        EndPreview();
    // The window takes the highlight off the pictograms of a selected figure too.
    SendToWindow(WM_DESELECT_FIGURE, 0, 0);
    if (TileSelection->Count() > 0) {
        TileSelection->Clear();
        TileSelection->Recompute();
    }

    // Figures that the arrangement has as they are stay with their pictograms; the others go,
    // and those it has besides are made again with their numbers.
    PlacementPlan plan;
    const std::vector<TileArrangement::Figure> figures = TakeArrangement().figures;
    for (const auto& figure : figures)
        if (!holds(arrangement.figures, figure))
            PictoPairs->Remove(figure.number);
    for (const auto& figure : arrangement.figures) {
        if (holds(figures, figure))
            continue;
        Selection::TileList tiles;
        for (int index : figure.tiles)
            if (index >= 0 && index < count)
                tiles.push_back(Tiles[static_cast<size_t>(index)]);
        plan.figures.emplace_back(figure.number, std::move(tiles));
    }

    // Every tile leaves its cell, as no tile of a board just built is docked; the loader's
    // placing then puts each into its cell.
    for (TMyBitBtn* tile : Tiles) {
        tile->Docked = false;
        tile->AssignCell(nullptr);
    }
    Dock->SetFull(false);
    const bool sameDock =
        arrangement.dockGrid == QSize(Dock->Columns, Dock->Rows) &&
        arrangement.dockOffset == QPoint(Dock->ZoneLeft, Dock->ZoneTop) - BoardRect.topLeft();
    for (int i = 0; i < count; ++i) {
        const TileArrangement::Place& place = arrangement.places[static_cast<size_t>(i)];
        TMyBitBtn* tile = Tiles[static_cast<size_t>(i)];
        if (place.column < 0)
            continue; // in no cell: the loader's settling gives it one
        if (!place.docked) {
            if (CellAt(place.column, place.row) != nullptr)
                plan.board.push_back({tile, place.column, place.row});
        } else if (sameDock) {
            plan.dock.push_back({tile, place.column, place.row});
        } else {
            // The place belongs to the dock of another window size: the tile is parked again
            // from where that place lies relative to the board.
            tile->move(BoardRect.topLeft() + arrangement.dockOffset +
                       QPoint(place.column * CellWidth, place.row * CellHeight));
            plan.dock.push_back({tile, -1, -1});
        }
    }
    PlaceTiles(plan);
    if (sameDock)
        Dock->SetFull(arrangement.dockFull);
}

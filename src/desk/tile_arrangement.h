#pragma once

#include "desk/selection.h"

#include <QPoint>
#include <QSize>
#include <QtGlobal>
#include <vector>

class TMyBitBtn;

// Where every tile of a board lies and which figures the tiles form: what a saved game keeps,
// held in memory. GameDesk::TakeArrangement makes one and GameDesk::RestoreArrangement puts the
// board back into one; the undo history keeps one before and one after every move.
struct TileArrangement {
    // A tile's cell: a board cell or a dock cell by its column and row, or none (column -1).
    // Six bytes: a dock has fewer than 32,768 columns and rows even of one-pixel cells on an
    // 8K screen.
    struct Place {
        qint16 column = -1;
        qint16 row = -1;
        bool docked = false;
        bool operator==(const Place&) const = default;
    };
    // A figure: its number and its tiles (by their index in GameDesk::Tiles) in its own order.
    struct Figure {
        int number = 0;
        std::vector<int> tiles;
        bool operator==(const Figure&) const = default;
    };

    // By the tile's index in GameDesk::Tiles.
    std::vector<Place> places;
    // In ascending order of their numbers.
    std::vector<Figure> figures;
    // The dock grid the dock places belong to: its top-left corner relative to the board's, its
    // columns and rows, and whether it was full.
    QPoint dockOffset;
    QSize dockGrid;
    bool dockFull = false;

    bool operator==(const TileArrangement&) const = default;
};

// How a saved game (or an arrangement to restore) puts tiles into cells, line by line in its
// order: a later line for a cell detaches the tile an earlier one put there.
struct PlacementPlan {
    struct Line {
        TMyBitBtn* tile = nullptr;
        int column = 0;
        int row = 0;
    };
    // Board cells that exist.
    std::vector<Line> board;
    // Dock cells; a place this dock does not have, or has by the board, parks the tile again.
    std::vector<Line> dock;
    // In ascending order of their numbers, each with its tiles in order.
    std::vector<std::pair<int, Selection::TileList>> figures;
};

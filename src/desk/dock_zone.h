#pragma once

#include "desk/game_desk.h"

#include <QHash>
#include <vector>

class TMyBevel;

// The parking grid around the board: cells of the tile size covering the board panel, centred
// like the board. Cells over the board or next to it are blocked; the ring around them holds
// parked tiles, one per cell. The frame outlines the grid while it has room.
class DockZone : public GameDesk {
public:
    // At most this many cells each way, centred like the board: tiles of 15 pixels fill a 4K
    // screen with 256, and tiles of a pixel would make millions of cells (half a gigabyte on a
    // 4K screen) for a board of at most 1,024 tiles.
    static constexpr int kMaxCellsEachWay = 256;

    DockZone(int columns, int rows, TMyBevel* frame);

    // Sizes, places and empties the grid for cells of w x h around the board rectangle.
    void LayoutDock(int w, int h, const QRect& board);
    // The board tiles' home cells, sorted into bins one dock cell and a pixel wide and high, so
    // that a dock cell looks only at the nine bins it can reach: the largest dock round the
    // largest board (tiny tiles) is not 67 million comparisons at every layout.
    class BoardHomes {
    public:
        BoardHomes(const DockZone& dock, const std::vector<TMyBitBtn*>& boardTiles);
        // The cell lies within one dock cell of a home cell: it never holds a tile.
        bool Near(const TGameCell& cell) const;

    private:
        static quint64 key(int column, int row);
        int reachX_;
        int reachY_;
        QHash<quint64, std::vector<const TGameCell*>> bins_;
    };

    // Recomputes every Taken: occupied, or within one cell of a board tile's home cell.
    void MarkBlockedCells(const std::vector<TMyBitBtn*>& boardTiles);
    bool HasFreeCell() const;
    // Full hides the frame; not full shows it.
    void SetFull(bool full);
    // Puts the tile into the available cell nearest to it. On failure the tile goes back to
    // its cell.
    bool ParkTile(TMyBitBtn* tile);
    // Frees the tile's cell; a docked tile stops being docked. The tile keeps its Cell for the
    // caller to change.
    void UnparkTile(TMyBitBtn* tile);
    // A board tile dropped over the dock.
    void DropInDock(TMyBitBtn* tile);
    // A docked tile dropped somewhere else in the dock.
    void MoveInDock(TMyBitBtn* tile);

    int ZoneWidth = 0;
    int ZoneHeight = 0;
    int ZoneLeft = 0;
    int ZoneTop = 0;
    QPointer<TMyBevel> FrameControl;
    bool Full = false;
};

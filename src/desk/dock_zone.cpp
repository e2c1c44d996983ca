/*
 * Lays out the parking grid around the board and moves tiles into, out of and within it.
 * LayoutDock sizes the grid from the board panel and the board rectangle and rebuilds its cells.
 * MarkBlockedCells then sets each cell's Taken, using BoardHomes to find cells close to a board
 * tile's home. Parking, unparking, dropping and moving keep the cells' Taken and Occupant, the
 * tiles' Cell and Docked, and the Full flag in step; Full also hides the frame.
 */
#include "desk/dock_zone.h"

#include "desk/t_my_bit_btn.h"
#include "net/t_my_bevel.h"

#include <algorithm>
#include <cstdlib>

// The frame's parent serves as the panel; starting not full makes the frame visible.
DockZone::DockZone(int columns, int rows, TMyBevel* frame)
    : GameDesk(columns, rows, frame != nullptr ? frame->parentWidget() : nullptr),
      FrameControl(frame) {
    SetFull(false);
}

void DockZone::LayoutDock(int w, int h, const QRect& board) {
    // Without a frame or panel the sizes are 0, and the grid is centred on the origin.
    const QWidget* panel = FrameControl != nullptr ? FrameControl->parentWidget() : nullptr;
    const int panelWidth = panel != nullptr ? panel->width() : 0;
    const int panelHeight = panel != nullptr ? panel->height() : 0;
    CellWidth = w;
    CellHeight = h;
    // The board's thresholds, for exchanges inside the dock.
    QuarterCell = QPoint(w / 4, h / 4);
    ThirdCell = QPoint(w / 3, h / 3);
    // Past the limit the grid keeps the parity of its count, and so its alignment with the board.
    const auto bounded = [](int cells) {
        // 300 cells become 256 and 301 become 255: the excess's parity is kept, so an odd count
        // stays odd.
        return cells <= kMaxCellsEachWay ? cells
                                         : kMaxCellsEachWay - (cells - kMaxCellsEachWay) % 2;
    };
    if (w <= 0 || h <= 0) {
        Columns = Rows = 0;
    } else {
        // For example, a panel 1000 wide, a board 400 wide and cells 40 wide give 600 / 40 + 400 /
        // 40 = 15 + 10 = 25 columns.
        Columns = bounded(std::abs(panelWidth - board.width()) / w + board.width() / w);
        Rows = bounded(std::abs(panelHeight - board.height()) / h + board.height() / h);
    }
    ZoneWidth = Columns * w;
    ZoneHeight = Rows * h;
    // The grid is centred in the panel; a grid wider than the panel gets a negative left.
    ZoneLeft = (panelWidth - ZoneWidth) / 2;
    ZoneTop = (panelHeight - ZoneHeight) / 2;
    if (FrameControl != nullptr)
        FrameControl->setGeometry(ZoneLeft, ZoneTop, ZoneWidth, ZoneHeight);
    // The inherited BoardRect here is the dock's own rectangle, which BestOverlapCell and the
    // thresholds work within.
    BoardRect = QRect(ZoneLeft, ZoneTop, ZoneWidth, ZoneHeight);
    // Every cell is replaced, so each one's position and size are set afresh below.
    CreateCells();
    for (const auto& cell : Cells) {
        cell->Left = cell->Column * w + ZoneLeft;
        cell->Top = cell->Row * h + ZoneTop;
        cell->Width = w;
        cell->Height = h;
    }
}

namespace {

// Rounds toward negative infinity, so cells left of or above the origin fall into negative bins:
// floorDiv(-1, 5) is -1, while plain division gives 0.
int floorDiv(int value, int divisor) {
    return value / divisor - (value % divisor < 0 ? 1 : 0);
}

} // namespace

// The reach is one dock cell, clamped at 0 so that bins are at least one pixel wide; tiles without
// a home cell are skipped.
DockZone::BoardHomes::BoardHomes(const DockZone& dock, const std::vector<TMyBitBtn*>& boardTiles)
    : reachX_(std::max(dock.CellWidth, 0)), reachY_(std::max(dock.CellHeight, 0)) {
    for (const TMyBitBtn* tile : boardTiles)
        if (const TGameCell* home = tile->HomeCell)
            bins_[key(floorDiv(home->Left, reachX_ + 1), floorDiv(home->Top, reachY_ + 1))]
                .push_back(home);
}

// The column fills the upper 32 bits and the row the lower ones; negative values enter as their
// unsigned 32-bit forms, so each pair gets a distinct key.
quint64 DockZone::BoardHomes::key(int column, int row) {
    return (quint64(quint32(column)) << 32) | quint32(row);
}

bool DockZone::BoardHomes::Near(const TGameCell& cell) const {
    // A home within reach lies in a bin from (left - reach) to (left + reach): a span of
    // 2 reach + 1 pixels crosses at most three bins of reach + 1.
    for (int column = floorDiv(cell.Left - reachX_, reachX_ + 1);
         column <= floorDiv(cell.Left + reachX_, reachX_ + 1); ++column)
        for (int row = floorDiv(cell.Top - reachY_, reachY_ + 1);
             row <= floorDiv(cell.Top + reachY_, reachY_ + 1); ++row) {
            const auto bin = bins_.constFind(key(column, row));
            if (bin == bins_.cend())
                continue;
            // The comparison includes the reach itself, so a home exactly one cell away still
            // blocks the cell.
            for (const TGameCell* home : *bin)
                if (std::abs(cell.Left - home->Left) <= reachX_ &&
                    std::abs(cell.Top - home->Top) <= reachY_)
                    return true;
        }
    return false;
}

// Taken is rebuilt from scratch, so an earlier marking leaves no trace.
void DockZone::MarkBlockedCells(const std::vector<TMyBitBtn*>& boardTiles) {
    const BoardHomes homes(*this, boardTiles);
    for (const auto& cell : Cells)
        cell->Taken = cell->Occupant != nullptr || homes.Near(*cell);
}

bool DockZone::HasFreeCell() const {
    for (const auto& cell : Cells)
        if (!cell->Taken)
            return true;
    return false;
}

void DockZone::SetFull(bool full) {
    Full = full;
    if (FrameControl != nullptr)
        FrameControl->setVisible(!full);
}

// A full dock parks nothing and only sends the tile back; the search skips the tile's own cell.
bool DockZone::ParkTile(TMyBitBtn* tile) {
    if (!Full) {
        if (TGameCell* cell = NearestFreeCell(tile->x(), tile->y(), tile)) {
            cell->Taken = true;
            if (tile->Cell != nullptr) {
                tile->Cell->Taken = false;
                // The old cell is cleared only when it still holds this tile.
                if (tile->Cell->Occupant == tile)
                    tile->Cell->SetTile(nullptr);
            }
            tile->Docked = true;
            SetSelectedMark(tile, false);
            cell->SetTile(tile);
            tile->Cell = cell;
            tile->MoveToCell();
            return true;
        }
        // A free cell can lie beyond NearestFreeCell's reach; then the dock is not marked full.
        if (!HasFreeCell())
            SetFull(true);
    }
    tile->MoveToCell();
    return false;
}

void DockZone::UnparkTile(TMyBitBtn* tile) {
    if (TGameCell* cell = tile->Cell) {
        cell->Taken = false;
        if (cell->Occupant == tile)
            cell->SetTile(nullptr);
    }
    // A docked tile leaving frees a cell, so the dock can no longer be full.
    if (tile->Docked) {
        tile->Docked = false;
        SetFull(false);
    }
}

// With no overlapped cell, or an empty one, the tile is parked in the free cell nearest to it.
void DockZone::DropInDock(TMyBitBtn* tile) {
    TGameCell* cell = BestOverlapCell(tile->x(), tile->y());
    TMyBitBtn* occupant = cell != nullptr ? cell->Occupant : nullptr;
    if (occupant == nullptr) {
        ParkTile(tile);
        return;
    }
    // The occupant is undocked before the swap. When the swap is refused because the tile stayed
    // within a quarter cell of its own cell, the occupant is docked again.
    occupant->Docked = false;
    if (SwapTiles(occupant, tile))
        tile->Docked = true;
    else
        occupant->Docked = true;
}

void DockZone::MoveInDock(TMyBitBtn* tile) {
    TGameCell* cell = BestOverlapCell(tile->x(), tile->y());
    if (cell == nullptr) {
        tile->MoveToCell();
        return;
    }
    if (cell->Occupant != nullptr) {
        SwapTiles(cell->Occupant, tile);
        return;
    }
    // UnparkTile keeps the tile's Cell but clears that cell's Taken and Occupant, which must be
    // restored if parking fails.
    TGameCell* old = tile->Cell;
    UnparkTile(tile);
    if (!ParkTile(tile) && old != nullptr) {
        // No other cell was free: the tile stays parked where it was.
        old->Taken = true;
        old->SetTile(tile);
        tile->Docked = true;
    }
}

#include "desk/dock_zone.h"

#include "desk/t_my_bit_btn.h"
#include "net/t_my_bevel.h"

#include <algorithm>
#include <cstdlib>

DockZone::DockZone(int columns, int rows, TMyBevel* frame)
    : GameDesk(columns, rows, frame != nullptr ? frame->parentWidget() : nullptr),
      FrameControl(frame) {
    SetFull(false);
}

void DockZone::LayoutDock(int w, int h, const QRect& board) {
    const QWidget* panel = FrameControl != nullptr ? FrameControl->parentWidget() : nullptr;
    const int panelWidth = panel != nullptr ? panel->width() : 0;
    const int panelHeight = panel != nullptr ? panel->height() : 0;
    CellWidth = w;
    CellHeight = h;
    // The board's thresholds, for exchanges inside the dock.
    QuarterCell = QPoint(w / 4, h / 4);
    ThirdCell = QPoint(w / 3, h / 3);
    if (w <= 0 || h <= 0) {
        Columns = Rows = 0;
    } else {
        Columns = std::abs(panelWidth - board.width()) / w + board.width() / w;
        Rows = std::abs(panelHeight - board.height()) / h + board.height() / h;
    }
    ZoneWidth = Columns * w;
    ZoneHeight = Rows * h;
    ZoneLeft = (panelWidth - ZoneWidth) / 2;
    ZoneTop = (panelHeight - ZoneHeight) / 2;
    if (FrameControl != nullptr)
        FrameControl->setGeometry(ZoneLeft, ZoneTop, ZoneWidth, ZoneHeight);
    BoardRect = QRect(ZoneLeft, ZoneTop, ZoneWidth, ZoneHeight);
    CreateCells();
    for (const auto& cell : Cells) {
        cell->Left = cell->Column * w + ZoneLeft;
        cell->Top = cell->Row * h + ZoneTop;
        cell->Width = w;
        cell->Height = h;
    }
}

void DockZone::MarkBlockedCells(const std::vector<TMyBitBtn*>& boardTiles) {
    for (const auto& cell : Cells)
        cell->Taken = cell->Occupant != nullptr || LiesByBoard(*cell, boardTiles);
}

bool DockZone::LiesByBoard(const TGameCell& cell, const std::vector<TMyBitBtn*>& boardTiles) const {
    return std::any_of(boardTiles.begin(), boardTiles.end(), [&](const TMyBitBtn* tile) {
        const TGameCell* home = tile->HomeCell;
        return home != nullptr && std::abs(cell.Left - home->Left) <= CellWidth &&
               std::abs(cell.Top - home->Top) <= CellHeight;
    });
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

bool DockZone::ParkTile(TMyBitBtn* tile) {
    if (!Full) {
        if (TGameCell* cell = NearestFreeCell(tile->x(), tile->y(), tile)) {
            cell->Taken = true;
            if (tile->Cell != nullptr) {
                tile->Cell->Taken = false;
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
    if (tile->Docked) {
        tile->Docked = false;
        SetFull(false);
    }
}

void DockZone::DropInDock(TMyBitBtn* tile) {
    TGameCell* cell = BestOverlapCell(tile->x(), tile->y());
    TMyBitBtn* occupant = cell != nullptr ? cell->Occupant : nullptr;
    if (occupant == nullptr) {
        ParkTile(tile);
        return;
    }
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
    TGameCell* old = tile->Cell;
    UnparkTile(tile);
    if (!ParkTile(tile) && old != nullptr) {
        // No other cell was free: the tile stays parked where it was.
        old->Taken = true;
        old->SetTile(tile);
        tile->Docked = true;
    }
}

// Mouse gestures on tiles: pressing, dragging and dropping single tiles and groups, selection
// clicks, parking by right click, sticky dragging.
#include "desk/dock_zone.h"
#include "desk/game_desk.h"
#include "desk/one_figure.h"
#include "desk/selection.h"
#include "desk/t_my_bit_btn.h"
#include "desk/undo_history.h"
#include "platform/window_message.h"

#include <QApplication>
#include <algorithm>

namespace {

// The point of a tile that decides whether it lies on the board.
QPoint anchorPoint(const TMyBitBtn* tile, QPoint quarterCell) {
    // With a QuarterCell of (10, 10), a tile whose top left lies at (95, 20) is judged by the
    // point (105, 30).
    return tile->pos() + quarterCell;
}

} // namespace

// Only one override cursor is ever pushed onto Qt's stack: the first call pushes it and later
// calls change it, so one RestorePointer always pops it again.
void GameDesk::SetPointer(Qt::CursorShape shape) {
    if (pointerSet_) {
        QApplication::changeOverrideCursor(shape);
    } else {
        QApplication::setOverrideCursor(shape);
        pointerSet_ = true;
    }
}

void GameDesk::RestorePointer() {
    if (pointerSet_) {
        QApplication::restoreOverrideCursor();
        pointerSet_ = false;
    }
}

// The held tile is still needed by ReturnTiles, so it is returned before HeldTile is cleared;
// clearing Stuck ends a sticky pick-up as well as a drag.
void GameDesk::LetGoOfHeldTile() {
    if (HeldTile == nullptr)
        return;
    ReturnTiles(HeldTile);
    HeldTile->Stuck = false;
    HeldTile = nullptr;
    RestorePointer();
}

// An empty selection counts as not on the board.
bool GameDesk::AllAnchorsOnBoard() const {
    const auto& tiles = TileSelection->Tiles;
    return !tiles.empty() && std::all_of(tiles.begin(), tiles.end(), [this](TMyBitBtn* tile) {
        return BoardRect.contains(anchorPoint(tile, QuarterCell));
    });
}

// A group that has moved less than a third cell from the leading tile's cell is no drop at all.
bool GameDesk::CheckGroupDrop(const TMyBitBtn* leading) const {
    if (!IsDisplaced(leading, ThirdCell.x(), ThirdCell.y()))
        return false;
    // A selection holding a tile that is not free (with the leading tile on the board) or one that
    // is a whole figure must keep every tile's rectangle within the board grown by a quarter cell
    // on each side.
    const bool strict =
        (!TileSelection->AllFree && !leading->Docked) || TileSelection->WholeFigure != nullptr;
    if (strict) {
        const QRect allowed = BoardRect.adjusted(-QuarterCell.x(), -QuarterCell.y(),
                                                 QuarterCell.x(), QuarterCell.y());
        for (const TMyBitBtn* tile : TileSelection->Tiles)
            if (!allowed.contains(tile->geometry()))
                return false;
    }
    // A target cell occupied by a figure tile refuses the drop, unless in the strict case the cell
    // belongs to the moving selection, which will vacate it.
    for (const TMyBitBtn* tile : TileSelection->Tiles) {
        const TGameCell* target = NearestFreeCell(tile->x(), tile->y(), tile);
        if (target != nullptr && target->Occupant != nullptr &&
            target->Occupant->Figure != nullptr && !(strict && TileSelection->HoldsCell(target)))
            return false;
    }
    return true;
}

void GameDesk::TileDown(TMyBitBtn* tile, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    LastButton = button;
    // Only a plain left press in StickMode toggles Stuck; any other press, Shift included, clears
    // it.
    tile->Stuck = button == Qt::LeftButton && StickMode && !shift ? !tile->Stuck : false;
    if (button == Qt::LeftButton && !shift) {
        // Pressing a tile of a figure selects the whole figure.
        if (tile->Figure != nullptr) {
            const int number = tile->Figure->Id;
            // An unselected figure tile first clears an existing selection, then its own figure is
            // deselected and selected again, so SelectFigure never sees the figure's tiles already
            // in the selection.
            if (TileSelection->Count() > 0 && !tile->Selected)
                SendToWindow(WM_DESELECT_FIGURE, 0, 0);
            SendToWindow(WM_DESELECT_FIGURE, 0, number);
            SendToWindow(WM_SELECT_FIGURE, 0, number);
        }
        // After the messages the pressed tile is selected when its figure was; otherwise the
        // selection is cleared.
        if (tile->Selected)
            TileSelection->BringAllToFront();
        else
            SendToWindow(WM_DESELECT_FIGURE, 0, 0);
    }
    // Right presses also clear the selection when they hit an unselected tile; only Shift or the
    // middle button keep it.
    if (!shift && !tile->Selected && button != Qt::MiddleButton)
        SendToWindow(WM_DESELECT_FIGURE, 0, 0);
}

void GameDesk::TileMove(TMyBitBtn* tile, int dx, int dy) {
    // Only a left drag of the held tile moves anything.
    if (LastButton != Qt::LeftButton || tile != HeldTile)
        return;
    bool accepted = true;
    if (tile->Selected && TileSelection->Count() > 0) {
        const bool allIn = AllAnchorsOnBoard();
        const bool allFree = TileSelection->AllFree;
        bool decided = false;
        // Of the group checks only the one made after the last tile has moved would count,
        // so it is made once, at the end.
        const TMyBitBtn* lastChecked = nullptr;
        // Every member moves, but the verdict is taken from the members in order: with all anchors
        // on the board, the first member still within a third cell of its cell accepts the drop,
        // and otherwise only the last member is checked as a group drop; off the board, the first
        // member that is not free or belongs to a figure forbids it.
        for (TMyBitBtn* member : TileSelection->Tiles) {
            member->move(member->x() - dx, member->y() - dy);
            if (decided)
                continue;
            if (allIn) {
                if (!IsDisplaced(member, ThirdCell.x(), ThirdCell.y())) {
                    decided = true;
                    accepted = true;
                    lastChecked = nullptr;
                } else {
                    lastChecked = member;
                }
            } else if ((!allFree && !member->Docked) || member->Figure != nullptr) {
                decided = true;
                accepted = false;
            }
        }
        if (lastChecked != nullptr)
            accepted = CheckGroupDrop(lastChecked);
    } else {
        tile->move(tile->x() - dx, tile->y() - dy);
        // A single tile shows a verdict only once it lies more than a quarter cell away; before
        // that the drag is accepted.
        if (IsDisplaced(tile, QuarterCell.x(), QuarterCell.y())) {
            // The point a third cell into the tile decides between a board target and a dock
            // target.
            const bool overBoard = BoardRect.contains(tile->pos() + ThirdCell);
            const TGameCell* target = overBoard ? BestOverlapCell(tile->x(), tile->y())
                                                : Dock->BestOverlapCell(tile->x(), tile->y());
            // A target occupied by a tile of no figure is accepted, and an empty target is
            // accepted only while the dock is not Full.
            accepted =
                target != nullptr &&
                (target->Occupant != nullptr ? target->Occupant->Figure == nullptr : !Dock->Full);
        }
    }
    SetPointer(accepted ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
}

void GameDesk::ReturnSelection() {
    for (TMyBitBtn* tile : TileSelection->Tiles)
        tile->MoveToCell();
}

// A selected tile returns with its whole selection.
void GameDesk::ReturnTiles(TMyBitBtn* pressed) {
    if (pressed->Selected)
        ReturnSelection();
    else
        pressed->MoveToCell();
}

void GameDesk::TileUp(TMyBitBtn* tile, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                      QPoint local) {
    // Whatever the release changes is one move of the history.
    const UndoHistory::Move move(*history_);
    // A stuck tile keeps the drag pointer, since it goes on following the pointer after this
    // release.
    if (!tile->Stuck)
        RestorePointer();
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);

    // Shift or the middle button toggles selection instead of dropping: a figure tile toggles its
    // whole figure, unless it was dragged away, in which case it and its selection go back.
    if (shift || button == Qt::MiddleButton) {
        if (tile == HeldTile)
            HeldTile = nullptr;
        if (tile->Figure != nullptr) {
            const int number = tile->Figure->Id;
            if (!tile->Selected)
                SendToWindow(WM_SELECT_FIGURE, 0, number);
            else if (IsDisplaced(tile, 0, 0))
                ReturnTiles(tile);
            else
                SendToWindow(WM_DESELECT_FIGURE, 0, number);
            RestorePointer();
            return;
        }
        // A loose tile that was dragged returns; one still in place joins or leaves the selection,
        // with its mark set to match.
        if (IsDisplaced(tile, 0, 0)) {
            ReturnTiles(tile);
        } else if (tile->Selected) {
            TileSelection->Remove(tile);
            SetSelectedMark(tile, false);
        } else {
            TileSelection->Add(tile);
            SetSelectedMark(tile, true);
        }
        tile->update();
        return;
    }

    if (button == Qt::RightButton) {
        if (tile == HeldTile)
            HeldTile = nullptr;
        // A right release after a drag only cancels the drag.
        if (IsDisplaced(tile, 0, 0)) {
            ReturnTiles(tile);
            return;
        }
        const QPoint screen = tile->mapToGlobal(local);
        int number = -1;
        if (tile->Figure != nullptr) {
            number = tile->Figure->Id;
            if (!tile->Selected) {
                SendToWindow(WM_DESELECT_FIGURE, 0, number);
                SendToWindow(WM_SELECT_FIGURE, 0, number);
            }
        }
        // The screen point is packed with y in the high 16 bits and x in the low 16 bits: (300,
        // 200) gives 200 * 65536 + 300 = 13107500. Number stays -1 for a tile of no figure.
        if (TileSelection->Count() > 0) {
            const quint32 point = (static_cast<quint32>(screen.y()) << 16) |
                                  (static_cast<quint32>(screen.x()) & 0xFFFFu);
            PostToWindow(WM_FIGURE_MENU, point, number);
        } else if (tile->Figure == nullptr && !tile->Docked && !Dock->Full) {
            // A full dock leaves the tile where it was: nothing changed.
            if (Dock->ParkTile(tile))
                Modified = true;
        }
        return;
    }

    if (button != Qt::LeftButton)
        return;
    // A stuck tile stays held and follows the pointer until the next left click on it.
    if (StickMode && tile->Stuck)
        return;
    RestorePointer();
    // Releases of a tile that is not held, such as one pressed during another tile's sticky drag,
    // drop nothing.
    if (tile != HeldTile)
        return;
    HeldTile = nullptr;
    // A tile that was not selected moved alone (pressed with Shift, which was let go before
    // the release), and alone it is dropped.
    const int selected = tile->Selected ? TileSelection->Count() : 0;
    // A selection that is not UniformDock is never dropped; all of its tiles go back.
    if (selected > 0 && !TileSelection->UniformDock) {
        ReturnSelection();
        return;
    }
    // Modified is set before the drop is decided, so a drop that ends with every tile back in
    // place still counts as a change.
    Modified = true;
    // The drop goes to the board when either the held tile's anchor or every selected tile's
    // anchor lies on it.
    if (BoardRect.contains(anchorPoint(tile, QuarterCell)) || AllAnchorsOnBoard())
        BoardDrop(tile, selected);
    else
        DockDrop(tile, selected);
}

void GameDesk::DockDrop(TMyBitBtn* tile, int selected) {
    // A single board tile enters the dock while there is room; a docked tile moved more than a
    // quarter cell moves within the dock; anything else goes back to its cell.
    if (selected == 0) {
        if (!tile->Docked && !Dock->Full)
            Dock->DropInDock(tile);
        else if (!Dock->Full && IsDisplaced(tile, QuarterCell.x(), QuarterCell.y()))
            Dock->MoveInDock(tile);
        else
            tile->MoveToCell();
        return;
    }
    // The group is copied before the loops, so they walk the tiles as they were selected even if
    // docking changes the selection.
    const Selection::TileList group = TileSelection->Tiles;
    // Tiles that are not free or form a whole figure cannot leave the board for the dock, and a
    // full dock or a group moved less than a quarter cell sends every tile back.
    if ((!TileSelection->AllFree || TileSelection->WholeFigure != nullptr) && !tile->Docked) {
        ReturnSelection();
    } else if (!tile->Docked && !Dock->Full) {
        for (TMyBitBtn* member : group)
            Dock->DropInDock(member);
    } else if (Dock->Full || !IsDisplaced(tile, QuarterCell.x(), QuarterCell.y())) {
        ReturnSelection();
    } else {
        for (TMyBitBtn* member : group)
            Dock->MoveInDock(member);
    }
    SendToWindow(WM_DESELECT_FIGURE, 0, 0);
}

void GameDesk::BoardDrop(TMyBitBtn* tile, int selected) {
    const bool single = selected == 0;
    // A group that fails the group check goes back whole; a single tile skips that check.
    if (!single && !CheckGroupDrop(tile)) {
        ReturnSelection();
        return;
    }
    auto& group = TileSelection->Tiles;
    // Tiles are placed from the end of the list to its front; a single drop runs once with the
    // released tile.
    for (int m = single ? 1 : selected; m > 0; --m) {
        const int i = m - 1;
        int k = i - 1;
        TMyBitBtn* moving = single ? tile : group[static_cast<size_t>(i)];
        TGameCell* target = NearestFreeCell(moving->x(), moving->y(), moving);
        // A target still held by a tile of the moving group waits: the tile is swapped towards
        // the front of the list, which is handled last.
        while (!single && target != nullptr && TileSelection->HoldsCell(target) && k >= 0) {
            std::swap(group[static_cast<size_t>(i)], group[static_cast<size_t>(k)]);
            --k;
            moving = group[static_cast<size_t>(i)];
            target = NearestFreeCell(moving->x(), moving->y(), moving);
        }
        // A tile with no free cell in reach, or aiming at a figure tile's cell, goes back; a
        // single drop ends there, a group goes on with its other tiles.
        if (target == nullptr ||
            (target->Occupant != nullptr && target->Occupant->Figure != nullptr)) {
            moving->MoveToCell();
            if (single)
                break;
            continue;
        }
        TGameCell* dockCell = nullptr;
        // A docked tile leaves the dock first, and the dock cell it held is kept so an exchange
        // can fill it.
        if (moving->Docked) {
            dockCell = moving->Cell;
            Dock->UnparkTile(moving);
        }
        if (TMyBitBtn* occupant = target->Occupant) {
            // The exchange moves the occupant into the dock cell the tile came from.
            if (dockCell != nullptr) {
                dockCell->Taken = true;
                dockCell->SetTile(moving);
            }
            const bool swapped = SwapTiles(occupant, moving);
            if (dockCell != nullptr)
                (swapped ? occupant : moving)->Docked = true;
        } else if (IsDisplaced(moving, QuarterCell.x(), QuarterCell.y())) {
            // A board tile is first given no cell, while a docked tile was already unparked,
            // before taking the target cell.
            if (dockCell == nullptr)
                moving->AssignCell(nullptr);
            moving->AssignCell(target);
            moving->MoveToCell();
        } else {
            // A tile moved less than a quarter cell returns, and a docked one takes its dock cell
            // again and is Docked once more, since UnparkTile had taken it out.
            moving->MoveToCell();
            if (dockCell != nullptr) {
                dockCell->Taken = true;
                dockCell->SetTile(moving);
                moving->Docked = true;
            }
        }
    }
    // The selection is recomputed once, after every tile of the drop has its cell.
    TileSelection->Recompute();
}

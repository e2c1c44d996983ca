// The wheel preview: turning the wheel over a board cell shows the other tiles in it one by
// one on the preview tile; a left click on the preview exchanges the tile shown into the cell.
#include "desk/dock_zone.h"
#include "desk/game_desk.h"
#include "desk/one_figure.h"
#include "desk/t_my_bit_btn.h"
#include "desk/undo_history.h"
#include "platform/random.h"
#include "platform/window_message.h"

#include <QApplication>

// pointerHidden_ keeps each setOverrideCursor paired with one restoreOverrideCursor, because Qt
// stacks override cursors: hiding twice during one preview would otherwise need two restores to
// bring the pointer back.
void GameDesk::HidePointer() {
    if (!pointerHidden_) {
        QApplication::setOverrideCursor(Qt::BlankCursor);
        pointerHidden_ = true;
    }
}

void GameDesk::ShowPointer() {
    if (pointerHidden_) {
        QApplication::restoreOverrideCursor();
        pointerHidden_ = false;
    }
}

// Searches Cells in order and returns the first cell whose rectangle, shifted by offset, contains
// point; nullptr when none does.
TGameCell* GameDesk::CellUnderPoint(QPoint point, QPoint offset) const {
    for (const auto& cell : Cells)
        if (cell->Rect().translated(offset).contains(point))
            return cell.get();
    return nullptr;
}

// Over an empty cell, the preview tile is put there and becomes its own target, so the wheel can
// offer tiles for an empty cell too.
void GameDesk::WheelOverBoard(QPoint point, int delta) {
    if (!HasTiles() || PreviewTile == nullptr || !BoardRect.contains(point))
        return;
    TGameCell* cell = CellUnderPoint(point);
    if (cell == nullptr)
        return;
    TMyBitBtn* target = cell->Occupant;
    if (target == nullptr) {
        PlacePreviewInEmptyCell(cell);
        target = PreviewTile;
    }
    Preview(target, delta);
}

// Only the tile's Cell field is set; the cell's Occupant is not, so the cell still counts as
// empty.
void GameDesk::PlacePreviewInEmptyCell(TGameCell* cell) {
    PreviewTile->Cell = cell;
    PreviewTile->MoveToCell();
    PreviewTile->setVisible(true);
    PreviewTile->raise();
}

// A stuck tile does nothing, and a tile in a figure selects that figure. Any other tile starts a
// preview on the first turn; later turns step through the candidates, which are tiles in no figure
// other than the target.
void GameDesk::Preview(TMyBitBtn* target, int delta) {
    const int n = static_cast<int>(Tiles.size());
    if (target == nullptr || n == 0 || target->Stuck)
        return;
    if (target->Figure != nullptr) {
        // The wheel over a figure selects it, as a click would.
        if (!target->Selected) {
            const int number = target->Figure->Id;
            SendToWindow(WM_DESELECT_FIGURE, 0, 0);
            SendToWindow(WM_SELECT_FIGURE, 0, number);
        }
        return;
    }
    const auto candidate = [&](int k) {
        const TMyBitBtn* tile = Tiles[static_cast<size_t>(k)];
        return tile->Figure == nullptr && tile != target;
    };
    TMyBitBtn* preview = PreviewTile;
    int coveredHits = 0;
    for (;;) {
        if (!preview->Previewing) {
            // Starts at a random index and walks forward, wrapping at n, to the first candidate.
            // For example, with n = 4 and k = 3 not a candidate, k becomes 0. If n tries find
            // none, nothing is shown.
            int k = Random15::Program().Next() % (Columns * Rows);
            for (int tries = 0; !candidate(k); k = (k + 1) % n)
                if (++tries >= n)
                    return;
            preview->Tag = k;
            preview->Previewing = true;
            if (target->Cell != nullptr)
                preview->move(target->Cell->Left, target->Cell->Top);
            // The target's Tag keeps the starting index, which turning back below 0 returns to.
            target->Tag = k;
            target->setVisible(false);
            preview->PreviewCovered = target;
            HidePointer();
        } else {
            // The wheel's sign gives the direction; each step counts as a try, and n steps without
            // a candidate end the preview.
            const int step = delta > 0 ? 1 : -1;
            int k = preview->Tag;
            int tries = 0;
            do {
                k += step;
                // Turning back past the first tile goes on where this preview started.
                if (k < 0)
                    k = preview->PreviewCovered->Tag;
                if (k >= n)
                    k = 0;
                if (++tries >= n) {
                    preview->Previewing = false;
                    return;
                }
            } while (!candidate(k));
            preview->Tag = k;
        }
        TMyBitBtn* shown = Tiles[static_cast<size_t>(preview->Tag)];
        // Landing on the covered tile takes another turn of the loop; after n such hits the
        // preview ends.
        if (shown == preview->PreviewCovered) {
            if (++coveredHits < n)
                continue;
            preview->Previewing = false;
            return;
        }
        // PreviewShown records which tile CommitPreview will exchange; the preview tile only takes
        // on its size and picture.
        preview->PreviewShown = shown;
        preview->resize(shown->size());
        preview->Picture = shown->Picture;
        preview->raise();
        preview->setVisible(true);
        preview->update();
        shown->update();
        return;
    }
}

// Leaves PreviewCovered and PreviewShown set, so CommitPreview can read them after calling this.
// The covered tile is not shown again when it is the preview tile itself, as in the empty-cell
// case.
void GameDesk::EndPreview() {
    if (PreviewTile == nullptr)
        return;
    ShowPointer();
    PreviewTile->Previewing = false;
    PreviewTile->setVisible(false);
    TMyBitBtn* covered = PreviewTile->PreviewCovered;
    if (covered != nullptr && covered != PreviewTile) {
        covered->raise();
        covered->setVisible(true);
    }
}

// The Move guard is made before EndPreview, so it spans the whole exchange. If either tile has no
// cell or they are the same tile, no exchange is made.
void GameDesk::CommitPreview() {
    TMyBitBtn* preview = PreviewTile;
    TMyBitBtn* covered = preview->PreviewCovered;
    TMyBitBtn* shown = preview->PreviewShown;
    const UndoHistory::Move move(*history_);
    EndPreview();
    if (covered == nullptr || shown == nullptr || covered == shown || covered->Cell == nullptr ||
        shown->Cell == nullptr)
        return;
    shown->move(covered->Cell->Left, covered->Cell->Top);
    // Dock cells are remembered and the tiles unparked before SwapTiles. Afterwards, each tile
    // that lands in a dock cell is marked Docked and the cell Taken again. For example, if shown
    // was in dock cell D and covered on the board, covered ends up Docked in D.
    TGameCell* shownDockCell = nullptr;
    if (shown->Docked) {
        shownDockCell = shown->Cell;
        Dock->UnparkTile(shown);
    }
    TGameCell* coveredDockCell = nullptr;
    if (covered->Docked) {
        coveredDockCell = covered->Cell;
        Dock->UnparkTile(covered);
    }
    SwapTiles(covered, shown);
    if (shownDockCell != nullptr) {
        covered->Docked = true;
        shownDockCell->Taken = true;
    }
    if (coveredDockCell != nullptr) {
        shown->Docked = true;
        coveredDockCell->Taken = true;
    }
    // Standing in an empty cell, the preview tile took the shown tile's old cell in the
    // exchange: that cell is empty again.
    Dock->UnparkTile(preview);
    // The cell is emptied only if the preview tile is still its occupant.
    if (preview->Cell != nullptr && preview->Cell->Occupant == preview)
        preview->Cell->SetTile(nullptr);
    preview->Cell = nullptr;
    preview->Docked = false;
    preview->Stuck = false;
    preview->PreviewCovered = nullptr;
    preview->PreviewShown = nullptr;
    Modified = true;
}

// A left click during a preview commits it. Without Shift, a click that is not the middle button
// deselects any figure, unless the preview tile is selected.
void GameDesk::PreviewTileDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    if (button == Qt::LeftButton && PreviewTile->Previewing)
        CommitPreview();
    LastButton = button;
    if (!modifiers.testFlag(Qt::ShiftModifier) && !PreviewTile->Selected &&
        button != Qt::MiddleButton)
        SendToWindow(WM_DESELECT_FIGURE, 0, 0);
}

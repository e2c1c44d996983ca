// Laying out the board and moving the whole arrangement: Arrange, Shuffle, reset, MovePane.
#include "desk/board_input.h"
#include "desk/dock_zone.h"
#include "desk/game_desk.h"
#include "desk/picto_pair_list.h"
#include "desk/selection.h"
#include "desk/t_my_bit_btn.h"
#include "desk/undo_history.h"
#include "net/net_cells.h"
#include "net/t_my_bevel.h"
#include "platform/random.h"

#include <unordered_map>

void GameDesk::Arrange() {
    if (Tiles.empty() || BoardPanel.isNull())
        return;
    LetGoOfHeldTile();
    const QPoint oldOrigin = BoardRect.topLeft();
    BoardRect.moveTo((BoardPanel->width() - BoardRect.width()) / 2,
                     (BoardPanel->height() - BoardRect.height()) / 2);
    FrameBevels[0]->setGeometry(BoardRect);

    for (TMyBitBtn* tile : Tiles) {
        TGameCell* home = tile->HomeCell;
        home->Left = home->Column * CellWidth + BoardRect.left();
        home->Top = home->Row * CellHeight + BoardRect.top();
    }
    // Only once every cell has its new place: a tile may sit in the home cell of a later one.
    for (TMyBitBtn* tile : Tiles)
        if (tile->Cell != nullptr && !tile->Docked)
            tile->MoveToCell();

    // The dock grid is made anew below. Docked tiles let go of their old cells first, so that
    // parking one of them again can never empty a cell another took in the same pass; each is
    // measured from where it lay relative to the board, so it stays on the same side of it.
    std::unordered_map<TMyBitBtn*, QPoint> dockedAt;
    for (TMyBitBtn* tile : Tiles) {
        if (tile->Docked && tile->Cell != nullptr) {
            dockedAt.emplace(tile, tile->pos() - oldOrigin + BoardRect.topLeft());
            tile->Cell = nullptr;
        }
    }

    Net->SetScale(1.0);
    if (Net->Visible())
        Net->Fit();
    else
        Net->Build();
    Net->MoveTo(FrameBevels[0]->x(), FrameBevels[0]->y());
    Net->Show(true);
    for (const auto* lines : {&Net->VerticalLines(), &Net->HorizontalLines()})
        for (const auto& line : *lines)
            input_->Watch(line);

    FrameBevels[0]->setVisible(false);
    Dock->LayoutDock(CellWidth, CellHeight, BoardRect);
    Dock->MarkBlockedCells(Tiles);
    if (Dock->HasFreeCell())
        Dock->SetFull(false);

    if (ShuffleOnLayout)
        Shuffle();

    for (TMyBitBtn* tile : Tiles) {
        tile->raise();
        if (tile->Cell == nullptr) {
            const auto docked = dockedAt.find(tile);
            if (docked != dockedAt.end())
                tile->move(docked->second);
            tile->Docked = false;
            const bool parked =
                !Dock->Full && !tile->geometry().intersects(BoardRect) && Dock->ParkTile(tile);
            if (!parked)
                PutIntoFirstEmptyCell(tile);
        }
        tile->Framed = ShowFrames;
        tile->setVisible(!TilesHidden);
    }
    Dock->MarkBlockedCells(Tiles);
    if (TileSelection->Count() > 0) {
        TileSelection->Clear();
        TileSelection->Recompute();
    }
}

void GameDesk::Shuffle() {
    const int count = Columns * Rows;
    if (count <= 0 || static_cast<int>(Tiles.size()) != count)
        return;
    LetGoOfHeldTile();
    if (ShuffleOnLayout) {
        ShuffleOnLayout = false;
    } else {
        for (TMyBitBtn* tile : Tiles) {
            tile->setVisible(false);
            if (tile->Docked)
                Dock->UnparkTile(tile);
            tile->AssignCell(nullptr);
        }
    }
    // Every tile is drawn exactly once: a random permutation over the board cells.
    std::vector<bool> placed(Tiles.size(), false);
    ShuffleRandom random;
    random.Reseed();
    for (int i = 0; i < count; ++i) {
        int k = 0;
        do {
            k = static_cast<int>(random.Draw(static_cast<std::uint32_t>(count)));
        } while (placed[static_cast<size_t>(k)]);
        placed[static_cast<size_t>(k)] = true;
        TMyBitBtn* tile = Tiles[static_cast<size_t>(k)];
        TGameCell* cell = Cells[static_cast<size_t>(i)].get();
        cell->SetTile(tile);
        tile->Cell = cell;
        tile->MoveToCell();
        tile->setVisible(true);
        if (i % 3 == 0)
            random.Reseed();
    }
}

void GameDesk::ResetGame() {
    if (Tiles.empty())
        return;
    if (PictoPairs->Count() > 0) {
        ReplacePictograms();
        TileSelection->Clear();
        TileSelection->Recompute();
    }
    Shuffle();
    RecountCorrect();
    Modified = false;
    history_->Clear();
}

void GameDesk::MovePane(int direction) {
    if (HeldTile != nullptr || direction < kPaneLeft || direction > kPaneDown || Columns <= 0 ||
        Rows <= 0)
        return;
    const UndoHistory::Move move(*history_);
    const bool horizontal = direction <= kPaneRight;
    const int dx = direction == kPaneLeft ? -1 : direction == kPaneRight ? 1 : 0;
    const int dy = direction == kPaneUp ? -1 : direction == kPaneDown ? 1 : 0;
    const int edgeLength = horizontal ? Rows : Columns;
    // The leaving edge, and the entering edge on the opposite side.
    const int leaving =
        direction == kPaneLeft || direction == kPaneUp ? 0 : (horizontal ? Columns : Rows) - 1;
    const int entering = (horizontal ? Columns : Rows) - 1 - leaving;
    const auto edgeCell = [&](int line, int index) {
        return horizontal ? CellAt(line, index) : CellAt(index, line);
    };

    std::vector<TMyBitBtn*> wrapped;
    for (int index = 0; index < edgeLength; ++index) {
        TMyBitBtn* tile = edgeCell(leaving, index)->Occupant;
        wrapped.push_back(tile);
        if (tile != nullptr)
            tile->AssignCell(nullptr);
    }
    // Lines are visited from the leaving edge's neighbour away from it, so every target is
    // already empty.
    const int lines = horizontal ? Columns : Rows;
    const int step = leaving == 0 ? 1 : -1;
    for (int line = leaving + step; line >= 0 && line < lines; line += step) {
        for (int index = 0; index < edgeLength; ++index) {
            TMyBitBtn* tile = edgeCell(line, index)->Occupant;
            if (tile == nullptr)
                continue;
            tile->AssignCell(nullptr);
            tile->AssignCell(
                CellAt(edgeCell(line, index)->Column + dx, edgeCell(line, index)->Row + dy));
            tile->MoveToCell();
        }
    }
    for (int index = 0; index < edgeLength; ++index) {
        TMyBitBtn* tile = wrapped[static_cast<size_t>(index)];
        if (tile == nullptr)
            continue;
        tile->AssignCell(edgeCell(entering, index));
        tile->MoveToCell();
    }
    Modified = true;
}

/*
 * Holds the board: its cells, the tile widgets on them, and the helpers for input, undo, the net,
 * the dock, the selection and the pictograms. The full constructor creates the two frames and the
 * helpers. BuildTiles reads one picture per cell from a package and puts each tile on its home
 * cell. The destructor removes the history and figures before the tiles. The cell lookups, swap
 * and counts are shared with DockZone, a GameDesk over its own grid. Messages go to the panel's
 * top-level window and are skipped once the panel is gone.
 */
#include "desk/game_desk.h"

#include "desk/board_input.h"
#include "desk/cell_grid.h"
#include "desk/dock_zone.h"
#include "desk/one_figure.h"
#include "desk/picto_pair_list.h"
#include "desk/selection.h"
#include "desk/t_my_bit_btn.h"
#include "desk/undo_history.h"
#include "files/extractor.h"
#include "files/mosaic_package.h"
#include "lang/dynamic_text.h"
#include "net/net_cells.h"
#include "net/t_my_bevel.h"
#include "platform/window_message.h"

#include <QPainter>
#include <algorithm>
#include <cstdlib>

namespace {

// Ends the progress bar however building ends.
class ProgressEnd {
public:
    explicit ProgressEnd(QWidget* window) : window_(window) {}
    // Sending from the destructor closes the bar also when BuildTiles throws.
    ~ProgressEnd() { SendWindowMessage(window_, WM_PROGRESS, 0, 0); }
    ProgressEnd(const ProgressEnd&) = delete;
    ProgressEnd& operator=(const ProgressEnd&) = delete;

private:
    QPointer<QWidget> window_;
};

// Keeps the board panel from taking repaints while its tiles are made, placed and shown: each
// would mark a part of the window for painting, to be merged with the others. The panel is
// painted once when building ends, however it ends.
class UpdatesOff {
public:
    // The earlier state is kept, so a panel that already had updates off keeps them off.
    explicit UpdatesOff(QWidget* panel) : panel_(panel), wasOn_(panel->updatesEnabled()) {
        panel->setUpdatesEnabled(false);
    }
    ~UpdatesOff() {
        // The panel may be deleted meanwhile, in which case the QPointer reads as null.
        if (!panel_.isNull() && wasOn_)
            panel_->setUpdatesEnabled(true);
    }
    UpdatesOff(const UpdatesOff&) = delete;
    UpdatesOff& operator=(const UpdatesOff&) = delete;

private:
    QPointer<QWidget> panel_;
    bool wasOn_;
};

// FindTile looks these names up case-insensitively.
QString tileName(int column, int row) {
    return QStringLiteral("GameBut_%1_%2").arg(column).arg(row);
}

bool validGridSize(int columns, int rows) {
    return columns >= 1 && rows >= 1 && columns <= GameDesk::kMaxGridSize &&
           rows <= GameDesk::kMaxGridSize;
}

} // namespace

GameDesk::GameDesk(NetPARAM& params, QWidget* panel)
    : BoardPanel(panel), Columns(params.X_Size), Rows(params.Y_Size),
      input_(std::make_unique<BoardInput>(*this)),
      history_(std::make_unique<UndoHistory>(*this)) {
    // Both frames start hidden and empty until laid out; the input watches them and the panel.
    for (auto& frame : FrameBevels) {
        frame = new TMyBevel(TMyBevel::BoardFrame, panel);
        frame->setVisible(false);
        frame->setGeometry(0, 0, 0, 0);
        input_->Watch(frame);
    }
    input_->Watch(panel);
    // Frame 0 goes to the net and frame 1 to the dock, so the frames must exist first.
    Net = std::make_unique<NetCells>(panel, FrameBevels[0].data(), params);
    Dock = std::make_unique<DockZone>(Columns, Rows, FrameBevels[1].data());
    TileSelection = std::make_unique<Selection>();
    // The pictogram list refers to the selection, which is therefore created before it.
    PictoPairs = std::make_unique<PictoPairList>(*TileSelection, BoardPanel.data());
    // A grid no board can have makes no cells; BuildTiles then refuses the package.
    if (validGridSize(Columns, Rows))
        CreateCells();
}

// Used by DockZone: no helpers, frames or cells are made here; the dock creates its cells when it
// is laid out.
GameDesk::GameDesk(int columns, int rows, QWidget* panel)
    : BoardPanel(panel), Columns(columns), Rows(rows) {}

GameDesk::~GameDesk() {
    history_.reset();
    // The figures let go of their tiles before the tiles go. Should the panel have gone first,
    // it took the tiles with it, and the figures must not touch them.
    if (PictoPairs != nullptr && BoardPanel.isNull())
        for (int i = 0; i < PictoPairs->Figures->Count(); ++i)
            PictoPairs->Figures->At(i)->Tiles.clear();
    // Destroying the pictograms and their figures before DestroyContent means no figure outlives
    // its tiles.
    PictoPairs.reset();
    RestorePointer();
    ShowPointer();
    DestroyContent();
    TileSelection.reset();
    Dock.reset();
    Net.reset();
    // A frame the panel already destroyed reads as null through its QPointer, and deleting null
    // does nothing.
    for (auto& frame : FrameBevels)
        delete frame.data();
}

// Cells go column by column, index = column * Rows + row, as CellAt and CellGrid expect: with 4
// rows, cell (2, 1) is index 9.
void GameDesk::CreateCells() {
    Cells.clear();
    if (Columns <= 0 || Rows <= 0)
        return;
    Cells.reserve(static_cast<size_t>(Columns) * static_cast<size_t>(Rows));
    for (int column = 0; column < Columns; ++column)
        for (int row = 0; row < Rows; ++row)
            Cells.push_back(std::make_unique<TGameCell>(column, row));
}

void GameDesk::DestroyContent() {
    // Once the panel is gone it has deleted its child tiles, so they are only forgotten, not
    // deleted.
    const bool widgetsAlive = !BoardPanel.isNull();
    if (widgetsAlive) {
        for (TMyBitBtn* tile : Tiles)
            delete tile;
        delete PreviewTile;
    }
    Tiles.clear();
    tilesByName_.clear();
    PreviewTile = nullptr;
    HeldTile = nullptr;
    if (Net != nullptr)
        Net->Clear();
    // The cells go too, so building again needs fresh cells.
    Cells.clear();
}

void GameDesk::BuildTiles(Extractor& reader, const QString& namePattern, const QString& extension,
                          QSize cellSize) {
    QWidget* window = BoardPanel->window();
    // The board starts at (10, 10) with no size and grows as tiles are added.
    BoardRect = QRect(10, 10, 0, 0);
    FrameBevels[0]->move(10, 10);
    // The bar's maximum is one step per cell; each tile advances it by one below.
    SendToWindow(WM_PROGRESS, static_cast<qint64>(Columns) * Rows, 0);
    // Destroyed in reverse order on any exit: panel updates come back on first, then the bar is
    // ended.
    ProgressEnd progressEnd(window);
    const UpdatesOff updatesOff(BoardPanel);
    CorrectCount = 0;

    // Checked after the guards exist, so a refused package still closes the bar.
    if (!validGridSize(Columns, Rows))
        throw BoardError(DynamicText(kTextMosaicGridDamaged).arg(Columns).arg(Rows).toStdString());
    // For the pattern "tile" and the extension ".png", cell (3, 5) reads the entry "tile_3_5.png".
    const auto entryName = [&](int column, int row) {
        return QStringLiteral("%1_%2_%3%4").arg(namePattern).arg(column).arg(row).arg(extension);
    };
    // Every cell takes the size of the first tile; without it there is no board.
    if (reader.EntryIndex(entryName(0, 0)) < 0)
        throw BoardError(
            DynamicText(kTextMosaicFirstTileMissing).arg(entryName(0, 0)).toStdString());
    // The first tile is read at the requested size, and its actual size becomes the cell size for
    // all the others.
    const QImage first = ReadMosaicTile(reader, entryName(0, 0), cellSize, Columns, Rows);
    CellWidth = first.width();
    CellHeight = first.height();

    Tiles.reserve(Cells.size());
    for (int column = 0; column < Columns; ++column) {
        for (int row = 0; row < Rows; ++row) {
            // Tiles are made in the same column-major order as the cells, so the tile at each
            // position of Tiles has its home at the same position of Cells.
            auto* tile = new TMyBitBtn(this, BoardPanel);
            Tiles.push_back(tile);
            tile->setObjectName(tileName(column, row));
            tilesByName_.insert(tile->objectName().toCaseFolded(), tile);
            if (column == 0 && row == 0)
                tile->Picture = first;
            else if (reader.EntryIndex(entryName(column, row)) >= 0)
                tile->Picture = ReadMosaicTile(reader, entryName(column, row),
                                               QSize(CellWidth, CellHeight), Columns, Rows);
            // A missing picture keeps the cell size, so the grid stays whole.
            tile->resize(CellWidth, CellHeight);
            tile->move(CellWidth * column + BoardRect.left(), CellHeight * row + BoardRect.top());
            TGameCell* cell = CellAt(column, row);
            // Every tile starts on its home cell, linked both ways.
            tile->HomeCell = cell;
            cell->HomeTile = tile;
            tile->AssignCell(cell);
            cell->Left = tile->x();
            cell->Top = tile->y();
            cell->Width = CellWidth;
            cell->Height = CellHeight;
            cell->Taken = false;
            tile->Input = input_.get();
            SendToWindow(WM_PROGRESS, 0, 1);
            // Height grows only during the first column and width once per column: 3 by 2 cells of
            // 40 x 30 end as (10, 10, 120, 60).
            if (column == 0)
                BoardRect.setHeight(BoardRect.height() + CellHeight);
        }
        BoardRect.setWidth(BoardRect.width() + CellWidth);
    }
    // Thresholds in pixels: a cell of 40 x 30 gives a quarter of (10, 7) and a third of (13, 10).
    QuarterCell = QPoint(CellWidth / 4, CellHeight / 4);
    ThirdCell = QPoint(CellWidth / 3, CellHeight / 3);

    // The wheel preview shows tiles through this extra control; it stays hidden until then.
    PreviewTile = new TMyBitBtn(this, BoardPanel);
    PreviewTile->setObjectName(QStringLiteral("GameBut_xCursorx"));
    PreviewTile->Picture = first;
    PreviewTile->setGeometry(Tiles.front()->geometry());

    Arrange();
}

TGameCell* GameDesk::CellAt(int column, int row) const {
    if (column < 0 || row < 0 || column >= Columns || row >= Rows)
        return nullptr;
    // The size check covers a grid whose cells are empty or not yet created.
    const size_t index = static_cast<size_t>(column) * static_cast<size_t>(Rows) + row;
    return index < Cells.size() ? Cells[index].get() : nullptr;
}

void GameDesk::SetSelectedMark(TMyBitBtn* tile, bool on) {
    tile->Color = on ? QColor(255, 255, 0) : tile->BaseColor;
    tile->Selected = on;
    tile->update();
}

void GameDesk::SetShowFrames(bool on) {
    ShowFrames = on;
    for (TMyBitBtn* tile : Tiles) {
        tile->Framed = on;
        tile->update();
    }
}

TMyBitBtn* GameDesk::FindTile(const QString& name) const {
    return tilesByName_.value(name.toCaseFolded(), nullptr);
}

// A tile with no cell never counts as displaced; it must move strictly more than dx or dy.
bool GameDesk::IsDisplaced(const TMyBitBtn* tile, int dx, int dy) {
    if (tile->Cell == nullptr)
        return false;
    return std::abs(tile->x() - tile->Cell->Left) > dx ||
           std::abs(tile->y() - tile->Cell->Top) > dy;
}

// tile must not be null; its own cell and Taken cells are skipped.
TGameCell* GameDesk::NearestFreeCell(int x, int y, const TMyBitBtn* tile) const {
    // Cells nearer than this many pixels only.
    constexpr long long kLimit = 10000;
    const size_t count = static_cast<size_t>(std::max(Columns, 0)) * std::max(Rows, 0);
    // A cell count that disagrees with the grid size gives no result, rather than indexing past
    // the cells.
    if (Cells.empty() || Cells.size() != count)
        return nullptr;
    const TGameCell& first = *Cells.front();
    const CellGrid grid{first.Left, first.Top, CellWidth, CellHeight, Columns, Rows};
    if (grid.IsEmpty()) {
        // Cells not laid out yet: the plain scan in column order.
        return ScanNearestCell(Cells, x, y, kLimit, [tile](const TGameCell& cell) {
            return cell.Taken || &cell == tile->Cell;
        });
    }
    // Both grids are laid out edge to edge from their first cell (BuildTiles, Arrange,
    // DockZone::LayoutDock), so the nearest cells are found by arithmetic.
    Q_ASSERT(Cells.back()->Left == first.Left + (Columns - 1) * CellWidth &&
             Cells.back()->Top == first.Top + (Rows - 1) * CellHeight);
    const int index = NearestFreeCellIndex(grid, x, y, kLimit, [&](int i) {
        const TGameCell* cell = Cells[static_cast<size_t>(i)].get();
        return !cell->Taken && cell != tile->Cell;
    });
    return index >= 0 ? Cells[static_cast<size_t>(index)].get() : nullptr;
}

// Ties keep the first cell in column order because the comparison is strict; with no overlap the
// result is null. A probe 10 pixels right of a 40-wide cell overlaps it by 30 and its neighbour by
// 10, so the first one wins.
TGameCell* GameDesk::BestOverlapCell(int x, int y) const {
    const QRect probe(x, y, CellWidth, CellHeight);
    TGameCell* best = nullptr;
    long long bestArea = 0;
    for (int column = 0; column < Columns; ++column) {
        for (int row = 0; row < Rows; ++row) {
            TGameCell* cell = CellAt(column, row);
            if (cell == nullptr)
                continue;
            const QRect common = probe.intersected(cell->Rect());
            const long long area = static_cast<long long>(common.width()) * common.height();
            if (area > bestArea) {
                bestArea = area;
                best = cell;
            }
        }
    }
    return best;
}

bool GameDesk::SwapTiles(TMyBitBtn* occupant, TMyBitBtn* moved) {
    // A tile dropped within a quarter cell of its own cell goes back instead.
    if (!IsDisplaced(moved, QuarterCell.x(), QuarterCell.y())) {
        moved->MoveToCell();
        return false;
    }
    // Only the cells' occupants and the tiles' Cell change; Taken is left as it was.
    TGameCell* movedCell = moved->Cell;
    TGameCell* occupantCell = occupant->Cell;
    movedCell->SetTile(occupant);
    occupant->Cell = movedCell;
    occupantCell->SetTile(moved);
    moved->Cell = occupantCell;
    moved->MoveToCell();
    occupant->MoveToCell();
    moved->raise();
    // Raised last, the occupant ends up on top.
    occupant->raise();
    return true;
}

void GameDesk::ReplacePictograms() {
    // Assigning destroys the previous list before the new one takes its place.
    PictoPairs = std::make_unique<PictoPairList>(*TileSelection, BoardPanel.data());
}

bool GameDesk::IsComplete() const {
    // Needs tiles with home cells, so an empty board or unbuilt tiles never count as complete.
    return !Tiles.empty() && Tiles.front()->HomeCell != nullptr && CorrectCount == Columns * Rows;
}

void GameDesk::RecountCorrect() {
    CorrectCount = 0;
    for (const TMyBitBtn* tile : Tiles)
        if (tile->Cell != nullptr && tile->Cell == tile->HomeCell)
            ++CorrectCount;
}

// Tiles are drawn at their home positions, so the picture is the solved one whatever the board
// shows.
QImage GameDesk::FinishedPicture() const {
    if (Tiles.empty() || CellWidth <= 0 || CellHeight <= 0)
        return QImage();
    QImage picture(CellWidth * Columns, CellHeight * Rows, QImage::Format_RGB32);
    // A picture too large to allocate comes back null.
    if (picture.isNull())
        return picture;
    // A tile the package lacked shows as the panel's ground, as on the board.
    picture.fill(Tiles.front()->BaseColor);
    QPainter painter(&picture);
    for (const TMyBitBtn* tile : Tiles)
        if (tile->HomeCell != nullptr)
            painter.drawImage(tile->HomeCell->Column * CellWidth, tile->HomeCell->Row * CellHeight,
                              tile->Picture);
    return picture;
}

QString GameDesk::TileDiagnostics(const TMyBitBtn* tile) const {
    QString text = tile->objectName() + QLatin1Char(' ');
    const TGameCell* cell = tile->Cell;
    if (cell != nullptr)
        text += QStringLiteral(" L: %1 T: %2").arg(cell->Left).arg(cell->Top);
    if (tile->Docked)
        text += QStringLiteral(" D");
    if (tile->Previewing)
        text += QStringLiteral(" QV");
    if (tile->Stuck)
        text += QStringLiteral(" St");
    if (tile->Selected)
        text += QStringLiteral(" Sel");
    if (tile->Figure != nullptr)
        text += QStringLiteral(" id:%1").arg(tile->Figure->Id);
    if (cell != nullptr) {
        text += QStringLiteral(" CC x:%1 y:%2").arg(cell->Column).arg(cell->Row);
        if (cell->Taken)
            text += QStringLiteral(" Excl");
        // An occupied cell reads " not empty", a free one " empty".
        if (cell->Occupant != nullptr)
            text += QStringLiteral(" not");
        text += QStringLiteral(" empty");
    }
    return text;
}

void GameDesk::ShowTileDiagnostics(TMyBitBtn* tile) {
    tile->setToolTip(TileDiagnostics(tile));
}

void GameDesk::SendToWindow(int message, qint64 wParam, qint64 lParam) const {
    // Does nothing once the panel is gone.
    if (!BoardPanel.isNull())
        SendWindowMessage(BoardPanel->window(), message, wParam, lParam);
}

void GameDesk::PostToWindow(int message, qint64 wParam, qint64 lParam) const {
    if (!BoardPanel.isNull())
        PostWindowMessage(BoardPanel->window(), message, wParam, lParam);
}

// Takes the first cell in column order that has a home tile and no occupant; when there is none,
// the tile stays as it is.
void GameDesk::PutIntoFirstEmptyCell(TMyBitBtn* tile) {
    for (const auto& cell : Cells) {
        if (cell->HomeTile != nullptr && cell->Occupant == nullptr) {
            tile->Docked = false;
            tile->AssignCell(cell.get());
            tile->MoveToCell();
            return;
        }
    }
}

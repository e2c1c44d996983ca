#pragma once

#include "app/net_param.h"
#include "desk/t_game_cell.h"
#include "files/mosaic_package.h"
#include "platform/file_access.h"

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class BoardInput;
class DockZone;
class Extractor;
class IniFile;
class NetCells;
struct PictoPair;
struct PlacementPlan;
class PictoPairList;
struct PreSets;
class QWidget;
class Selection;
class TMyBevel;
class TMyBitBtn;
struct TileArrangement;
class UndoHistory;

// A package that cannot make a board (no usable first tile, a grid size no board can have).
// The text is for the player.
class BoardError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class IniFile;


// The game board: the grid of cells, one tile control per cell, the dock around the board, the
// player's selection and the figures. All positions are pixels of the board panel.
//
// The work is split by concern: game_desk.cpp builds the board and keeps its bookkeeping,
// game_desk_layout.cpp lays it out and moves it as a whole, game_desk_gestures.cpp turns mouse
// gestures into moves, game_desk_figures.cpp answers the figure messages and
// game_desk_saved_game.cpp writes and reads saved games.
// The directions of MovePane, as the pane buttons' tags count them.
enum PaneDirection : int { kPaneLeft = 0, kPaneRight = 1, kPaneUp = 2, kPaneDown = 3 };

class GameDesk {
public:
    // Boards larger than a mosaic can be in either direction are refused.
    static constexpr int kMaxGridSize = kMaxMosaicGrid;

    // A board for a package of params.X_Size x params.Y_Size tiles over the panel. The
    // parameters are kept by reference for the cell net. Should the panel go before the desk,
    // the desk lets go of the tiles the panel took with it.
    GameDesk(NetPARAM& params, QWidget* panel);
    virtual ~GameDesk();

    GameDesk(const GameDesk&) = delete;
    GameDesk& operator=(const GameDesk&) = delete;

    // Reads every tile picture from the package, makes the tiles and cells and lays them out.
    // Every tile is `cellSize`, or without one the size of the first tile; a missing tile other
    // than the first is left without a picture. Throws BoardError when the package cannot make
    // a board, and lets MosaicError through for a tile that is not a picture of that size (the
    // first such tile ends the building) and ZipError for a damaged entry; the board is then
    // only partly built and is to be discarded. WM_PROGRESS is sent to the panel's window
    // throughout, (0, 0) at the end.
    void BuildTiles(Extractor& reader, const QString& namePattern, const QString& extension,
                    QSize cellSize = QSize());

    // --- lookups and bookkeeping
    TGameCell* CellAt(int column, int row) const;
    static void SetSelectedMark(TMyBitBtn* tile, bool on);
    void SetShowFrames(bool on);
    TMyBitBtn* FindTile(const QString& name) const;
    // The tile lies more than dx across or dy down away from its cell.
    static bool IsDisplaced(const TMyBitBtn* tile, int dx, int dy);
    // The cell of this grid that is not Taken and not the tile's own, nearest to (x, y) by
    // |dx| + |dy|; the first in column-major order wins a tie; none beyond 9999 pixels.
    TGameCell* NearestFreeCell(int x, int y, const TMyBitBtn* tile) const;
    // The cell of this grid that shares the most area with a cell-sized rectangle at (x, y).
    TGameCell* BestOverlapCell(int x, int y) const;
    // Exchanges the moved tile with the occupant of the cell it was dropped on, unless it moved
    // less than a quarter cell (it then goes back). True when the exchange happened.
    bool SwapTiles(TMyBitBtn* occupant, TMyBitBtn* moved);
    // Dissolves every figure: the board gets a new, empty figure list.
    void ReplacePictograms();
    bool IsComplete() const;
    void RecountCorrect();
    // The picture as it is when every tile is home: the tiles' pictures side by side, the
    // size of the board; a null image without tiles.
    QImage FinishedPicture() const;
    QString TileDiagnostics(const TMyBitBtn* tile) const;
    // Puts the state of the tile into its tool tip (the diagnostic mode of the main window).
    void ShowTileDiagnostics(TMyBitBtn* tile);
    bool HasTiles() const { return !Tiles.empty(); }
    // The pointer shape while a drag foretells its drop; RestorePointer goes back to normal.
    void SetPointer(Qt::CursorShape shape);
    void RestorePointer();
    // No pointer while a preview shows; ShowPointer brings it back.
    void HidePointer();
    void ShowPointer();
    BoardInput* Input() const { return input_.get(); }

    // --- laying out (game_desk_layout.cpp)
    // Centres the board in the panel, places the net and the dock, shuffles a new game and
    // puts every tile into a cell.
    void Arrange();
    // Scatters all tiles over the board cells at random; docked tiles come back to the board.
    void Shuffle();
    // Starts the game again: no figures, a new shuffle, the count recomputed, not modified.
    void ResetGame();
    // Shifts the whole arrangement by one cell, wrapping round (PaneDirection).
    void MovePane(int direction);

    // --- gestures (game_desk_gestures.cpp)
    void TileDown(TMyBitBtn* tile, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    // (dx, dy) is the previous pointer position minus the current one.
    void TileMove(TMyBitBtn* tile, int dx, int dy);
    // `local` is the release point in the tile's coordinates.
    void TileUp(TMyBitBtn* tile, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                QPoint local);
    bool CheckGroupDrop(const TMyBitBtn* leading) const;
    // Ends a drag or a sticky pick-up that cannot go on (the board is laid out anew, another
    // tile is pressed): the held tile, with the selection it drags, goes back to its cell and
    // no longer follows the pointer.
    void LetGoOfHeldTile();
    bool AllAnchorsOnBoard() const;

    // --- the board's half of the figure messages (game_desk_figures.cpp); the main window
    // highlights the pictogram of the pair returned.
    // WM_SELECT_FIGURE: adds the figure's tiles to the selection, or makes them the selection.
    PictoPair* SelectFigure(int number);
    // WM_DESELECT_FIGURE: takes the figure's tiles out of the selection; number 0 (or a number
    // no figure has) clears the whole selection and returns none.
    PictoPair* DeselectFigure(int number);
    // The desk's own window messages as its window receives them, one entry for the window and
    // the tests: WM_SELECT_FIGURE, WM_DESELECT_FIGURE, and WM_NET_LINE_CLICK from the board's
    // frame or the bare panel, which clears the selection. Other messages are not the desk's.
    PictoPair* HandleMessage(int message, qint64 wParam, qint64 lParam);

    // --- the wheel preview (game_desk_preview.cpp)
    // A wheel notch at the point of the board panel: over a board cell it shows another tile
    // in that cell (or steps to the next one); elsewhere nothing happens.
    void WheelOverBoard(QPoint point, int delta);
    // The board cell whose rectangle holds the point, shifted by the offset.
    TGameCell* CellUnderPoint(QPoint point, QPoint offset = QPoint()) const;
    // The preview tile stands in an empty cell (the cell is not told) and shows.
    void PlacePreviewInEmptyCell(TGameCell* cell);
    // Starts a preview over the target, or shows the next (delta > 0) or previous candidate:
    // a tile of no figure other than the target.
    void Preview(TMyBitBtn* target, int delta);
    // The pointer left the preview tile: everything is as before the preview.
    void EndPreview();
    // The tile shown takes the covered cell and the covered tile the shown tile's old cell.
    void CommitPreview();
    // A press on the preview tile: a left press commits the preview; then as on any tile.
    void PreviewTileDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    bool PointerHidden() const { return pointerHidden_; }

    // --- saved games (game_desk_saved_game.cpp; the head section is PreSets)
    // Writes the whole saved game, replacing the file only once it is complete and on the disk;
    // false, with the old file kept and the reason in `failure` when it is the file's, otherwise.
    bool SaveGame(const QString& filePath, const PreSets& head, FileFailure* failure = nullptr);
    // The same with the place and size of the board panel's window.
    bool SaveGame(const QString& filePath, const QString& packagePath,
                  FileFailure* failure = nullptr);
    // The head of a saved game for the package with the place and size of the board's window.
    PreSets WindowHead(const QString& packagePath) const;
    // Puts the saved game into `ini` without writing it anywhere and without a progress bar;
    // `tileWritten` runs after each board tile. False when a value could not be stored.
    bool WriteSavedGame(IniFile& ini, const PreSets& head,
                        const std::function<void()>& tileWritten = {}) const;
    // Puts the tiles where the saved game says and rebuilds its figures. False when it names a
    // tile or cell the board does not have, with the reason for the player in `error`.
    bool LoadGame(const IniFile& game, QString* error = nullptr);
    // The same from the file; false also when the file cannot be read.
    bool LoadGame(const QString& filePath);

    // --- the undo history (game_desk_history.cpp)
    // Where every tile lies now, the figures and the dock's grid.
    TileArrangement TakeArrangement() const;
    // Puts every tile where the arrangement says and makes its figures, as a saved game is
    // loaded; a held tile goes back first, a preview ends and the selection is cleared. A dock
    // place of another dock grid (the window was resized since) parks the tile again from
    // where that place lay relative to the board. An arrangement of another board is ignored.
    void RestoreArrangement(const TileArrangement& arrangement);
    // The player's moves on this board, to undo and redo them (none in the dock's grid).
    UndoHistory& History() const { return *history_; }

    std::array<QPointer<TMyBevel>, 2> FrameBevels; // [0] board frame, [1] dock frame
    QPointer<QWidget> BoardPanel;
    bool StickMode = false;
    bool ShowFrames = false;
    bool ShuffleOnLayout = false;
    bool Modified = false;
    bool TilesHidden = false;
    TMyBitBtn* HeldTile = nullptr;
    int CellWidth = 0;
    int CellHeight = 0;
    int Columns = 0;
    int Rows = 0;
    std::vector<TMyBitBtn*> Tiles; // index = home column * Rows + home row
    TMyBitBtn* PreviewTile = nullptr;
    QRect BoardRect;
    std::unique_ptr<NetCells> Net;
    std::vector<std::unique_ptr<TGameCell>> Cells; // column-major: index = column * Rows + row
    std::unique_ptr<DockZone> Dock;
    std::unique_ptr<Selection> TileSelection;
    std::unique_ptr<PictoPairList> PictoPairs;
    QPoint QuarterCell;
    QPoint ThirdCell;
    Qt::MouseButton LastButton = Qt::NoButton;

protected:
    // The dock zone's grid: no tiles, frames, net, selection or figures of its own.
    GameDesk(int columns, int rows, QWidget* panel);

    // Makes a fresh, empty Columns x Rows grid in place of the old one.
    void CreateCells();
    // Frees the tiles, the preview tile, the net's lines and the cells.
    void DestroyContent();

private:
    // Puts the tile into the first board cell without an occupant, column by column.
    void PutIntoFirstEmptyCell(TMyBitBtn* tile);
    // Gives every tile without a cell a board cell and shows every tile (end of a load).
    void SettleTiles();
    // Puts the tiles into the cells of the plan, makes its figures, parks the tiles whose dock
    // places are not there and settles the rest; `tilePlaced` runs after each line.
    void PlaceTiles(const PlacementPlan& plan, const std::function<void()>& tilePlaced = {});
    void ReturnTiles(TMyBitBtn* pressed);
    void ReturnSelection();
    void BoardDrop(TMyBitBtn* tile, int selected);
    void DockDrop(TMyBitBtn* tile, int selected);
    void SendToWindow(int message, qint64 wParam, qint64 lParam) const;
    void PostToWindow(int message, qint64 wParam, qint64 lParam) const;

    std::unique_ptr<BoardInput> input_;
    std::unique_ptr<UndoHistory> history_;
    QHash<QString, TMyBitBtn*> tilesByName_; // case-folded name -> tile
    bool pointerSet_ = false;
    bool pointerHidden_ = false; // while a preview shows
};

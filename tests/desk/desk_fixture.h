#pragma once

#include "app/net_param.h"
#include "desk/game_desk.h"
#include "desk/t_my_bit_btn.h"

#include <QPoint>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

class Extractor;

// Writes a mosaic package of columns x rows tiles of w x h pixels named tile_c_r.jpg, each
// tile a plain colour of its own. Entries listed in `missing` are left out.
QString WritePackage(const QString& folder, int columns, int rows, int w, int h,
                     const std::vector<std::pair<int, int>>& missing = {});

// Tiles in cells of their own on a panel that is never shown, for the rules that need no board.
struct LooseTiles {
    explicit LooseTiles(int count);

    QWidget panel;
    std::vector<std::unique_ptr<TGameCell>> cells;
    std::vector<TMyBitBtn*> tiles; // owned by the panel
};

// The main window as far as the board needs one: a top-level widget with the board panel
// "Panel1", which answers the figure messages through the board as the real window does and
// records the other messages it receives.
class BoardWindow : public QWidget {
public:
    using Message = std::pair<qint64, qint64>; // wParam, lParam

    explicit BoardWindow(QSize panelSize = QSize(774, 537));

    QWidget* Panel = nullptr;
    GameDesk* Desk = nullptr;
    std::vector<Message> Progress; // WM_PROGRESS
    std::vector<Message> FigureMenus;

protected:
    bool event(QEvent* event) override;
};

// A shown window with a board built from a package of the given size, every tile at home
// unless the board is shuffled.
class BoardTest : public ::testing::Test {
protected:
    void Build(int columns = 4, int rows = 4, int w = 90, int h = 60,
               QSize panelSize = QSize(774, 537), bool shuffle = false);
    // A new shown window (any board goes first).
    void ShowWindow(QSize panelSize = QSize(774, 537));
    // A new board in the window from the package, as the open flow makes one: shuffled for a
    // new game, with hidden tiles for a saved game. BuildTiles may throw.
    void Open(const QString& package, int columns, int rows, bool shuffle = false,
              bool hidden = false);

    TMyBitBtn* Tile(int column, int row) const;
    TGameCell* Cell(int column, int row) const { return desk->CellAt(column, row); }
    // The board cell (column, row) that holds the tile now; (-1, -1) in the dock.
    std::pair<int, int> PlaceOf(const TMyBitBtn* tile) const;

    // A press at a point of the tile, a move of the pointer by `by` with the button held and
    // the release where the pointer ends.
    void Drag(TMyBitBtn* tile, QPoint by, Qt::MouseButton button = Qt::LeftButton,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void Click(TMyBitBtn* tile, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Moves the pointer with no button held, from wherever the tile's grip point is.
    void HoverBy(TMyBitBtn* tile, QPoint by);
    void ShiftSelect(std::initializer_list<TMyBitBtn*> tiles);

    // Checks the board's bookkeeping: every tile in exactly one cell at that cell's position,
    // docked exactly when the cell is a dock cell, and the count of tiles at home.
    void ExpectConsistent() const;

    QTemporaryDir dir;
    NetPARAM net;
    std::unique_ptr<BoardWindow> window;
    std::unique_ptr<GameDesk> desk;

    static constexpr QPoint kGrip{10, 10};
};

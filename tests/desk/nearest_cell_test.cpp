// The nearest free cell found by grid arithmetic against a scan of every cell in column order,
// the way the board always found it: over many random points, among them the corners and the
// points halfway between cells where several cells are equally near, on bare grids with
// random taken cells and on a real board with its dock.
#include "desk/cell_grid.h"
#include "desk/dock_zone.h"
#include "desk_fixture.h"

#include <QPoint>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

// The scan the board made before: the first cell in index order at the least distance.
int scanNearest(const CellGrid& grid, int x, int y, long long limit,
                const std::vector<bool>& free) {
    int best = -1;
    long long bestDistance = limit;
    for (int column = 0; column < grid.columns; ++column) {
        for (int row = 0; row < grid.rows; ++row) {
            const int index = column * grid.rows + row;
            if (!free[static_cast<size_t>(index)])
                continue;
            const long long distance =
                std::llabs(static_cast<long long>(grid.left) + column * grid.cellWidth - x) +
                std::llabs(static_cast<long long>(grid.top) + row * grid.cellHeight - y);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = index;
            }
        }
    }
    return best;
}

TGameCell* scanNearestCell(const GameDesk& desk, int x, int y, const TMyBitBtn* tile) {
    return ScanNearestCell(desk.Cells, x, y, 10000, [tile](const TGameCell& cell) {
        return cell.Taken || &cell == tile->Cell;
    });
}

// Points about the grid: random ones within and around it, and the ones where ties are most
// likely: cell corners, halfway between neighbouring cells, and the corners of the grid.
std::vector<QPoint> probePoints(const CellGrid& grid, std::mt19937& random, int count) {
    const int width = grid.columns * grid.cellWidth;
    const int height = grid.rows * grid.cellHeight;
    std::uniform_int_distribution<int> xs(grid.left - width / 2 - 200,
                                          grid.left + width * 3 / 2 + 200);
    std::uniform_int_distribution<int> ys(grid.top - height / 2 - 200,
                                          grid.top + height * 3 / 2 + 200);
    std::uniform_int_distribution<int> columns(-2, grid.columns + 1);
    std::uniform_int_distribution<int> rows(-2, grid.rows + 1);
    std::uniform_int_distribution<int> kind(0, 3);
    std::vector<QPoint> points;
    for (int i = 0; i < count; ++i) {
        const int column = columns(random);
        const int row = rows(random);
        const int cornerX = grid.left + column * grid.cellWidth;
        const int cornerY = grid.top + row * grid.cellHeight;
        switch (kind(random)) {
        case 0:
            points.emplace_back(xs(random), ys(random));
            break;
        case 1:
            points.emplace_back(cornerX, cornerY);
            break;
        case 2: // halfway across, down, or both: two or four cells equally near
            points.emplace_back(cornerX + grid.cellWidth / 2 * (i % 2),
                                cornerY + grid.cellHeight / 2 * ((i / 2) % 2));
            break;
        default: // a cell's distance traded between the axes: a diamond of equal distances
            points.emplace_back(cornerX + (grid.cellWidth + grid.cellHeight) / 2, cornerY);
            break;
        }
    }
    points.emplace_back(grid.left, grid.top);
    points.emplace_back(grid.left + width, grid.top + height);
    return points;
}

TEST(NearestCell, GridArithmeticFindsTheCellTheScanFinds) {
    struct Case {
        const char* name;
        CellGrid grid;
        double takenShare;  // of cells taken at random
        bool blockedMiddle; // the middle cells taken, as the dock's cells by the board
        long long limit;
    };
    const Case cases[] = {
        {"board 26x26", {10, 10, 44, 33, 26, 26}, 0.0, false, 10000},
        {"board, one taken", {-3, 7, 40, 30, 4, 4}, 0.07, false, 10000},
        {"square cells, many ties", {0, 0, 30, 30, 9, 9}, 0.3, false, 10000},
        {"dock ring", {-12, -20, 44, 33, 30, 32}, 0.1, true, 10000},
        {"dock almost full", {5, 5, 40, 30, 11, 11}, 0.97, true, 10000},
        {"all taken", {5, 5, 40, 30, 6, 5}, 1.0, false, 10000},
        {"one cell", {100, 100, 50, 50, 1, 1}, 0.0, false, 10000},
        {"one column", {0, 0, 20, 20, 1, 40}, 0.5, false, 10000},
        {"one row", {0, 0, 20, 20, 40, 1}, 0.5, false, 10000},
        {"one-pixel cells", {0, 0, 1, 1, 32, 32}, 0.5, false, 10000},
        {"short reach", {0, 0, 40, 30, 20, 20}, 0.6, true, 90},
        {"wide cells far out", {-5000, -5000, 400, 300, 26, 26}, 0.2, false, 10000},
    };
    std::mt19937 random(20261213);
    std::uniform_real_distribution<double> share(0.0, 1.0);
    for (const Case& c : cases) {
        const CellGrid& grid = c.grid;
        for (int layout = 0; layout < 8; ++layout) {
            std::vector<bool> free(static_cast<size_t>(grid.columns * grid.rows));
            for (int column = 0; column < grid.columns; ++column) {
                for (int row = 0; row < grid.rows; ++row) {
                    const bool middle = c.blockedMiddle && column > grid.columns / 4 &&
                                        column < grid.columns * 3 / 4 && row > grid.rows / 4 &&
                                        row < grid.rows * 3 / 4;
                    free[static_cast<size_t>(column * grid.rows + row)] =
                        !middle && share(random) >= c.takenShare;
                }
            }
            for (const QPoint& p : probePoints(grid, random, 400)) {
                const int expected = scanNearest(grid, p.x(), p.y(), c.limit, free);
                const int found = NearestFreeCellIndex(grid, p.x(), p.y(), c.limit, [&](int i) {
                    return static_cast<bool>(free[static_cast<size_t>(i)]);
                });
                ASSERT_EQ(found, expected) << c.name << ", layout " << layout << ", point ("
                                           << p.x() << ", " << p.y() << ")";
            }
        }
    }
}

using NearestBoardCell = BoardTest;

// The board's own lookups, board cells and dock cells, with tiles parked in the dock and the
// moving tile's own cell left out as the gestures leave it out.
TEST_F(NearestBoardCell, BoardAndDockAgreeWithTheScan) {
    struct Case {
        int columns, rows, w, h;
        QSize panel;
    };
    for (const Case& c : {Case{4, 4, 90, 60, QSize(774, 537)}, Case{7, 7, 40, 30, QSize(460, 345)},
                          Case{5, 3, 30, 30, QSize(500, 400)}}) {
        Build(c.columns, c.rows, c.w, c.h, c.panel, true);
        // Some tiles parked, so that dock cells are taken and board cells left empty.
        for (int i = 0; i < static_cast<int>(desk->Tiles.size()); i += 3)
            Click(desk->Tiles[static_cast<size_t>(i)], Qt::RightButton);
        ASSERT_GT(std::count_if(desk->Tiles.begin(), desk->Tiles.end(),
                                [](const TMyBitBtn* tile) { return tile->Docked; }),
                  0);
        std::mt19937 random(static_cast<unsigned>(c.columns * 100 + c.rows));
        for (const GameDesk* grid : {static_cast<const GameDesk*>(desk.get()),
                                     static_cast<const GameDesk*>(desk->Dock.get())}) {
            ASSERT_FALSE(grid->Cells.empty());
            const TGameCell& first = *grid->Cells.front();
            const CellGrid geometry{first.Left,       first.Top,     grid->CellWidth,
                                    grid->CellHeight, grid->Columns, grid->Rows};
            for (const QPoint& p : probePoints(geometry, random, 300)) {
                for (const TMyBitBtn* tile : {desk->Tiles.front(), desk->Tiles.back(),
                                              desk->Tiles[desk->Tiles.size() / 2]}) {
                    EXPECT_EQ(grid->NearestFreeCell(p.x(), p.y(), tile),
                              scanNearestCell(*grid, p.x(), p.y(), tile))
                        << c.columns << "x" << c.rows << (grid == desk.get() ? " board" : " dock")
                        << ", point (" << p.x() << ", " << p.y() << ")";
                }
            }
        }
        desk.reset();
    }
}

} // namespace

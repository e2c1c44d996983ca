#pragma once

#include "app/net_param.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

// The arithmetic of the cell net, apart from its line widgets: the editor's and the board's
// NetCells, the tile cutting and the command-line tool all place and cut by these rules.

// The net takes a whole number of tenths of the covered area: 1 (0.1) to 10 (1.0).
constexpr int kNetScaleMinTenths = 1;
constexpr int kNetScaleMaxTenths = 10;
constexpr int kNetScaleStartTenths = 5;

// A product in pixels brought to the nearest tenth (halves away from zero) with the fraction
// then dropped: 149.96 gives 150, 149.94 gives 149.
int NetRound(double value);

struct NetGeometry {
    int netWidth = 0;
    int netHeight = 0;
    int cellWidth = 0;
    int cellHeight = 0;
};

// The net over an area of the covered size at the given scale: square nets (Shape 1) take the
// shorter side, any other shape both sides; the net then shrinks to whole cells.
NetGeometry ComputeNetGeometry(QSize covered, int scaleTenths, const NetPARAM& params);

// The size of one tile as the cutting takes it: the net's size divided by columns and rows
// (a square net is as high as it is wide, whatever its rows).
QSize NetCellSize(const NetGeometry& geometry, const NetPARAM& params);

// Where the net's top-left corner goes when asked to stand at `point`, given relative to the
// covered area: at the point, but with the whole net inside the area. `area` is the covered
// area in the container's coordinates; so is the result.
QPoint PlaceNet(QPoint point, const QRect& area, QSize netSize);

// What the tile cutting needs of a net: the tile size and each tile's origin in the picture.
struct NetCut {
    bool coversPicture = false;
    int shape = 1;
    QSize cellSize;
    QList<int> tileLefts; // one per column, from the picture's left edge
    QList<int> tileTops;  // one per row, from the picture's top edge

    int columns() const { return int(tileLefts.size()); }
    int rows() const { return int(tileTops.size()); }
};

// The cut of a net of this geometry whose top-left corner stands `offset` pixels from the
// picture's top-left corner (a net left of or above the picture counts by its distance).
NetCut CutUnderNet(QPoint offset, const NetGeometry& geometry, const NetPARAM& params,
                   bool coversPicture = true);

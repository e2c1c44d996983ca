/*
 * Pure functions that turn a covered size, a scale in tenths and the net parameters into pixel
 * sizes, a clamped corner and tile origins. None of them keeps state, so every caller gets the
 * same numbers from the same inputs.
 */
#include "net/net_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

int NetRound(double value) {
    // The integer division of the rounded tenths drops the fraction toward zero: 300 * 0.5 is 1500
    // tenths, giving 150.
    return int(std::lround(value * 10.0) / 10);
}

NetGeometry ComputeNetGeometry(QSize covered, int scaleTenths, const NetPARAM& params) {
    const double scale = scaleTenths / 10.0;
    NetGeometry geometry;
    if (params.Shape == 1) {
        const int side = NetRound(std::min(covered.width(), covered.height()) * scale);
        geometry.netWidth = side;
        geometry.netHeight = side;
    } else {
        geometry.netWidth = NetRound(covered.width() * scale);
        geometry.netHeight = NetRound(covered.height() * scale);
    }
    // Densities below one come only from damaged packages; they make empty cells, not a crash.
    geometry.cellWidth = params.X_Size > 0 ? geometry.netWidth / params.X_Size : 0;
    geometry.cellHeight = params.Y_Size > 0 ? geometry.netHeight / params.Y_Size : 0;
    // Take a 640 by 480 area at 5 tenths with Shape 1 and 7 columns. The side is 240, cells are 34
    // wide, and the net shrinks to 238 square.
    geometry.netWidth = geometry.cellWidth * std::max(params.X_Size, 0);
    geometry.netHeight =
        params.Shape == 1 ? geometry.netWidth : geometry.cellHeight * std::max(params.Y_Size, 0);
    return geometry;
}

QSize NetCellSize(const NetGeometry& geometry, const NetPARAM& params) {
    // It divides the net's final size, so a square net 238 high with 5 rows gives tiles 47 high,
    // while geometry.cellHeight was taken from the unshrunk side as 48.
    return {params.X_Size > 0 ? geometry.netWidth / params.X_Size : 0,
            params.Y_Size > 0 ? geometry.netHeight / params.Y_Size : 0};
}

namespace {

int clampToArea(int position, int areaStart, int areaSize, int netSize) {
    // When the net is larger than the area this branch wins, and the corner lands before areaStart
    // so that the net's far edge meets the area's far edge.
    if (position + netSize > areaStart + areaSize)
        return areaStart + areaSize - netSize;
    return std::max(position, areaStart);
}

} // namespace

QPoint PlaceNet(QPoint point, const QRect& area, QSize netSize) {
    return {clampToArea(point.x() + area.left(), area.left(), area.width(), netSize.width()),
            clampToArea(point.y() + area.top(), area.top(), area.height(), netSize.height())};
}

NetCut CutUnderNet(QPoint offset, const NetGeometry& geometry, const NetPARAM& params,
                   bool coversPicture) {
    NetCut cut;
    cut.coversPicture = coversPicture;
    cut.shape = params.Shape;
    cut.cellSize = NetCellSize(geometry, params);
    for (int column = 0; column < params.X_Size; ++column)
        cut.tileLefts.append(std::abs(offset.x() + column * geometry.cellWidth));
    for (int row = 0; row < params.Y_Size; ++row)
        cut.tileTops.append(std::abs(offset.y() + row * geometry.cellHeight));
    return cut;
}

#pragma once

#include <algorithm>
#include <cstdlib>

// The geometry of a grid of equal cells laid edge to edge, as the board and the dock lay theirs
// out: the cell (column, row) lies at (left + column * cellWidth, top + row * cellHeight), and
// cells are counted column by column, index = column * rows + row.
struct CellGrid {
    int left = 0;
    int top = 0;
    int cellWidth = 0;
    int cellHeight = 0;
    int columns = 0;
    int rows = 0;

    bool IsEmpty() const { return columns <= 0 || rows <= 0 || cellWidth <= 0 || cellHeight <= 0; }
};

// Walks the cells of one axis outwards from the one nearest to a coordinate, so that their
// distances from it never decrease.
class CellAxisWalk {
public:
    CellAxisWalk(long long origin, long long size, int count, long long point)
        : origin_(origin), size_(size), count_(count), point_(point) {
        long long nearest = point >= origin ? (point - origin) / size : -1;
        nearest = std::clamp<long long>(nearest, 0, count - 1);
        if (nearest + 1 < count && Distance(nearest + 1) < Distance(nearest))
            ++nearest;
        below_ = nearest;
        above_ = nearest + 1;
    }

    // The distance of the cell next() gives, or -1 when every cell has been given.
    long long PeekDistance() const {
        const bool hasBelow = below_ >= 0;
        const bool hasAbove = above_ < count_;
        if (!hasBelow && !hasAbove)
            return -1;
        if (!hasAbove)
            return Distance(below_);
        if (!hasBelow)
            return Distance(above_);
        return std::min(Distance(below_), Distance(above_));
    }

    // The next cell outwards; call only while PeekDistance() is not -1.
    int Next() {
        const bool takeBelow =
            below_ >= 0 && (above_ >= count_ || Distance(below_) <= Distance(above_));
        return static_cast<int>(takeBelow ? below_-- : above_++);
    }

    long long Distance(long long index) const {
        const long long d = origin_ + index * size_ - point_;
        return d < 0 ? -d : d;
    }

private:
    long long origin_;
    long long size_;
    long long count_;
    long long point_;
    long long below_ = 0;
    long long above_ = 0;
};

// The index of the cell nearest to (x, y) by |dx| + |dy| measured from the cells' top left
// corners, among those whose index `isFree` accepts, nearer than `limit`; of cells at the same
// distance the lowest index wins, as it would in a scan of all cells in index order. -1 when
// there is none. Only the cells near the point are visited, in order of distance.
template <typename FreePredicate>
int NearestFreeCellIndex(const CellGrid& grid, int x, int y, long long limit,
                         FreePredicate isFree) {
    if (grid.IsEmpty())
        return -1;
    int best = -1;
    // Candidates farther than this cannot win.
    long long reach = limit - 1;
    CellAxisWalk columns(grid.left, grid.cellWidth, grid.columns, x);
    const CellAxisWalk rowsFromStart(grid.top, grid.cellHeight, grid.rows, y);
    const long long nearestRow = rowsFromStart.PeekDistance();
    for (long long dx = columns.PeekDistance(); dx >= 0 && dx + nearestRow <= reach;
         dx = columns.PeekDistance()) {
        const int column = columns.Next();
        CellAxisWalk rows = rowsFromStart;
        for (long long dy = rows.PeekDistance(); dy >= 0 && dx + dy <= reach;
             dy = rows.PeekDistance()) {
            const int index = column * grid.rows + rows.Next();
            const long long distance = dx + dy;
            if (isFree(index) && (best < 0 || distance < reach || index < best)) {
                best = index;
                reach = distance;
            }
        }
    }
    return best;
}

// The free cell nearest to (x, y) by |dx| + |dy| found by looking at every cell in order: the
// first of equally near ones, none at the limit or farther. For cells not laid out as a grid.
template <typename Cells, typename Skip>
auto ScanNearestCell(const Cells& cells, int x, int y, long long limit, Skip skip)
    -> decltype(cells.front().get()) {
    decltype(cells.front().get()) best = nullptr;
    long long bestDistance = limit;
    for (const auto& cell : cells) {
        if (skip(*cell))
            continue;
        const long long distance = std::llabs(static_cast<long long>(cell->Left) - x) +
                                   std::llabs(static_cast<long long>(cell->Top) - y);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = cell.get();
        }
    }
    return best;
}

#pragma once

#include <vector>

class OneFigure;
class TGameCell;
class TMyBitBtn;

// An ordered set of tiles with four flags derived from it, which the drag rules and the figure
// actions consult. The board owns one; a figure (OneFigure) is one too.
class Selection {
public:
    using TileList = std::vector<TMyBitBtn*>;

    Selection() = default;
    virtual ~Selection() = default;

    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

    // Marks every tile as selected, bringing each to the front when asked.
    void MarkAll(bool bringToFront);
    void UnmarkAll();
    void Assign(const TileList& tiles);
    // Unmarks and forgets every tile; the flags keep their values until Recompute.
    void Clear();
    bool HoldsCell(const TGameCell* cell) const { return HoldsCell(cell, Tiles); }
    static bool HoldsCell(const TGameCell* cell, const TileList& tiles);
    void BringAllToFront();
    // Appends the tile without marking it; unless quiet, brings it to the front and recomputes.
    void Add(TMyBitBtn* tile, bool quiet = false);
    // Removes the first occurrence of the tile, if any, and recomputes in any case.
    void Remove(TMyBitBtn* tile);
    void AddList(const TileList* tiles);
    // Unmarks and removes every listed tile that is selected, then recomputes.
    void RemoveList(const TileList* tiles);
    int Count() const { return static_cast<int>(Tiles.size()); }
    bool Contains(const TMyBitBtn* tile) const;
    void Recompute();

    bool AllFree = false;
    bool ExceedsFigure = false;
    bool UniformDock = false;
    OneFigure* WholeFigure = nullptr;
    TileList Tiles;
};

#pragma once

#include "desk/figures_list.h"
#include "desk/picto_numbering.h"
#include "desk/picto_pair.h"
#include "desk/selection.h"

#include <memory>
#include <vector>

// The figures of the board paired with their numbers. Numbers come from Numbering, the rule
// the pictogram strip (PictoPanel with one OnePictogram per pair) follows too: the strip
// attaches its pictograms to the pairs by Id; its widgets, highlighting and scrolling belong to
// the main window's figures drawer, not to this list.
class PictoPairList {
public:
    explicit PictoPairList(Selection& selection);
    // Pairs first, then the numbers, then the figures (their tiles lose their figure).
    ~PictoPairList();

    PictoPairList(const PictoPairList&) = delete;
    PictoPairList& operator=(const PictoPairList&) = delete;

    int Count() const { return static_cast<int>(Pairs.size()); }
    PictoPair* Find(int number) const;
    bool CanCreate() const;
    bool CanDisband() const;
    bool CanChange() const;
    // A figure of the selected tiles with the smallest free number; none when the selection
    // may not form a figure or no number is free.
    PictoPair* Create();
    // Replaces the selection by the tiles and makes them a figure with the number (or the next
    // free one above it). Used when a saved game is loaded; a failure makes no figure.
    bool CreateWithId(int number, const Selection::TileList& tiles);
    // Dissolves the figure with that number; nothing when there is none.
    void Remove(int number);

    std::unique_ptr<FiguresList> Figures;
    std::unique_ptr<PictoNumbering> Numbering;
    std::vector<std::unique_ptr<PictoPair>> Pairs;

private:
    PictoPair* Pair(int number);

    Selection& selection_;
};

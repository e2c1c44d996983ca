#pragma once

#include "desk/figures_list.h"
#include "desk/picto_pair.h"
#include "desk/selection.h"
#include "pictogram/picto_panel.h"

#include <memory>
#include <vector>

class QWidget;

// The figures of the board paired with their pictograms. The pictogram strip (Panel) hands
// out the numbers; its controls are made in the board panel.
class PictoPairList {
public:
    PictoPairList(Selection& selection, QWidget* boardPanel = nullptr);
    // Pairs first, then the strip, then the figures (their tiles lose their figure).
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
    // free one above it). Used when a saved game is loaded; a failure makes no figure and is
    // not reported, so the other figures of the game are still made.
    bool CreateWithId(int number, const Selection::TileList& tiles);
    // Dissolves the figure with that number; nothing when there is none.
    void Remove(int number);

    std::unique_ptr<FiguresList> Figures;
    std::unique_ptr<PictoPanel> Panel;
    std::vector<std::unique_ptr<PictoPair>> Pairs;

private:
    PictoPair* Pair(OnePictogram* pictogram);

    Selection& selection_;
};

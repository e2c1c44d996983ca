#pragma once

#include "desk/selection.h"

// A group of tiles the player keeps together, with the number it shares with its pictogram.
// Its members never change: figures are made whole and destroyed whole.
class OneFigure : public Selection {
public:
    // Takes the source's tiles in order and points each tile at the new figure; Id -1 until the
    // figure is paired with its number.
    explicit OneFigure(const Selection& source);
    // The tiles stay where they are and belong to no figure any more.
    ~OneFigure() override;

    int Id = -1;
};

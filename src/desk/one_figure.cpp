/*
 * Makes a figure claim every tile of a selection; on destruction it frees only the tiles still
 * pointing to it.
 */
#include "desk/one_figure.h"

#include "desk/t_my_bit_btn.h"

OneFigure::OneFigure(const Selection& source) {
    for (TMyBitBtn* tile : source.Tiles) {
        Tiles.push_back(tile);
        tile->Figure = this;
    }
}

OneFigure::~OneFigure() {
    // Only tiles still pointing at this figure are reset, so a tile claimed by a newer figure
    // keeps it.
    for (TMyBitBtn* tile : Tiles)
        if (tile->Figure == this)
            tile->Figure = nullptr;
    Tiles.clear();
}

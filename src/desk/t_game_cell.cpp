/*
 * Keeps the global CorrectCount in step as board cells change their occupant.
 */
#include "desk/t_game_cell.h"

int CorrectCount = 0;

void TGameCell::SetTile(TMyBitBtn* tile) {
    if (HomeTile != nullptr && tile != Occupant) {
        if (Occupant == HomeTile)
            --CorrectCount;
        else if (tile == HomeTile)
            ++CorrectCount;
    }
    Occupant = tile;
}

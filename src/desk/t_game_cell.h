#pragma once

#include <QRect>

class TMyBitBtn;

// The number of board cells whose occupant is their home tile, kept by TGameCell::SetTile for
// the one board of the program.
extern int CorrectCount;

// One cell of the board grid or of the dock grid. Board cells have a home tile and are never
// Taken; dock cells have no home tile and are Taken while they hold a tile or lie by the board.
class TGameCell {
public:
    TGameCell(int column, int row) : Column(column), Row(row) {}

    // Changes the occupant and keeps CorrectCount in step for board cells.
    void SetTile(TMyBitBtn* tile);

    QRect Rect() const { return QRect(Left, Top, Width, Height); }

    TMyBitBtn* Occupant = nullptr;
    bool Taken = false;
    int Column;
    int Row;
    TMyBitBtn* HomeTile = nullptr;
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

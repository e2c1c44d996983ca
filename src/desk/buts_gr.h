#pragma once

class TMyBitBtn;

// A tile and the figure number a saved game gives it, collected while the game is loaded.
struct Buts_Gr {
    TMyBitBtn* Tile = nullptr;
    int Id = 0;
};

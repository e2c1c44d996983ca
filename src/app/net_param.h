#pragma once

#include <cstdint>

// The shape and density of a cell net: one for the game page, one for the editor page.
struct NetPARAM {
    std::int32_t Shape = 1;  // 0 rectangular cells, 1 square cells
    std::int32_t X_Size = 4; // columns
    std::int32_t Y_Size = 4; // rows
};

#pragma once

class OneFigure;

// A figure with the number it shares with its pictogram.
struct PictoPair {
    int Id = -1;
    OneFigure* Figure = nullptr; // owned by the FiguresList
};

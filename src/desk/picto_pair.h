#pragma once

class OneFigure;
class OnePictogram;

// A figure with the pictogram that shows it, both carrying the pair's number.
struct PictoPair {
    int Id = -1;
    OneFigure* Figure = nullptr;       // owned by the FiguresList
    OnePictogram* Pictogram = nullptr; // owned by the PictoPanel
};

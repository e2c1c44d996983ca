#pragma once

#include <QRect>
#include <QSize>
#include <optional>

class QWidget;

// Where the program may put its window: within the available area of a screen (the screen less
// the desktop's panels). Without a window manager nobody moves a window the program placed, so
// every size and place the program sets goes through here.

// The available area of the screen under `point`, or of the screen the window is on when no
// screen is there (or no point is given).
QRect AvailableArea(const QWidget* window, std::optional<QPoint> point = std::nullopt);
// Makes AvailableArea answer `area` for every window; an empty rectangle restores the screens'.
void OverrideAvailableArea(const QRect& area);

// The rectangle made no larger than the area and then moved into it.
QRect FitIntoArea(const QRect& outer, const QRect& area);

// Gives the window the place and size `geometry` (its frame's top-left, as move() takes it, and
// its client size) as far as the area allows: the frame is kept within the area, shrinking the
// window when it is larger, below its minimum size too.
void PlaceWindowWithin(QWidget* window, const QRect& geometry, const QRect& area);

// The room a mosaic needs on the game page: the board and the toolbar band beneath it (the
// board stays centred, so the same band above it), and, where there is room, one ring of free
// dock cells round the board (the dock blocks the ring next to the board, so two cells each
// side; the toolbar lies over the middle of the bottom ring, as in the window's first size).
struct MosaicRoom {
    QSize board;     // the mosaic in pixels
    QSize cell;      // one tile
    int toolbarBand; // the height the toolbar takes at the page's bottom
};

// The size the board panel should get: the current size where it holds the room with its dock
// ring already, else grown towards that, but never beyond `largest` (the most the screen gives
// the panel). Nothing when even the board and its toolbar band do not fit into `largest`.
std::optional<QSize> MosaicPanelSize(const MosaicRoom& room, QSize current, QSize largest);

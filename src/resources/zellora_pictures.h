#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>

// The program's own pictures, painted at run time. Each is painted for a device pixel ratio
// (the pictures' sizes below are in device-independent pixels), so it stays sharp on a screen
// scaled to 200 %.

// The ratio the pictures are painted for unless told otherwise: the highest of the screens.
qreal PictureRatio();

// The start picture of the game page: a small mosaic with one tile lifted out of its place.
QImage StartPicture(qreal ratio = PictureRatio());
// The celebration picture: a golden star with sparks on a transparent ground, 50 x 50.
QImage CelebrationPicture(qreal ratio = PictureRatio());
// The splash window's picture, 348 x 327: a landscape cut into a mosaic whose last tiles are
// still finding their places, with a light band at the top where the title stands.
QImage SplashPicture(qreal ratio = PictureRatio());
// The editor page's picture before a picture is opened: a framed landscape, 119 x 115.
QImage EditorPlaceholderPicture(qreal ratio = PictureRatio());

// Four arrows pointing outwards: moving the whole arrangement.
QIcon MovePaneIcon();
// A bow ending in an arrow head: back to before the last move, or (redo) forward again.
QIcon UndoIcon(bool redo);
// An editor tool: a picture frame with a net inside covering `span` of it (0 to 1) in
// `cells` x `cells` cells, and a sign in the corner (none, '+' or '-').
QIcon NetIcon(int cells, double span, char sign);
// The editor's shape switch: a rectangular net with a square one drawn into it.
QIcon ShapeIcon();

// The help button: a question mark on a blue disc, 16 x 16.
QIcon HelpIcon();

// The program's icon drawn from its SVG at side x side device-independent pixels for the
// ratio, so it is sharp at any scale (falls back on the renderings below).
QPixmap ApplicationIconPixmap(int side, qreal ratio = PictureRatio());

// The program's icon, as the desktop shows it (the desktop entry's "Icon"), at every size of
// the icon theme from 16 x 16 to 256 x 256.
QIcon ApplicationIcon();

#pragma once

#include <QIcon>
#include <QImage>

// The program's own pictures, painted at run time.

// The start picture of the game page: a small mosaic with one tile lifted out of its place.
QImage StartPicture();
// The celebration picture: a golden star with sparks on a transparent ground, 50 x 50.
QImage CelebrationPicture();
// The editor page's picture before a picture is opened: a framed landscape, 119 x 115.
QImage EditorPlaceholderPicture();
// Four arrows pointing outwards: moving the whole arrangement.
QIcon MovePaneIcon();

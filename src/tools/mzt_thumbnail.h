#pragma once

#include <QString>

class QTextStream;

struct ThumbnailOptions {
    QString package;
    QString output;
    int size = 256; // the thumbnail fits into size x size pixels
};

// The thumbnail sizes a file manager may ask for: up to the freedesktop "xx-large" of 1024.
constexpr int kMinThumbnailSize = 1;
constexpr int kMaxThumbnailSize = 1024;

// The mosaic's finished picture, assembled from its tiles and scaled down (never up) to fit
// options.size, written as a PNG file. A package that the game could not open in full (a
// missing, damaged or wrongly sized tile, a description without numbers) is refused with a
// one-line reason and no output file. Memory stays at one tile and the thumbnail besides the
// package itself, and no tile larger than the description's cell is decoded.
int ThumbnailCommand(const ThumbnailOptions& options, QTextStream& out, QTextStream& err);

#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <stdexcept>

class Extractor;
class TZipFile;

// What a mosaic package may ask of the game, checked before its tiles are decoded. The game and
// `zellora-mzt check` read packages through the functions below, so they agree on what is
// sound.
//
// The grid: 1 to 32 tiles each way. The editor cuts 2 to 26. A board shows every tile at its
// own size with a ring of dock cells around it: 32 rows take 34 cells, which on the most common
// screen (1920 x 1080, about 930 pixels left below the title, the toolbar and the tabs) leaves 27
// pixels a tile - about the smallest tile whose picture can still be made out and taken hold of.
// A larger grid is no mosaic a screen can show, only work: the board makes one control per tile
// (32 x 32 build in about 0.3 s and 15 MB, 64 x 64 took 2 s and 130 MB).
constexpr int kMaxMosaicGrid = 32;
// The picture: a mosaic is cut from a picture no larger than the screen, and the largest
// screens are 8K (7680 x 4320, either way round). So the tiles together are at most 7680
// pixels either way and 7680 x 4320 pixels in all, 127 MiB as 32-bit pictures.
constexpr int kMaxMosaicSide = 7680;
constexpr qint64 kMaxMosaicPixels = qint64(7680) * 4320;
// "desc.txt" holds ten short lines, under 1 KiB even with long names in UTF-16.
constexpr qint64 kMaxDescriptionBytes = 8 << 10;
// A tile's entry holds one picture: a bitmap takes at most 4 bytes a pixel and a JPEG picture
// less than 8 even at the highest quality; 64 KiB more for headers, tables and a palette.
constexpr qint64 kMaxTileBytesPerPixel = 8;
constexpr qint64 kMaxTileOverheadBytes = 64 << 10;

// A package that cannot make a game: the part that failed, the entry it concerns (may be
// empty) and why, in the words of the readers (what() gives "entry: detail").
class MosaicError : public std::runtime_error {
public:
    enum class Part { Archive, Description, Tile };
    MosaicError(Part part, const QString& entry, const QString& detail);

    Part Where;
    QString Entry;
    QString Detail;
};

// What "desc.txt" says, checked against the limits above.
struct MosaicDescription {
    int Columns = 0;
    int Rows = 0;
    int Shape = 0;
    // The size of every tile; empty when the description does not give both Cell_X_Size and
    // Cell_Y_Size (the first tile's size counts then).
    QSize Cell;
    QString NamePattern;
    // ExtPattern is exactly ".jpg": JPEG tiles; anything else: bitmaps named ".bmp".
    bool JpegTiles = true;

    QString Extension() const;
    QString TileName(int column, int row) const;
};

// The description's lines read as the game reads them: X_Size, Y_Size and Shape are integers,
// the grid within the limits, the cell sizes (when both are given) positive integers that make
// no larger picture than a mosaic can be. Throws MosaicError (Part::Description).
MosaicDescription ParseMosaicDescription(const QStringList& lines);

// Everything about the package that can be known before a tile is decoded: the archive is whole,
// "desc.txt" is there, small and sound, and every tile's entry is there and no larger than its
// tile can need. Opens the archive unless the reader has; throws MosaicError, or ZipError when
// "desc.txt" does not inflate.
MosaicDescription ReadMosaicDescription(Extractor& reader);

// Decodes a tile of a columns x rows package, refused from its header (before its pixels are
// decoded) unless it is `cell` in size - or, with `cell` empty, a size whose columns x rows
// tiles make a mosaic within the limits - and, for JPEG, one baseline scan as tiles are
// written. The decoder follows the reader's JpegTiles(). Throws MosaicError (Part::Tile), or
// ZipError when the entry does not inflate.
QImage ReadMosaicTile(Extractor& reader, const QString& name, QSize cell, int columns, int rows);

// Whether columns x rows tiles of `cell` make a picture within the limits.
bool MosaicFits(int columns, int rows, QSize cell);

// Whether the editor may write `pattern` as a package's NamePattern: the tiles' names are file
// names wherever the package is unpacked, so no folder separator, no "..", none of the
// characters file systems refuse (control characters, < > : " | ? *) and no name longer than
// 255 bytes.
bool IsWritableNamePattern(const QString& pattern);

// What makes the mosaic in the archive the same mosaic wherever its file lies and whatever it is
// called: a SHA-1 digest, in hexadecimal, of every entry's name (without regard to case or the
// folder separator), size and CRC-32, taken in the order of the names. The play times are kept
// under it.
QByteArray MosaicContentKey(const TZipFile& archive);

#pragma once

#include "net/net_geometry.h"
#include "platform/file_access.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

class ProgramDATA;
class JpegEncoder;
class TZipFile;

// A mosaic package that could not be made: the folder cannot be created, a tile cannot be
// encoded, or the file cannot be written. The text names the path and the reason in English;
// a file that could not be made or written also comes with its reason for the player.
class PackageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    PackageError(const QString& message, const FileFailure& failure)
        : std::runtime_error(message.toStdString()), failure_(failure) {}

    const std::optional<FileFailure>& Failure() const { return failure_; }

private:
    std::optional<FileFailure> failure_;
};

// Cuts a picture under a net into tiles and writes them with their description as a mosaic
// package: Path_to_repos + "/" + MosaicFileName of the program data, tiles JPEG (quality 90)
// or BMP as its CompressLevel says, named NamePattern_column_row in column order. A
// NamePattern that cannot name files (IsWritableNamePattern), taken over from an opened
// package, is not written: the tiles are then named with the editor's own pattern.
class ImageProc {
public:
    // `picture` is the picture the net lies over, at its own pixel size.
    ImageProc(const QImage& picture, const NetCut& net, ProgramDATA& data);

    // Writes the package, replacing an older one of the same name in one step: a failed write
    // leaves the older package as it was. Returns false, writing nothing, when the net lies
    // over no picture, or when no folder is set (after the message "Extractor 196"). Throws
    // PackageError for every other failure; the caller shows it.
    bool MakePackage();

    // The ten lines of "desc.txt" for a package of this net written now.
    QStringList DescriptionLines() const;
    QString PackagePath() const;

private:
    bool jpegTiles() const;
    QString tileExtension() const;
    // The program data's NamePattern where it can name files, else the editor's own.
    QString namePattern() const;
    // What every tile's entry name begins and ends with, as stored.
    struct TileNames {
        QByteArray prefix; // the name pattern and "_"
        bool utf8 = false; // the prefix is UTF-8, not the ANSI code page
        QByteArray extension;
    };
    TileNames tileNames() const;
    // Encodes the tile, counted in column order, into the archive.
    void packTile(TZipFile& archive, JpegEncoder& encoder, const QImage& picture, int tile,
                  const TileNames& names) const;

    QImage picture_;
    NetCut net_;
    ProgramDATA& data_;
};

// The mosaic's name in its description: the file name without its extension, which is removed
// wherever it occurs ("a.mzt.mzt" gives "a"), and without folders.
QString MosaicName(const QString& fileName);

/*
 * Reads and checks mosaic packages. The description's keys are parsed into a MosaicDescription,
 * refusing grids and cell sizes outside the mosaic limits. ReadMosaicDescription then looks up
 * every tile entry and checks its claimed size before any tile is inflated. ReadMosaicTile decodes
 * one tile at a time, its size taken from the cell or else from the tile's own header, and JPEG
 * tiles must be a single baseline scan. Each failure is thrown as a MosaicError naming the part,
 * the entry and the detail, and a content key hashes the archive's entry list.
 */
#include "files/mosaic_package.h"

#include "files/bmp_codec.h"
#include "files/description.h"
#include "files/extractor.h"
#include "files/jpeg_codec.h"
#include "files/zip_file.h"

#include <QCryptographicHash>
#include <algorithm>
#include <utility>
#include <vector>

namespace {

using Part = MosaicError::Part;

const QString kDescription = QStringLiteral("desc.txt");

// A conversion failure becomes a MosaicError on desc.txt, its detail the key, ": " and the
// converter's own text.
int descriptionInt(const QStringList& lines, const QString& key) {
    try {
        return DescriptionInt(lines, key);
    } catch (const ConvertError& error) {
        throw MosaicError(Part::Description, kDescription,
                          key + QStringLiteral(": ") + QString::fromUtf8(error.what()));
    }
}

// The picture's width and height are multiplied in qint64, so a message about 32 tiles of a huge
// cell shows the true product rather than a wrapped int.
QString tooLargeText(int columns, int rows, QSize cell) {
    return QStringLiteral("%1 x %2 tiles of %3 x %4 pixels make a picture of %5 x %6, larger "
                          "than a mosaic can be (%7 pixels either way, %8 in all)")
        .arg(columns)
        .arg(rows)
        .arg(cell.width())
        .arg(cell.height())
        .arg(qint64(columns) * cell.width())
        .arg(qint64(rows) * cell.height())
        .arg(kMaxMosaicSide)
        .arg(kMaxMosaicPixels);
}

// The pixels of one tile: the cell's, or without a cell the tile's share of the largest mosaic.
qint64 tilePixels(QSize cell, int columns, int rows) {
    if (cell.isValid())
        return qint64(cell.width()) * cell.height();
    // For example, 4 columns and 2 rows give each tile kMaxMosaicPixels / 8; a count below 1 is
    // taken as 1, so the division never has a zero divisor.
    return kMaxMosaicPixels / (qint64(qMax(1, columns)) * qMax(1, rows));
}

// Refuses an entry that claims more bytes than its tile can need, before it is inflated.
void checkTileEntrySize(const Extractor& reader, int entry, const QString& name, qint64 pixels) {
    const qint64 claimed = reader.Archive().Files.at(entry).UncompressedSize;
    // The claim comes from the archive's directory, so a large entry is refused before any of its
    // bytes are inflated.
    const qint64 most = kMaxTileBytesPerPixel * pixels + kMaxTileOverheadBytes;
    if (claimed > most)
        throw MosaicError(Part::Tile, name,
                          QStringLiteral("the entry claims %1 bytes, more than a tile of %2 "
                                         "pixels can need (%3)")
                              .arg(claimed)
                              .arg(pixels)
                              .arg(most));
}

} // namespace

// An archive-level error passes an empty entry, and its text is then the detail alone; otherwise
// the text reads "entry: detail".
MosaicError::MosaicError(Part part, const QString& entry, const QString& detail)
    : std::runtime_error(
          (entry.isEmpty() ? detail : entry + QStringLiteral(": ") + detail).toStdString()),
      Where(part), Entry(entry), Detail(detail) {}

QString MosaicDescription::Extension() const {
    return JpegTiles ? QStringLiteral(".jpg") : QStringLiteral(".bmp");
}

QString MosaicDescription::TileName(int column, int row) const {
    return NamePattern + QLatin1Char('_') + QString::number(column) + QLatin1Char('_') +
           QString::number(row) + Extension();
}

bool MosaicFits(int columns, int rows, QSize cell) {
    // Worked in qint64: 0 columns or a cell side below 1 gives a width or height of 0 or less, and
    // the check fails before the limits are compared.
    const qint64 width = qint64(columns) * cell.width();
    const qint64 height = qint64(rows) * cell.height();
    return width > 0 && height > 0 && width <= kMaxMosaicSide && height <= kMaxMosaicSide &&
           width * height <= kMaxMosaicPixels;
}

MosaicDescription ParseMosaicDescription(const QStringList& lines) {
    MosaicDescription mosaic;
    mosaic.Columns = descriptionInt(lines, QStringLiteral("X_Size"));
    mosaic.Rows = descriptionInt(lines, QStringLiteral("Y_Size"));
    mosaic.Shape = descriptionInt(lines, QStringLiteral("Shape"));
    // The grid is checked before the cell, so the cell's products below never see a grid of zero
    // or more than kMaxMosaicGrid tiles each way.
    if (mosaic.Columns < 1 || mosaic.Rows < 1 || mosaic.Columns > kMaxMosaicGrid ||
        mosaic.Rows > kMaxMosaicGrid)
        throw MosaicError(Part::Description, kDescription,
                          QStringLiteral("X_Size x Y_Size is %1 x %2; a mosaic has 1 to %3 "
                                         "tiles each way")
                              .arg(mosaic.Columns)
                              .arg(mosaic.Rows)
                              .arg(kMaxMosaicGrid));
    // The cell size counts only when both keys are there.
    if (DescriptionHasKey(lines, QStringLiteral("Cell_X_Size")) &&
        DescriptionHasKey(lines, QStringLiteral("Cell_Y_Size"))) {
        const QSize cell(descriptionInt(lines, QStringLiteral("Cell_X_Size")),
                         descriptionInt(lines, QStringLiteral("Cell_Y_Size")));
        // A side below 1 is refused here with its own message, before MosaicFits would refuse it
        // as too large.
        if (cell.width() < 1 || cell.height() < 1)
            throw MosaicError(Part::Description, kDescription,
                              QStringLiteral("Cell_X_Size x Cell_Y_Size is %1 x %2; a tile has "
                                             "at least one pixel each way")
                                  .arg(cell.width())
                                  .arg(cell.height()));
        if (!MosaicFits(mosaic.Columns, mosaic.Rows, cell))
            throw MosaicError(Part::Description, kDescription,
                              tooLargeText(mosaic.Columns, mosaic.Rows, cell));
        // Without both cell keys, Cell stays invalid and the tile size is taken later from the
        // first tile read.
        mosaic.Cell = cell;
    }
    mosaic.NamePattern = DescriptionValue(lines, QStringLiteral("NamePattern"));
    // Only the exact text ".jpg" chooses JPEG; ".JPG", ".bmp" or a missing key all give BMP tiles.
    mosaic.JpegTiles =
        DescriptionValue(lines, QStringLiteral("ExtPattern")) == QLatin1String(".jpg");
    return mosaic;
}

MosaicDescription ReadMosaicDescription(Extractor& reader) {
    // A reader that has already loaded a file is used as it is; only an unloaded one is opened.
    if (reader.LoadedPath().isEmpty() && !reader.Open())
        throw MosaicError(Part::Archive, QString(), QStringLiteral("the file cannot be read"));
    const TZipFile& archive = reader.Archive();
    if (archive.GetCount() == 0)
        throw MosaicError(Part::Archive, QString(),
                          QStringLiteral("no entries: not a mosaic package"));
    // An archive whose central directory is cut short is refused even when it has entries.
    if (!archive.Complete)
        throw MosaicError(Part::Archive, QString(),
                          QStringLiteral("the archive is cut short: its central directory is "
                                         "missing or incomplete"));
    const int entry = reader.EntryIndex(kDescription);
    if (entry < 0)
        throw MosaicError(Part::Description, kDescription,
                          QStringLiteral("the package has no description"));
    const qint64 claimed = archive.Files.at(entry).UncompressedSize;
    // Checked against the directory's claim before ReadText inflates the description.
    if (claimed > kMaxDescriptionBytes)
        throw MosaicError(Part::Description, kDescription,
                          QStringLiteral("%1 bytes, more than a description can need (%2)")
                              .arg(claimed)
                              .arg(kMaxDescriptionBytes));
    QStringList lines;
    if (!reader.ReadText(lines, kDescription))
        throw MosaicError(Part::Description, kDescription,
                          QStringLiteral("the description cannot be read"));
    const MosaicDescription mosaic = ParseMosaicDescription(lines);

    // Every tile is looked up before one is decoded: a package of a few entries cannot make
    // the game build a whole grid.
    const qint64 pixels = tilePixels(mosaic.Cell, mosaic.Columns, mosaic.Rows);
    // Columns on the outside and rows inside, so the first missing tile reported is the one
    // earliest in column order.
    for (int column = 0; column < mosaic.Columns; ++column) {
        for (int row = 0; row < mosaic.Rows; ++row) {
            const QString name = mosaic.TileName(column, row);
            const int tile = reader.EntryIndex(name);
            if (tile < 0)
                throw MosaicError(Part::Tile, name, QStringLiteral("the tile is missing"));
            checkTileEntrySize(reader, tile, name, pixels);
        }
    }
    return mosaic;
}

QImage ReadMosaicTile(Extractor& reader, const QString& name, QSize cell, int columns, int rows) {
    const int entry = reader.EntryIndex(name);
    if (entry < 0)
        throw MosaicError(Part::Tile, name, QStringLiteral("the tile is missing"));
    // The size bound is checked again for each tile read here, with the same pixel count as
    // ReadMosaicDescription uses.
    checkTileEntrySize(reader, entry, name, tilePixels(cell, columns, rows));
    const QByteArray bytes = reader.Archive().GetUncompressed(entry);
    const bool jpeg = reader.JpegTiles();
    QSize size = cell;
    // When the cell is known, every tile must match it; otherwise the size this tile's header
    // gives is used only for this call.
    if (!size.isValid()) {
        // The first tile sets the size of all; a header that cannot be read is left to the
        // decoder's own words.
        size = jpeg ? JpegPictureSize(bytes) : BmpPictureSize(bytes);
        // A header that cannot be read gives an invalid size, which skips this check and leaves
        // the decoder to report the fault.
        if (size.isValid() && !MosaicFits(columns, rows, size))
            throw MosaicError(Part::Tile, name, tooLargeText(columns, rows, size));
    }
    QString error;
    // JpegLimits{size, 1} demands exactly this size and one baseline scan; the reader's shared
    // decoder is reused from tile to tile.
    const QImage image = jpeg ? reader.TileDecoder().Decode(bytes, &error, JpegLimits{size, 1})
                              : DecodeBmp(bytes, &error, size);
    if (image.isNull())
        throw MosaicError(Part::Tile, name, error);
    return image;
}

bool IsWritableNamePattern(const QString& pattern) {
    // The longest tile name adds "_31_31.jpg".
    constexpr int kLongestEnding = 10;
    // With the ten bytes of "_31_31.jpg", a pattern of 245 UTF-8 bytes passes and one of 246
    // fails; ".." anywhere in the pattern is refused.
    if (pattern.contains(QLatin1String("..")) || pattern.toUtf8().size() + kLongestEnding > 255)
        return false;
    for (const QChar c : pattern) {
        // Control characters and the characters that Windows forbids in file names are refused, as
        // is any path separator.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control ||
            QStringView(u"/\\<>:\"|?*").contains(c))
            return false;
    }
    return true;
}

QByteArray MosaicContentKey(const TZipFile& archive) {
    std::vector<std::pair<QByteArray, const TLocalFile*>> entries;
    entries.reserve(size_t(archive.Files.size()));
    for (const TLocalFile& entry : archive.Files)
        entries.emplace_back(entry.FileName.toLower().replace('\\', '/'), &entry);
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // Each entry adds one line of name, uncompressed size and CRC-32 in hex; the key is the SHA-1
    // of these lines as hex text.
    for (const auto& [name, entry] : entries)
        hash.addData(name + '\t' + QByteArray::number(entry->UncompressedSize) + '\t' +
                     QByteArray::number(entry->Crc32, 16) + '\n');
    return hash.result().toHex();
}

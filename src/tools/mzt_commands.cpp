/*
 * Runs the tool's make, info and check commands, with helpers shared by these commands.
 * MakeCommand loads a picture, computes and places the net, and has ImageProc cut and write the
 * package. InfoCommand reads the archive directory itself, printing any desc.txt and one row per
 * entry. CheckCommand opens the package through Extractor with OpenMztPackage, then reads the
 * description and every tile. Text from a package or path goes through printable before reaching a
 * terminal, and each failure is reported through MztFail, which returns kMztFailed.
 */
#include "tools/mzt_commands.h"

#include "app/program_data.h"
#include "files/description.h"
#include "files/extractor.h"
#include "files/image_proc.h"
#include "files/mosaic_package.h"
#include "files/picture_loader.h"
#include "files/zip_file.h"
#include "net/net_geometry.h"
#include "platform/code_page.h"
#include "platform/dialogs.h"
#include "platform/file_access.h"

#include <QFileInfo>
#include <QTextStream>

namespace {

// Text from a package as it can be printed on a terminal: control characters (which could move
// the cursor or clear the screen) and the backslash written as escapes.
QString printable(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else if (c.category() == QChar::Other_Format) // direction overrides and the like
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

QString entryName(const TLocalFile& entry) {
    // The raw name bytes are decoded according to the entry's general-purpose flags before
    // escaping.
    return printable(ZipEntryNameText(entry.FileName, entry.GeneralPurposeBitFlag));
}

} // namespace

int MztFail(QTextStream& err, const QString& path, const QString& reason) {
    // Newlines in the reason become spaces, so each failure stays on one line on standard error;
    // both the path and the reason are escaped.
    err << "zellora-mzt: " << printable(path) << ": "
        << printable(QString(reason).replace(QLatin1Char('\n'), u' ')) << Qt::endl;
    return kMztFailed;
}

// Returns nothing on success, or the message to report.
std::optional<QString> OpenMztPackage(Extractor& reader, const QString& package) {
    if (!reader.SetSource(package)) {
        // The reader takes regular files only; say what the path is instead.
        FileFailure failure;
        // When SetSource refuses the path, IsRegularFile is called only for its failure detail,
        // which explains what the path is.
        IsRegularFile(package, &failure);
        return QStringLiteral("Cannot open file \"%1\". %2").arg(package, failure.detail);
    }
    if (!reader.Open())
        return reader.OpenError();
    return std::nullopt;
}

int MakeCommand(const MakeOptions& options, QTextStream& out, QTextStream& err) {
    const LoadedPicture loaded = LoadPicture(options.picture);
    // The extension is checked before the image, so an unsupported file type gets the list of
    // accepted types instead of a loader error.
    if (loaded.unknownExtension)
        return MztFail(err, options.picture,
                       QStringLiteral("not a picture file (.bmp, .jpg, .jpeg, .png or .gif)"));
    if (loaded.image.isNull())
        return MztFail(err, options.picture, loaded.error);

    const NetPARAM params{options.shape, options.grid, options.grid};
    const NetGeometry geometry =
        ComputeNetGeometry(loaded.image.size(), options.scaleTenths, params);
    // PlaceNet shifts the requested corner so that the net of the computed size stays inside the
    // picture's rectangle.
    const QPoint corner =
        PlaceNet(options.at, loaded.image.rect(), QSize(geometry.netWidth, geometry.netHeight));

    ProgramDATA data;
    // JPEG tiles unless --bmp is given. The output path is then split into folder and file name,
    // as ProgramDATA holds them.
    data.SetCompressLevel(!options.bmp);
    const QFileInfo output(options.output);
    data.Path_to_repos = output.absolutePath();
    data.MosaicFileName = output.fileName();
    ImageProc cutter(loaded.image, CutUnderNet(corner, geometry, params), data);
    try {
        cutter.MakePackage();
    } catch (const PackageError& error) {
        return MztFail(err, options.output, QString::fromUtf8(error.what()));
    }
    // The reported cell size comes from the computed geometry, not from the written tiles.
    const QSize cell = NetCellSize(geometry, params);
    out << cutter.PackagePath() << ": " << options.grid << " x " << options.grid << " tiles of "
        << cell.width() << " x " << cell.height() << " (" << data.ExtPattern << ") cut at "
        << corner.x() << "," << corner.y() << Qt::endl;
    return kMztOk;
}

int InfoCommand(const QString& package, QTextStream& out, QTextStream& err) {
    TZipFile archive;
    try {
        archive.LoadFromFile(package);
    } catch (const ZipError& error) {
        return MztFail(err, package, QString::fromUtf8(error.what()));
    }
    int result = kMztOk;
    for (int i = 0; i < archive.GetCount(); ++i) {
        // compare returns zero on a match, so only entries named desc.txt, in any case, are
        // printed. Each such entry is printed separately.
        if (entryName(archive.Files[i]).compare(QLatin1String("desc.txt"), Qt::CaseInsensitive))
            continue;
        try {
            // No more than a description can be: a line of digits can be megabytes long.
            if (archive.Files[i].UncompressedSize > kMaxDescriptionBytes)
                throw ZipError(QStringLiteral("desc.txt claims %1 bytes, more than a description "
                                              "can need (%2)")
                                   .arg(archive.Files[i].UncompressedSize)
                                   .arg(kMaxDescriptionBytes)
                                   .toStdString());
            out << "Description:" << Qt::endl;
            for (const QString& line : SplitTextLines(DecodeAnsiText(archive.GetUncompressed(i))))
                out << "  " << printable(line) << Qt::endl;
        } catch (const ZipError& error) {
            result = MztFail(err, package, QString::fromUtf8(error.what()));
        }
    }
    out << "Entries: " << archive.GetCount() << Qt::endl;
    out << QStringLiteral("  %1 %2 %3 %4")
               .arg(QStringLiteral("compressed"), 10)
               .arg(QStringLiteral("size"), 10)
               .arg(QStringLiteral("crc32"), 8)
               .arg(QStringLiteral("name"))
        << Qt::endl;
    for (const TLocalFile& entry : archive.Files) {
        // Columns are right-aligned to match the header. The CRC-32 is printed as eight
        // zero-padded hex digits.
        out << QStringLiteral("  %1 %2 %3 %4")
                   .arg(entry.CompressedSize, 10)
                   .arg(entry.UncompressedSize, 10)
                   .arg(entry.Crc32, 8, 16, QLatin1Char('0'))
                   .arg(entryName(entry))
            << Qt::endl;
    }
    return result;
}

int CheckCommand(const QString& package, QTextStream& out, QTextStream& err) {
    // The package is read as the game reads it, with the same checks in the same order.
    QuietDialogs quiet;
    ProgramDATA data;
    Extractor reader(&data);
    if (const auto reason = OpenMztPackage(reader, package))
        return MztFail(err, package, *reason);
    try {
        const MosaicDescription mosaic = ReadMosaicDescription(reader);
        data.SetCompressLevel(mosaic.JpegTiles);
        // Without a cell size in the description the first tile's size counts, as on the board.
        QSize cell = mosaic.Cell;
        // Tiles are read column by column, row by row within each column. Each read receives the
        // expected cell and then replaces it with that tile's size, so every tile is checked
        // against the one before it.
        for (int column = 0; column < mosaic.Columns; ++column) {
            for (int row = 0; row < mosaic.Rows; ++row) {
                const QImage tile = ReadMosaicTile(reader, mosaic.TileName(column, row), cell,
                                                   mosaic.Columns, mosaic.Rows);
                cell = tile.size();
            }
        }
        // The size printed is that of the last tile read. Any exception stops the check at the
        // first reason it gives.
        out << printable(package) << ": sound, " << mosaic.Columns << " x " << mosaic.Rows
            << " tiles of " << cell.width() << " x " << cell.height() << " (" << mosaic.Extension()
            << ")" << Qt::endl;
    } catch (const std::exception& error) {
        return MztFail(err, package, QString::fromUtf8(error.what()));
    }
    return kMztOk;
}

#include "tools/mzt_commands.h"

#include "app/program_data.h"
#include "files/description.h"
#include "files/extractor.h"
#include "files/image_proc.h"
#include "files/picture_loader.h"
#include "files/zip_file.h"
#include "net/net_geometry.h"
#include "platform/code_page.h"
#include "platform/dialogs.h"

#include <QFileInfo>
#include <QTextStream>

namespace {

// Keeps the reader's messages (they would go to standard error) as the reason of a failure.
class KeptMessages final : public Dialogs {
public:
    KeptMessages() { Dialogs::Install(this); }
    ~KeptMessages() override { Dialogs::Install(nullptr); }

    int MessageBox(const QString& text, const QString&, Buttons, Icon) override {
        last = text;
        return Ok;
    }
    QString OpenFileName(const FileRequest&) override { return {}; }
    QString SaveFileName(const FileRequest&) override { return {}; }

    QString last;
};

int fail(QTextStream& err, const QString& path, const QString& reason) {
    err << "zellora-mzt: " << path << ": " << QString(reason).replace(QLatin1Char('\n'), u' ')
        << Qt::endl;
    return kMztFailed;
}

QString entryName(const TLocalFile& entry) {
    return ZipEntryNameText(entry.FileName, entry.GeneralPurposeBitFlag);
}

QString tileName(const ProgramDATA& data, int column, int row) {
    return data.NamePattern + QLatin1Char('_') + QString::number(column) + QLatin1Char('_') +
           QString::number(row) + data.ExtPattern;
}

} // namespace

int MakeCommand(const MakeOptions& options, QTextStream& out, QTextStream& err) {
    const LoadedPicture loaded = LoadPicture(options.picture);
    if (loaded.unknownExtension)
        return fail(err, options.picture,
                    QStringLiteral("not a picture file (.bmp, .jpg, .jpeg, .png or .gif)"));
    if (loaded.image.isNull())
        return fail(err, options.picture, loaded.error);

    const NetPARAM params{options.shape, options.grid, options.grid};
    const NetGeometry geometry =
        ComputeNetGeometry(loaded.image.size(), options.scaleTenths, params);
    const QPoint corner =
        PlaceNet(options.at, loaded.image.rect(), QSize(geometry.netWidth, geometry.netHeight));

    ProgramDATA data;
    data.SetCompressLevel(!options.bmp);
    const QFileInfo output(options.output);
    data.Path_to_repos = output.absolutePath();
    data.MosaicFileName = output.fileName();
    ImageProc cutter(loaded.image, CutUnderNet(corner, geometry, params), data);
    try {
        cutter.MakePackage();
    } catch (const PackageError& error) {
        return fail(err, options.output, QString::fromUtf8(error.what()));
    }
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
        return fail(err, package, QString::fromUtf8(error.what()));
    }
    int result = kMztOk;
    for (int i = 0; i < archive.GetCount(); ++i) {
        if (entryName(archive.Files[i]).compare(QLatin1String("desc.txt"), Qt::CaseInsensitive))
            continue;
        try {
            out << "Description:" << Qt::endl;
            for (const QString& line : SplitTextLines(DecodeAnsiText(archive.GetUncompressed(i))))
                out << "  " << line << Qt::endl;
        } catch (const ZipError& error) {
            result = fail(err, package, QString::fromUtf8(error.what()));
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
    TZipFile archive;
    try {
        archive.LoadFromFile(package);
        if (archive.GetCount() == 0)
            return fail(err, package, QStringLiteral("no entries: not a mosaic package"));
        for (int i = 0; i < archive.GetCount(); ++i)
            archive.GetUncompressed(i);
    } catch (const ZipError& error) {
        return fail(err, package, QString::fromUtf8(error.what()));
    }

    // From here on the package is read as the game reads it.
    KeptMessages messages;
    ProgramDATA data;
    Extractor reader(&data);
    QStringList description;
    if (!reader.SetSource(package) || !reader.ReadText(description, QStringLiteral("desc.txt")))
        return fail(err, package, QStringLiteral("no desc.txt"));
    // The numbers the game reads, as it converts them; the cell size only when both are given.
    const bool hasCellSize = DescriptionHasKey(description, QStringLiteral("Cell_X_Size")) &&
                             DescriptionHasKey(description, QStringLiteral("Cell_Y_Size"));
    QStringList keys{QStringLiteral("X_Size"), QStringLiteral("Y_Size"), QStringLiteral("Shape")};
    if (hasCellSize)
        keys << QStringLiteral("Cell_X_Size") << QStringLiteral("Cell_Y_Size");
    QList<int> numbers;
    for (const QString& key : keys) {
        try {
            numbers << DescriptionInt(description, key);
        } catch (const ConvertError& error) {
            return fail(
                err, package,
                QStringLiteral("desc.txt: %1: %2").arg(key, QString::fromUtf8(error.what())));
        }
    }
    const int columns = numbers[0];
    const int rows = numbers[1];
    const QSize cell = hasCellSize ? QSize(numbers[3], numbers[4]) : QSize();
    if (columns < 1 || rows < 1)
        return fail(err, package, QStringLiteral("desc.txt: %1 x %2 tiles").arg(columns).arg(rows));
    data.NamePattern = DescriptionValue(description, QStringLiteral("NamePattern"));
    data.SetCompressLevel(DescriptionValue(description, QStringLiteral("ExtPattern")) ==
                          QLatin1String(".jpg"));

    for (int column = 0; column < columns; ++column) {
        for (int row = 0; row < rows; ++row) {
            const QString name = tileName(data, column, row);
            QImage tile;
            messages.last.clear();
            if (!reader.ReadPicture(tile, name))
                return fail(err, package,
                            messages.last.isEmpty() ? QStringLiteral("tile %1 is missing").arg(name)
                                                    : messages.last);
            if (cell.isValid() && tile.size() != cell)
                return fail(err, package,
                            QStringLiteral("tile %1 is %2 x %3, the description says %4 x %5")
                                .arg(name, QString::number(tile.width()),
                                     QString::number(tile.height()), QString::number(cell.width()),
                                     QString::number(cell.height())));
        }
    }
    out << package << ": sound, " << columns << " x " << rows << " tiles";
    if (cell.isValid())
        out << " of " << cell.width() << " x " << cell.height();
    out << " (" << data.ExtPattern << ")" << Qt::endl;
    return kMztOk;
}

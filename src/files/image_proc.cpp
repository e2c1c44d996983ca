#include "files/image_proc.h"

#include "app/program_data.h"
#include "files/bmp_codec.h"
#include "files/jpeg_codec.h"
#include "files/zip_file.h"
#include "lang/dynamic_text.h"
#include "platform/code_page.h"
#include "platform/dialogs.h"

#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QRegularExpression>

namespace {

constexpr quint16 kUtf8NamesFlag = 1 << 11;

QString createdNow() {
    const QLocale locale = QLocale::system();
    const QDateTime now = QDateTime::currentDateTime();
    // The desktop's long time format may end in the time zone; a mosaic's time never had one.
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(QRegularExpression(QStringLiteral("\\s*t+")));
    return locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(now.time(), timeFormat);
}

// The tile's pixels: a view into the picture when the cell lies inside it (no copy), else a
// copy whose pixels outside the picture are black.
QImage tileOf(const QImage& picture, const QRect& cell) {
    if (!picture.rect().contains(cell))
        return picture.copy(cell);
    return QImage(picture.constScanLine(cell.top()) + cell.left() * 4, cell.width(), cell.height(),
                  picture.bytesPerLine(), QImage::Format_RGB32);
}

// Appends an entry. Names that Windows-1251 cannot hold are written in UTF-8 and flagged so,
// as other archivers do, so that readers still find them.
void addEntry(TZipFile& archive, const QString& name, const QByteArray& data) {
    const bool ansi = FitsAnsiCodePage(name);
    const int index = archive.AddFile(ansi ? EncodeAnsiText(name) : name.toUtf8());
    archive.SetUncompressed(index, data);
    if (!ansi) {
        archive.Files[index].GeneralPurposeBitFlag |= kUtf8NamesFlag;
        archive.CentralDirectory[index].GeneralPurposeBitFlag |= kUtf8NamesFlag;
    }
}

void showEmptyFolderMessage() {
    const QString caption = ProgramData != nullptr && !ProgramData->AppTitle.isEmpty()
                                ? ProgramData->AppTitle
                                : DynamicText(0);
    Dialogs::Current().MessageBox(QStringLiteral("Папка для мозаик не задана.\nExtractor 196"),
                                  caption, Dialogs::Buttons::Ok, Dialogs::Icon::Error);
}

} // namespace

QString MosaicName(const QString& fileName) {
    QString name = fileName;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.remove(name.mid(dot), Qt::CaseSensitive);
    return name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
}

ImageProc::ImageProc(const QImage& picture, const NetCut& net, ProgramDATA& data)
    : picture_(picture), net_(net), data_(data) {}

bool ImageProc::jpegTiles() const {
    return data_.CompressLevel && data_.ExtPattern == QLatin1String(".jpg");
}

// The tiles' ending follows their real format, even if the two settings disagree.
QString ImageProc::tileExtension() const {
    return jpegTiles() ? QStringLiteral(".jpg") : QStringLiteral(".bmp");
}

QString ImageProc::PackagePath() const {
    return QDir(data_.Path_to_repos).filePath(data_.MosaicFileName);
}

QStringList ImageProc::DescriptionLines() const {
    return {
        QStringLiteral("Version=2.2"),
        QStringLiteral("Name=") + MosaicName(data_.MosaicFileName),
        QStringLiteral("Created=") + createdNow(),
        QStringLiteral("X_Size=%1").arg(net_.columns()),
        QStringLiteral("Y_Size=%1").arg(net_.rows()),
        QStringLiteral("Cell_X_Size=%1").arg(net_.cellSize.width()),
        QStringLiteral("Cell_Y_Size=%1").arg(net_.cellSize.height()),
        QStringLiteral("Shape=%1").arg(net_.shape),
        QStringLiteral("NamePattern=") + data_.NamePattern,
        QStringLiteral("ExtPattern=") + tileExtension(),
    };
}

bool ImageProc::MakePackage() {
    if (!net_.coversPicture)
        return false;
    if (data_.Path_to_repos.isEmpty()) {
        showEmptyFolderMessage();
        return false;
    }
    const QString path = PackagePath();
    if (net_.cellSize.isEmpty() || net_.columns() < 1 || net_.rows() < 1)
        throw PackageError(
            QStringLiteral("Cannot write %1: the net's cells are empty.").arg(path).toStdString());
    if (!QDir().mkpath(data_.Path_to_repos))
        throw PackageError(QStringLiteral("Cannot create the folder %1.")
                               .arg(QDir::toNativeSeparators(data_.Path_to_repos))
                               .toStdString());

    const bool jpeg = jpegTiles();
    const QString extension = tileExtension();
    TZipFile archive;
    addEntry(
        archive, QStringLiteral("desc.txt"),
        EncodeAnsiText(DescriptionLines().join(QLatin1String("\r\n")) + QLatin1String("\r\n")));

    const QImage picture = picture_.convertToFormat(QImage::Format_RGB32);
    for (int column = 0; column < net_.columns(); ++column) {
        for (int row = 0; row < net_.rows(); ++row) {
            const QImage tile = tileOf(
                picture, QRect(QPoint(net_.tileLefts[column], net_.tileTops[row]), net_.cellSize));
            QString error;
            const QByteArray encoded = jpeg ? EncodeJpeg(tile, 90, &error) : EncodeBmp(tile);
            if (encoded.isEmpty())
                throw PackageError(
                    QStringLiteral("Cannot encode tile %1, %2 of %3: %4")
                        .arg(QString::number(column), QString::number(row), path, error)
                        .toStdString());
            addEntry(archive,
                     data_.NamePattern + QLatin1Char('_') + QString::number(column) +
                         QLatin1Char('_') + QString::number(row) + extension,
                     encoded);
        }
    }

    try {
        archive.SaveToFile(path);
    } catch (const ZipError& error) {
        throw PackageError(QStringLiteral("Cannot write %1: %2")
                               .arg(path, QString::fromUtf8(error.what()))
                               .toStdString());
    }
    return true;
}

#include "files/image_proc.h"

#include "app/program_data.h"
#include "files/bmp_codec.h"
#include "files/jpeg_codec.h"
#include "files/mosaic_package.h"
#include "files/zip_file.h"
#include "lang/dynamic_text.h"
#include "platform/code_page.h"
#include "platform/dialogs.h"

#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr quint16 kUtf8NamesFlag = 1 << 11;
// Beyond a few cores the single save at the end outweighs what more threads would win.
constexpr int kMaxPackingThreads = 8;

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

// An entry name as stored: Windows-1251 when it holds every character, otherwise UTF-8 with
// the flag other archivers set for it, so that readers still find the entry.
struct EntryName {
    QByteArray bytes;
    bool utf8 = false;
};

EntryName entryName(const QString& name) {
    if (FitsAnsiCodePage(name))
        return {EncodeAnsiText(name), false};
    return {name.toUtf8(), true};
}

void addEntry(TZipFile& archive, const EntryName& name, const QByteArray& data) {
    const int index = archive.AddFile(name.bytes);
    archive.SetUncompressed(index, data);
    if (name.utf8) {
        archive.Files[index].GeneralPurposeBitFlag |= kUtf8NamesFlag;
        archive.CentralDirectory[index].GeneralPurposeBitFlag |= kUtf8NamesFlag;
    }
}

void showEmptyFolderMessage(const ProgramDATA& data) {
    const QString caption = data.AppTitle.isEmpty() ? DynamicText(kTextProductName) : data.AppTitle;
    Dialogs::Current().MessageBox(DynamicText(kTextNoMosaicFolder) +
                                      QStringLiteral("\nExtractor 196"),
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

QString ImageProc::namePattern() const {
    return IsWritableNamePattern(data_.NamePattern) ? data_.NamePattern
                                                    : ProgramDATA::DefaultNamePattern();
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
        QStringLiteral("NamePattern=") + namePattern(),
        QStringLiteral("ExtPattern=") + tileExtension(),
    };
}

void ImageProc::packTiles(TZipFile& archive, const QImage& picture, int first, int last) const {
    const bool jpeg = jpegTiles();
    // Only the numbers change from tile to tile, and they read the same in both encodings.
    const EntryName prefix = entryName(namePattern() + QLatin1Char('_'));
    const QByteArray extension = tileExtension().toLatin1();
    for (int tile = first; tile < last; ++tile) {
        const int column = tile / net_.rows();
        const int row = tile % net_.rows();
        const QImage pixels = tileOf(
            picture, QRect(QPoint(net_.tileLefts[column], net_.tileTops[row]), net_.cellSize));
        QString error;
        const QByteArray encoded = jpeg ? EncodeJpeg(pixels, 90, &error) : EncodeBmp(pixels);
        if (encoded.isEmpty())
            throw PackageError(
                QStringLiteral("Cannot encode tile %1, %2 of %3: %4")
                    .arg(QString::number(column), QString::number(row), PackagePath(), error)
                    .toStdString());
        addEntry(
            archive,
            {prefix.bytes + QByteArray::number(column) + '_' + QByteArray::number(row) + extension,
             prefix.utf8},
            encoded);
    }
}

bool ImageProc::MakePackage() {
    if (!net_.coversPicture)
        return false;
    if (data_.Path_to_repos.isEmpty()) {
        showEmptyFolderMessage(data_);
        return false;
    }
    const QString path = PackagePath();
    if (net_.cellSize.isEmpty() || net_.columns() < 1 || net_.rows() < 1)
        throw PackageError(
            QStringLiteral("Cannot write %1: the net's cells are empty.").arg(path).toStdString());
    if (!QDir().mkpath(data_.Path_to_repos))
        throw PackageError(QStringLiteral("Cannot create the folder %1.")
                               .arg(QDir::toNativeSeparators(data_.Path_to_repos)),
                           FileFailureFromErrno(errno));

    // Every core encodes and deflates one run of consecutive tiles into an archive of its own;
    // the runs are joined in order, so the package is the same as one core would write.
    const QImage picture = picture_.convertToFormat(QImage::Format_RGB32);
    const int tiles = net_.columns() * net_.rows();
    const int runs =
        std::clamp(QThread::idealThreadCount(), 1, std::min(tiles, kMaxPackingThreads));
    std::vector<TZipFile> packed(static_cast<std::size_t>(runs));
    std::vector<std::exception_ptr> failures(static_cast<std::size_t>(runs));
    const auto pack = [&](int run) {
        try {
            packTiles(packed[std::size_t(run)], picture, tiles * run / runs,
                      tiles * (run + 1) / runs);
        } catch (...) {
            failures[std::size_t(run)] = std::current_exception();
        }
    };
    {
        std::vector<std::jthread> helpers;
        for (int run = 1; run < runs; ++run) {
            try {
                helpers.emplace_back(pack, run);
            } catch (const std::system_error&) {
                pack(run); // no thread to spare: this one does the run
            }
        }
        pack(0);
    }

    try {
        TZipFile archive;
        addEntry(
            archive, entryName(QStringLiteral("desc.txt")),
            EncodeAnsiText(DescriptionLines().join(QLatin1String("\r\n")) + QLatin1String("\r\n")));
        for (std::size_t run = 0; run < packed.size(); ++run) {
            if (failures[run])
                std::rethrow_exception(failures[run]);
            archive.Files += packed[run].Files;
            archive.CentralDirectory += packed[run].CentralDirectory;
        }
        archive.SaveToFile(path);
    } catch (const ZipFileError& error) {
        throw PackageError(QStringLiteral("Cannot write %1: %2").arg(path, error.Failure().detail),
                           error.Failure());
    } catch (const ZipError& error) {
        throw PackageError(QStringLiteral("Cannot write %1: %2")
                               .arg(path, QString::fromUtf8(error.what()))
                               .toStdString());
    }
    return true;
}

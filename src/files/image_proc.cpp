#include "files/image_proc.h"

#include "app/program_data.h"
#include "files/bmp_codec.h"
#include "files/jpeg_codec.h"
#include "files/mosaic_package.h"
#include "files/zip_file.h"
#include "lang/dynamic_text.h"
#include "platform/atomic_file.h"
#include "platform/code_page.h"
#include "platform/dialogs.h"

#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr quint16 kUtf8NamesFlag = 1 << 11;
// Beyond a few cores the writing of the package outweighs what more threads would win.
constexpr int kMaxPackingThreads = 8;
// A package goes to its file, and on to the disk, in pieces of this size while it is made.
constexpr qsizetype kWritePiece = qsizetype(128) << 10;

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

// The entries of a package, written in their order as they come from the cores: whichever core
// brings the next entry to write writes it, and every later one that is there by then, while
// the other cores go on coding. An entry is let go of once written.
class OrderedEntries {
public:
    OrderedEntries(TZipWriter& writer, int count)
        : writer_(writer), waiting_(static_cast<std::size_t>(count)) {}

    // Takes the entry at `index` in the package's order; false once writing has failed, here or
    // before.
    bool Put(int index, TLocalFile local, TFileHeader central) {
        std::unique_lock hold(lock_);
        waiting_[std::size_t(index)].emplace(std::move(local), std::move(central));
        if (writing_ || failure_)
            return !failure_;
        writing_ = true;
        while (!failure_ && next_ < waiting_.size() && waiting_[next_]) {
            auto entry = std::move(*waiting_[next_]);
            waiting_[next_].reset();
            ++next_;
            hold.unlock();
            try {
                writer_.Append(entry.first, std::move(entry.second));
            } catch (...) {
                hold.lock();
                failure_ = std::current_exception();
                break;
            }
            hold.lock();
        }
        writing_ = false;
        return !failure_;
    }

    // What stopped the writing, once every core is done.
    std::exception_ptr Failure() const { return failure_; }

private:
    std::mutex lock_;
    TZipWriter& writer_;
    std::vector<std::optional<std::pair<TLocalFile, TFileHeader>>> waiting_;
    std::size_t next_ = 0;
    bool writing_ = false;
    std::exception_ptr failure_;
};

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

ImageProc::TileNames ImageProc::tileNames() const {
    // Only the numbers change from tile to tile, and they read the same in both encodings.
    const EntryName prefix = entryName(namePattern() + QLatin1Char('_'));
    return {prefix.bytes, prefix.utf8, tileExtension().toLatin1()};
}

void ImageProc::packTile(TZipFile& archive, JpegEncoder& encoder, const QImage& picture, int tile,
                         const TileNames& names) const {
    const int column = tile / net_.rows();
    const int row = tile % net_.rows();
    const QImage pixels =
        tileOf(picture, QRect(QPoint(net_.tileLefts[column], net_.tileTops[row]), net_.cellSize));
    QString error;
    const QByteArray encoded = jpegTiles() ? encoder.Encode(pixels, 90, &error) : EncodeBmp(pixels);
    if (encoded.isEmpty())
        throw PackageError(
            QStringLiteral("Cannot encode tile %1, %2 of %3: %4")
                .arg(QString::number(column), QString::number(row), PackagePath(), error)
                .toStdString());
    addEntry(archive,
             {names.prefix + QByteArray::number(column) + '_' + QByteArray::number(row) +
                  names.extension,
              names.utf8},
             encoded);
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

    // The package is written while it is made: the file is opened first, and each entry goes
    // to it in order as soon as the entries before it are there (OrderedEntries), so that most
    // of the package is on its way to the disk before the last tile is coded.
    AtomicFile file(path);
    const auto writeFailure = [&] {
        return PackageError(QStringLiteral("Cannot write %1: %2").arg(path, file.Failure().detail),
                            file.Failure());
    };
    if (!file.open(QIODevice::WriteOnly))
        throw writeFailure();
    file.SetWritebackPiece(kWritePiece);
    TZipWriter writer(file, kWritePiece);

    // Every core takes the next tile not yet taken, encodes and deflates it, until no tile is
    // left: a core that is slowed down by other work leaves more tiles to the others, and all
    // finish together. The package is the same as one core would write, every entry with one
    // time stamp.
    const QImage picture = picture_.convertToFormat(QImage::Format_RGB32);
    const QDateTime now = QDateTime::currentDateTime();
    // Worked out once: telling whether a name fits the code page costs a converter each time.
    const TileNames names = tileNames();
    const int tiles = net_.columns() * net_.rows();
    const int workers =
        std::clamp(QThread::idealThreadCount(), 1, std::min(tiles, kMaxPackingThreads));
    struct Worker {
        std::exception_ptr failure;
        int failedTile = 0;
    };
    std::vector<Worker> packed(static_cast<std::size_t>(workers));
    OrderedEntries entries(writer, tiles + 1); // the description first, then the tiles
    std::atomic<int> nextTile{0};
    std::atomic<bool> failed{false};
    const auto pack = [&](int worker) {
        Worker& own = packed[std::size_t(worker)];
        JpegEncoder encoder;
        TZipFile archive; // deflates the tiles of this core, one at a time
        archive.SetTimeStamp(now);
        while (!failed.load(std::memory_order_relaxed)) {
            const int tile = nextTile.fetch_add(1, std::memory_order_relaxed);
            if (tile >= tiles)
                return;
            try {
                packTile(archive, encoder, picture, tile, names);
            } catch (...) {
                own.failure = std::current_exception();
                own.failedTile = tile;
                failed = true;
                return;
            }
            if (!entries.Put(tile + 1, archive.Files.takeLast(),
                             archive.CentralDirectory.takeLast()))
                failed = true;
        }
    };
    try {
        {
            std::vector<std::jthread> helpers;
            for (int worker = 1; worker < workers; ++worker) {
                try {
                    helpers.emplace_back(pack, worker);
                } catch (const std::system_error&) {
                    break; // no thread to spare: the others take its tiles
                }
            }
            // The description is made while the other cores code the first tiles.
            try {
                TZipFile description;
                description.SetTimeStamp(now);
                addEntry(description, entryName(QStringLiteral("desc.txt")),
                         EncodeAnsiText(DescriptionLines().join(QLatin1String("\r\n")) +
                                        QLatin1String("\r\n")));
                if (!entries.Put(0, description.Files.takeLast(),
                                 description.CentralDirectory.takeLast()))
                    failed = true;
            } catch (...) {
                failed = true;
                throw;
            }
            pack(0);
        }
        // Every tile below a failed one was taken before it, so the failure of the lowest tile
        // is the one a single core would have met first; a tile that cannot be made counts
        // before a file that cannot be written, as when nothing was written before the end.
        const Worker* firstFailure = nullptr;
        for (const Worker& worker : packed)
            if (worker.failure &&
                (firstFailure == nullptr || worker.failedTile < firstFailure->failedTile))
                firstFailure = &worker;
        if (firstFailure != nullptr)
            std::rethrow_exception(firstFailure->failure);
        if (entries.Failure())
            std::rethrow_exception(entries.Failure());
        writer.Finish();
    } catch (const ZipError& error) {
        if (file.HasFailed())
            throw writeFailure();
        throw PackageError(QStringLiteral("Cannot write %1: %2")
                               .arg(path, QString::fromUtf8(error.what()))
                               .toStdString());
    }
    if (!file.Commit())
        throw writeFailure();
    return true;
}

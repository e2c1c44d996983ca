#include "tools/mzt_thumbnail.h"

#include "app/program_data.h"
#include "files/description.h"
#include "files/extractor.h"
#include "files/mosaic_package.h"
#include "files/zip_file.h"
#include "platform/dialogs.h"
#include "tools/mzt_commands.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QSaveFile>
#include <QTextStream>
#include <algorithm>
#include <optional>

namespace {

// Keeps the package reader's last message (it would go to standard error) as the reason of a
// failure.
class LastMessage final : public Dialogs {
public:
    LastMessage() { Dialogs::Install(this); }
    ~LastMessage() override { Dialogs::Install(nullptr); }
    LastMessage(const LastMessage&) = delete;
    LastMessage& operator=(const LastMessage&) = delete;

    int MessageBox(const QString& message, const QString&, Buttons, Icon) override {
        text = message;
        return Ok;
    }
    QString OpenFileName(const FileRequest&) override { return {}; }
    QString SaveFileName(const FileRequest&) override { return {}; }

    QString text;
};

// Thrown with the reason the thumbnail cannot be made.
struct Refusal {
    QString reason;
};

// What the description says about the tiles.
struct MosaicShape {
    int columns = 0;
    int rows = 0;
    QSize cell; // invalid when the description does not give it
};

MosaicShape readShape(const QStringList& description) {
    const auto number = [&](const char* key) {
        try {
            return DescriptionInt(description, QString::fromLatin1(key));
        } catch (const ConvertError& error) {
            throw Refusal{QStringLiteral("desc.txt: %1: %2")
                              .arg(QString::fromLatin1(key), QString::fromUtf8(error.what()))};
        }
    };
    MosaicShape shape;
    shape.columns = number("X_Size");
    shape.rows = number("Y_Size");
    if (shape.columns < 1 || shape.rows < 1 || shape.columns > kMaxMosaicGrid ||
        shape.rows > kMaxMosaicGrid)
        throw Refusal{QStringLiteral("desc.txt: %1 x %2 tiles").arg(shape.columns).arg(shape.rows)};
    if (DescriptionHasKey(description, QStringLiteral("Cell_X_Size")) &&
        DescriptionHasKey(description, QStringLiteral("Cell_Y_Size")))
        shape.cell = QSize(number("Cell_X_Size"), number("Cell_Y_Size"));
    return shape;
}

// Refuses a picture larger than a mosaic can hold, before any of its tiles is decoded beyond
// the first, and keeps the decoders from allocating more than one cell.
void limitTo(const MosaicShape& shape) {
    if (shape.cell.isEmpty())
        throw Refusal{QStringLiteral("tiles of %1 x %2 pixels")
                          .arg(shape.cell.width())
                          .arg(shape.cell.height())};
    const qint64 width = qint64(shape.columns) * shape.cell.width();
    const qint64 height = qint64(shape.rows) * shape.cell.height();
    if (width > kMaxMosaicSide || height > kMaxMosaicSide || width * height > kMaxMosaicPixels)
        throw Refusal{QStringLiteral("%1 x %2 tiles of %3 x %4 pixels: larger than a mosaic can be")
                          .arg(shape.columns)
                          .arg(shape.rows)
                          .arg(shape.cell.width())
                          .arg(shape.cell.height())};
    const qint64 cellBytes = qint64(shape.cell.width()) * shape.cell.height() * 4;
    QImageReader::setAllocationLimit(int((cellBytes >> 20) + 1));
}

class Assembler {
public:
    Assembler(const QString& package, int size) : package_(package), size_(size) {}

    QImage Assemble() {
        QFile file(package_);
        if (!file.open(QIODevice::ReadOnly))
            throw Refusal{file.errorString()};
        if (file.size() > kMaxZipArchiveSize)
            throw Refusal{QStringLiteral("larger than a mosaic package can be")};
        file.close();

        if (!reader_.SetSource(package_))
            throw Refusal{QStringLiteral("no such file")};
        // A description of millions of empty lines would be millions of strings.
        const int entry = reader_.EntryIndex(QStringLiteral("desc.txt"));
        const qint64 claimed = entry < 0 ? 0 : reader_.Archive().Files.at(entry).UncompressedSize;
        if (claimed > kMaxDescriptionBytes)
            throw Refusal{QStringLiteral("desc.txt: %1 bytes, more than a description can need (%2)")
                              .arg(claimed)
                              .arg(kMaxDescriptionBytes)};
        QStringList description;
        if (!reader_.ReadText(description, QStringLiteral("desc.txt")))
            throw Refusal{messages_.text.isEmpty()
                              ? QStringLiteral("no desc.txt: not a mosaic package")
                              : messages_.text};
        shape_ = readShape(description);
        data_.NamePattern = DescriptionValue(description, QStringLiteral("NamePattern"));
        data_.SetCompressLevel(DescriptionValue(description, QStringLiteral("ExtPattern")) ==
                               QLatin1String(".jpg"));

        // Without the cell size in the description, the first tile gives it.
        if (shape_.cell.isValid())
            limitTo(shape_);
        QImage first = tile(0, 0);
        if (!shape_.cell.isValid()) {
            shape_.cell = first.size();
            limitTo(shape_);
        }
        const QSize picture(shape_.columns * shape_.cell.width(),
                            shape_.rows * shape_.cell.height());
        const QSize target =
            picture.scaled(size_, size_, Qt::KeepAspectRatio).boundedTo(picture).expandedTo({1, 1});
        thumbnail_ = QImage(canvasSize(picture, target), QImage::Format_RGB32);
        thumbnail_.fill(Qt::black);
        QPainter painter(&thumbnail_);
        for (int column = 0; column < shape_.columns; ++column) {
            for (int row = 0; row < shape_.rows; ++row) {
                const QImage image = column == 0 && row == 0 ? std::move(first) : tile(column, row);
                if (image.size() != shape_.cell)
                    throw Refusal{QStringLiteral("tile %1 is %2 x %3, the description says %4 x %5")
                                      .arg(tileName(column, row))
                                      .arg(image.width())
                                      .arg(image.height())
                                      .arg(shape_.cell.width())
                                      .arg(shape_.cell.height())};
                place(painter, image, column, row);
            }
        }
        painter.end();
        if (thumbnail_.size() == target)
            return thumbnail_;
        return thumbnail_.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }

    const MosaicShape& Shape() const { return shape_; }

private:
    // The tiles are put together on a canvas where each takes at least kMinCellShare pixels
    // each way (or its own size), so that a thumbnail smaller than the number of tiles still
    // shows all of them once the canvas is made small in one smooth step.
    QSize canvasSize(QSize picture, QSize target) const {
        constexpr int kMinCellShare = 16;
        constexpr int kMaxCanvasSide = 2048;
        const double share = std::min(double(target.width()) / shape_.columns,
                                      double(target.height()) / shape_.rows);
        const double factor = share >= kMinCellShare ? 1.0 : kMinCellShare / share;
        QSize canvas = (QSizeF(target) * factor).toSize().boundedTo(picture);
        if (std::max(canvas.width(), canvas.height()) > kMaxCanvasSide)
            canvas.scale(kMaxCanvasSide, kMaxCanvasSide, Qt::KeepAspectRatio);
        return canvas.expandedTo(target);
    }

    QString tileName(int column, int row) const {
        return QStringLiteral("%1_%2_%3%4")
            .arg(data_.NamePattern)
            .arg(column)
            .arg(row)
            .arg(data_.ExtPattern);
    }

    QImage tile(int column, int row) {
        const QString name = tileName(column, row);
        QImage image;
        messages_.text.clear();
        try {
            if (!reader_.ReadPicture(image, name))
                throw Refusal{messages_.text.isEmpty()
                                  ? QStringLiteral("tile %1 is missing").arg(name)
                                  : QStringLiteral("tile %1: %2").arg(name, messages_.text)};
        } catch (const ZipError& error) {
            throw Refusal{QStringLiteral("tile %1: %2").arg(name, QString::fromUtf8(error.what()))};
        }
        return image;
    }

    // The tile's share of the thumbnail, between the scaled edges of its cell, so that
    // neighbouring tiles meet without a seam.
    void place(QPainter& painter, const QImage& image, int column, int row) const {
        const auto edge = [](qint64 cells, int cellSize, int thumbnail, qint64 whole) {
            return int(cells * cellSize * thumbnail / whole);
        };
        const qint64 width = qint64(shape_.columns) * shape_.cell.width();
        const qint64 height = qint64(shape_.rows) * shape_.cell.height();
        const QPoint from(edge(column, shape_.cell.width(), thumbnail_.width(), width),
                          edge(row, shape_.cell.height(), thumbnail_.height(), height));
        const QPoint to(edge(column + 1, shape_.cell.width(), thumbnail_.width(), width),
                        edge(row + 1, shape_.cell.height(), thumbnail_.height(), height));
        if (to.x() <= from.x() || to.y() <= from.y())
            return;
        painter.drawImage(from, image.scaled(to.x() - from.x(), to.y() - from.y(),
                                             Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }

    QString package_;
    int size_;
    LastMessage messages_;
    ProgramDATA data_;
    Extractor reader_{&data_};
    MosaicShape shape_;
    QImage thumbnail_;
};

std::optional<QString> writePng(const QImage& image, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit())
        return file.errorString();
    return std::nullopt;
}

} // namespace

int ThumbnailCommand(const ThumbnailOptions& options, QTextStream& out, QTextStream& err) {
    const auto fail = [&](const QString& path, const QString& reason) {
        err << "zellora-mzt: " << path << ": " << QString(reason).replace(QLatin1Char('\n'), u' ')
            << Qt::endl;
        return kMztFailed;
    };
    Assembler assembler(options.package, options.size);
    QImage thumbnail;
    try {
        thumbnail = assembler.Assemble();
    } catch (const Refusal& refusal) {
        return fail(options.package, refusal.reason);
    }
    if (const auto error = writePng(thumbnail, options.output))
        return fail(options.output, *error);
    const MosaicShape& shape = assembler.Shape();
    out << options.output << ": " << thumbnail.width() << " x " << thumbnail.height() << " from "
        << shape.columns << " x " << shape.rows << " tiles of " << shape.cell.width() << " x "
        << shape.cell.height() << Qt::endl;
    return kMztOk;
}

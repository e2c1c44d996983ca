#include "tools/mzt_thumbnail.h"

#include "app/program_data.h"
#include "files/extractor.h"
#include "files/mosaic_package.h"
#include "platform/dialogs.h"
#include "tools/mzt_commands.h"

#include <QPainter>
#include <QSaveFile>
#include <QTextStream>
#include <algorithm>
#include <optional>

namespace {

// Thrown with the reason the thumbnail cannot be made.
struct Refusal {
    QString reason;
};

// Reads the package as the game does, with the checks of `zellora-mzt check` - the description
// within the limits, every tile's entry there and no larger than its tile can need, every tile
// of the one size and, for JPEG, one baseline scan - and puts the tiles together.
class Assembler {
public:
    Assembler(const QString& package, int size) : package_(package), size_(size) {}

    QImage Assemble() {
        if (const auto reason = OpenMztPackage(reader_, package_))
            throw Refusal{*reason};
        try {
            mosaic_ = ReadMosaicDescription(reader_);
            data_.SetCompressLevel(mosaic_.JpegTiles);
            // Without the cell size in the description, the first tile gives it.
            QImage first = tile(0, 0);
            mosaic_.Cell = first.size();

            const QSize picture(mosaic_.Columns * mosaic_.Cell.width(),
                                mosaic_.Rows * mosaic_.Cell.height());
            const QSize target = picture.scaled(size_, size_, Qt::KeepAspectRatio)
                                     .boundedTo(picture)
                                     .expandedTo({1, 1});
            thumbnail_ = QImage(canvasSize(picture, target), QImage::Format_RGB32);
            thumbnail_.fill(Qt::black);
            QPainter painter(&thumbnail_);
            for (int column = 0; column < mosaic_.Columns; ++column)
                for (int row = 0; row < mosaic_.Rows; ++row)
                    place(painter, column == 0 && row == 0 ? std::move(first) : tile(column, row),
                          column, row);
            painter.end();
            if (thumbnail_.size() == target)
                return thumbnail_;
            return thumbnail_.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        } catch (const std::exception& error) { // MosaicError, ZipError
            throw Refusal{QString::fromUtf8(error.what())};
        }
    }

    const MosaicDescription& Mosaic() const { return mosaic_; }

private:
    // The tiles are put together on a canvas where each takes at least kMinCellShare pixels
    // each way (or its own size), so that a thumbnail smaller than the number of tiles still
    // shows all of them once the canvas is made small in one smooth step.
    QSize canvasSize(QSize picture, QSize target) const {
        constexpr int kMinCellShare = 16;
        constexpr int kMaxCanvasSide = 2048;
        const double share = std::min(double(target.width()) / mosaic_.Columns,
                                      double(target.height()) / mosaic_.Rows);
        const double factor = share >= kMinCellShare ? 1.0 : kMinCellShare / share;
        QSize canvas = (QSizeF(target) * factor).toSize().boundedTo(picture);
        if (std::max(canvas.width(), canvas.height()) > kMaxCanvasSide)
            canvas.scale(kMaxCanvasSide, kMaxCanvasSide, Qt::KeepAspectRatio);
        return canvas.expandedTo(target);
    }

    QImage tile(int column, int row) {
        return ReadMosaicTile(reader_, mosaic_.TileName(column, row), mosaic_.Cell, mosaic_.Columns,
                              mosaic_.Rows);
    }

    // The tile's share of the thumbnail, between the scaled edges of its cell, so that
    // neighbouring tiles meet without a seam.
    void place(QPainter& painter, const QImage& image, int column, int row) const {
        const auto edge = [](qint64 cells, int cellSize, int thumbnail, qint64 whole) {
            return int(cells * cellSize * thumbnail / whole);
        };
        const qint64 width = qint64(mosaic_.Columns) * mosaic_.Cell.width();
        const qint64 height = qint64(mosaic_.Rows) * mosaic_.Cell.height();
        const QPoint from(edge(column, mosaic_.Cell.width(), thumbnail_.width(), width),
                          edge(row, mosaic_.Cell.height(), thumbnail_.height(), height));
        const QPoint to(edge(column + 1, mosaic_.Cell.width(), thumbnail_.width(), width),
                        edge(row + 1, mosaic_.Cell.height(), thumbnail_.height(), height));
        if (to.x() <= from.x() || to.y() <= from.y())
            return;
        painter.drawImage(from, image.scaled(to.x() - from.x(), to.y() - from.y(),
                                             Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }

    QString package_;
    int size_;
    QuietDialogs quiet_;
    ProgramDATA data_;
    Extractor reader_{&data_};
    MosaicDescription mosaic_;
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
    Assembler assembler(options.package, options.size);
    QImage thumbnail;
    try {
        thumbnail = assembler.Assemble();
    } catch (const Refusal& refusal) {
        return MztFail(err, options.package, refusal.reason);
    }
    if (const auto error = writePng(thumbnail, options.output))
        return MztFail(err, options.output, *error);
    const MosaicDescription& mosaic = assembler.Mosaic();
    out << options.output << ": " << thumbnail.width() << " x " << thumbnail.height() << " from "
        << mosaic.Columns << " x " << mosaic.Rows << " tiles of " << mosaic.Cell.width() << " x "
        << mosaic.Cell.height() << Qt::endl;
    return kMztOk;
}

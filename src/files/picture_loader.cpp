#include "files/picture_loader.h"

#include "files/bmp_codec.h"
#include "files/jpeg_codec.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

QImage ToOpaqueRgb32(const QImage& image) {
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB32);
    const QImage premultiplied = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage opaque(image.size(), QImage::Format_RGB32);
    if (premultiplied.isNull() || opaque.isNull())
        return QImage();
    for (int y = 0; y < opaque.height(); ++y) {
        const auto* source = reinterpret_cast<const QRgb*>(premultiplied.constScanLine(y));
        auto* target = reinterpret_cast<QRgb*>(opaque.scanLine(y));
        for (int x = 0; x < opaque.width(); ++x) {
            // Over white: a premultiplied channel plus the white that shows through.
            const int clear = 255 - qAlpha(source[x]);
            target[x] =
                qRgb(qRed(source[x]) + clear, qGreen(source[x]) + clear, qBlue(source[x]) + clear);
        }
    }
    return opaque;
}

QImage ReadPictureWithQt(QIODevice& device, const char* format, QString* error) {
    QImageReader reader(&device, format);
    reader.setAutoDetectImageFormat(false);
    QImage image;
    if (!reader.read(&image)) {
        if (error)
            *error = reader.errorString().isEmpty()
                         ? QStringLiteral("The data are not a %1 picture.")
                               .arg(QString::fromLatin1(format).toUpper())
                         : reader.errorString();
        return QImage();
    }
    QImage opaque = ToOpaqueRgb32(image);
    if (opaque.isNull() && error)
        *error = QStringLiteral("Not enough memory for a %1 x %2 picture.")
                     .arg(image.width())
                     .arg(image.height());
    return opaque;
}

namespace {

// The whole file goes into memory for our own decoders: no larger than the pixels it may give.
QByteArray readWholeFile(QFile& file, QString* error) {
    const qint64 limitBytes = qint64(QImageReader::allocationLimit()) << 20;
    if (limitBytes > 0 && file.size() > limitBytes) {
        *error = QStringLiteral("The file is larger than the allocation limit of %1 MB.")
                     .arg(QImageReader::allocationLimit());
        return QByteArray();
    }
    const QByteArray data = file.readAll();
    if (data.size() != file.size()) {
        *error = file.errorString();
        return QByteArray();
    }
    return data;
}

} // namespace

LoadedPicture LoadPicture(const QString& path) {
    LoadedPicture result;
    const QString fileName = QFileInfo(path).fileName();
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : fileName.mid(dot).toLower();

    // Bitmaps go through our own reader too: Qt's leaves the rows of a cut-off file as
    // uninitialised memory, which would end up in the tiles.
    const bool bmp = extension == QLatin1String(".bmp");
    const bool jpeg = extension == QLatin1String(".jpg") || extension == QLatin1String(".jpeg");
    const char* qtFormat = nullptr;
    if (extension == QLatin1String(".png"))
        qtFormat = "png";
    else if (extension == QLatin1String(".gif"))
        qtFormat = "gif";
    else if (!bmp && !jpeg) {
        result.unknownExtension = true;
        return result;
    }

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = file.errorString();
        return result;
    }
    if (qtFormat) {
        result.image = ReadPictureWithQt(file, qtFormat, &result.error);
        return result;
    }
    const QByteArray data = readWholeFile(file, &result.error);
    if (result.error.isEmpty())
        result.image = bmp ? DecodeBmp(data, &result.error) : DecodeJpeg(data, &result.error);
    return result;
}

#include "files/picture_loader.h"

#include "files/bmp_codec.h"
#include "files/jpeg_codec.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageIOHandler>
#include <QImageReader>
#include <QTransform>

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

namespace {

QImage readWithQt(QImageReader& reader, const char* format, QString* error) {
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

} // namespace

QImage ReadPictureWithQt(QIODevice& device, const char* format, QString* error) {
    QImageReader reader(&device, format);
    reader.setAutoDetectImageFormat(false);
    return readWithQt(reader, format, error);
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

// The turn that a JPEG picture's EXIF orientation asks for; Qt's reader finds it in the
// headers without decoding the picture.
QImageIOHandler::Transformations jpegOrientation(const QByteArray& data) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    reader.setAutoDetectImageFormat(false);
    return reader.transformation();
}

// Mirrored first, then turned a quarter clockwise, as the orientation's flags mean.
QImage turned(const QImage& image, QImageIOHandler::Transformations turn) {
    if (image.isNull() || turn == QImageIOHandler::TransformationNone)
        return image;
    QImage result = image.mirrored(turn.testFlag(QImageIOHandler::TransformationMirror),
                                   turn.testFlag(QImageIOHandler::TransformationFlip));
    if (turn.testFlag(QImageIOHandler::TransformationRotate90))
        result = result.transformed(QTransform().rotate(90));
    return result;
}

} // namespace

LoadedPicture LoadPicture(const QString& path, QSize largest) {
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
    // The header's size decides before the pixels take memory and time.
    const auto fits = [&](QSize size) {
        result.size = size;
        result.tooLarge = largest.isValid() && size.isValid() &&
                          (size.width() > largest.width() || size.height() > largest.height());
        return !result.tooLarge;
    };
    if (qtFormat) {
        QImageReader reader(&file, qtFormat);
        reader.setAutoDetectImageFormat(false);
        if (fits(reader.size())) {
            result.image = readWithQt(reader, qtFormat, &result.error);
            // Qt's size of a GIF picture is its first frame's, but the picture decoded has the
            // size of the GIF's screen, which may be larger: the decoded size counts too.
            if (!result.image.isNull() && !fits(result.image.size()))
                result.image = QImage();
        }
        return result;
    }
    const QByteArray data = readWholeFile(file, &result.error);
    if (!result.error.isEmpty())
        return result;
    if (bmp) {
        if (fits(BmpPictureSize(data)))
            result.image = DecodeBmp(data, &result.error);
        return result;
    }
    const QImageIOHandler::Transformations turn = jpegOrientation(data);
    QSize size = JpegPictureSize(data);
    if (turn.testFlag(QImageIOHandler::TransformationRotate90))
        size.transpose();
    if (fits(size))
        result.image = turned(DecodeJpeg(data, &result.error), turn);
    return result;
}

QImage FitPicture(const QImage& picture, QSize largest) {
    if (picture.isNull() || largest.isEmpty() ||
        (picture.width() <= largest.width() && picture.height() <= largest.height()))
        return picture;
    return ToOpaqueRgb32(
        picture.scaled(largest, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

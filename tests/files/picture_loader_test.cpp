#include "files/bmp_codec.h"
#include "files/jpeg_codec.h"
#include "files/picture_loader.h"
#include "files/zip_file.h"
#include "hostile_files.h"
#include "support/image_difference.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTransform>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

class PictureLoaderTest : public ::testing::Test {
protected:
    QString save(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QByteArray png(const QImage& image) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(QImageWriter(&buffer, "png").write(image));
        return buffer.data();
    }

    QTemporaryDir dir;
};

// Larger than the offscreen screen, to show that nothing is scaled.
QImage photo() {
    QImage image(1000, 900, QImage::Format_RGB32);
    image.fill(qRgb(40, 160, 220));
    return image;
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST_F(PictureLoaderTest, TheExtensionChoosesTheDecoder) {
    const QByteArray jpeg = EncodeJpeg(photo());
    const QString paths[] = {
        save("photo.bmp", EncodeBmp(photo())),
        save("photo.JPG", jpeg), // the extension is compared in lower case
        save("photo.jpeg", jpeg),
        save("photo.Png", png(photo())),
        save("photo.png.bmp", EncodeBmp(photo())), // from the last dot
    };
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        const LoadedPicture loaded = LoadPicture(path);
        ASSERT_TRUE(loaded.error.isEmpty()) << loaded.error.toStdString();
        EXPECT_FALSE(loaded.unknownExtension);
        EXPECT_EQ(loaded.image.size(), QSize(1000, 900));
        EXPECT_EQ(loaded.image.format(), QImage::Format_RGB32);
        const QRgb centre = loaded.image.pixel(500, 450);
        EXPECT_NEAR(qRed(centre), 40, 3);
        EXPECT_NEAR(qGreen(centre), 160, 3);
        EXPECT_NEAR(qBlue(centre), 220, 3);
    }
}

TEST_F(PictureLoaderTest, TransparencyIsFlattenedOntoWhite) {
    QImage translucent(3, 1, QImage::Format_ARGB32);
    translucent.setPixel(0, 0, qRgba(0, 0, 0, 0));
    translucent.setPixel(1, 0, qRgba(255, 0, 0, 128));
    translucent.setPixel(2, 0, qRgba(0, 0, 255, 255));
    const LoadedPicture fromPng = LoadPicture(save("translucent.png", png(translucent)));
    ASSERT_TRUE(fromPng.error.isEmpty()) << fromPng.error.toStdString();
    EXPECT_EQ(fromPng.image.format(), QImage::Format_RGB32);
    EXPECT_EQ(fromPng.image.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(qRed(fromPng.image.pixel(1, 0)), 255);
    EXPECT_NEAR(qGreen(fromPng.image.pixel(1, 0)), 127, 1);
    EXPECT_NEAR(qBlue(fromPng.image.pixel(1, 0)), 127, 1);
    EXPECT_EQ(fromPng.image.pixel(2, 0), qRgb(0, 0, 255));

    // The first frame only: transparent, red, blue (the second frame is all green).
    const LoadedPicture fromGif =
        LoadPicture(save("two_frames.gif", fileBytes(ZELLORA_TEST_DATA "/two_frames.gif")));
    ASSERT_TRUE(fromGif.error.isEmpty()) << fromGif.error.toStdString();
    EXPECT_EQ(fromGif.image.format(), QImage::Format_RGB32);
    ASSERT_EQ(fromGif.image.size(), QSize(3, 1));
    EXPECT_EQ(fromGif.image.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(fromGif.image.pixel(1, 0), qRgb(255, 0, 0));
    EXPECT_EQ(fromGif.image.pixel(2, 0), qRgb(0, 0, 255));
}

TEST_F(PictureLoaderTest, ContentOfAnotherFormatFailsWithTheDecodersText) {
    QImage small(4, 4, QImage::Format_RGB32);
    small.fill(Qt::red);
    // A PNG whose header claims 60000 x 60000 pixels: Qt's allocation limit refuses it.
    QByteArray huge = png(small);
    qToBigEndian<quint32>(60000, huge.data() + 16);
    qToBigEndian<quint32>(60000, huge.data() + 20);
    qToBigEndian<quint32>(ZipCRC32(huge.mid(12, 17)), huge.data() + 29); // CRC-32 of IHDR

    const QString paths[] = {
        save("photo.png", EncodeJpeg(small)),
        save("photo.jpg", png(small)),
        save("photo.gif", EncodeBmp(small)),
        save("photo.bmp", png(small)),
        save("huge.png", huge),
        // Cut short: the missing rows must not come out as whatever memory held.
        save("cut.bmp", EncodeBmp(photo()).first(54 + 3000 * 300)),
        dir.filePath("missing.png"),
    };
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        const LoadedPicture loaded = LoadPicture(path);
        EXPECT_TRUE(loaded.image.isNull());
        EXPECT_FALSE(loaded.error.isEmpty());
        EXPECT_FALSE(loaded.unknownExtension);
    }
}

TEST_F(PictureLoaderTest, OtherExtensionsAreNotRead) {
    const QByteArray jpeg = EncodeJpeg(photo());
    for (const char* name : {"photo.tiff", "photo", "album.png/photo", "photo.jpg.txt"}) {
        SCOPED_TRACE(name);
        const LoadedPicture loaded = LoadPicture(save(QString::fromLatin1(name), jpeg));
        EXPECT_TRUE(loaded.unknownExtension);
        EXPECT_TRUE(loaded.image.isNull());
        EXPECT_TRUE(loaded.error.isEmpty());
    }
}

TEST_F(PictureLoaderTest, JpegPicturesAreTurnedUprightAsTheirOrientationSays) {
    const QImage stored = PlacePicture(QSize(48, 32));
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        const QByteArray file = JpegWithOrientation(stored, orientation);
        // Qt's own reader, told to turn the picture, is the reference.
        QBuffer buffer;
        buffer.setData(file);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reference(&buffer, "jpeg");
        reference.setAutoTransform(true);
        const QImage expected = reference.read().convertToFormat(QImage::Format_RGB32);

        const LoadedPicture loaded =
            LoadPicture(save(QStringLiteral("photo%1.jpg").arg(orientation), file));
        ASSERT_TRUE(loaded.error.isEmpty()) << loaded.error.toStdString();
        EXPECT_EQ(loaded.image.size(), orientation >= 5 ? QSize(32, 48) : QSize(48, 32));
        ASSERT_EQ(loaded.image.size(), expected.size());
        EXPECT_LT(MeanDifference(loaded.image, expected), 3.0);
    }
    // Turned a quarter clockwise, the top left corner goes to the top right.
    const LoadedPicture turned = LoadPicture(save("six.jpg", JpegWithOrientation(stored, 6)));
    EXPECT_LT(MeanDifference(turned.image.copy(24, 0, 8, 8),
                             stored.copy(0, 0, 8, 8).transformed(QTransform().rotate(90))),
              6.0);
}

TEST_F(PictureLoaderTest, APictureLargerThanAllowedIsRefusedFromItsHeader) {
    // The size that counts is the size shown: a picture stored 70 x 40 and turned upright is
    // 40 x 70.
    const LoadedPicture tall = LoadPicture(
        save("tall.jpg", JpegWithOrientation(PlacePicture(QSize(70, 40)), 6)), QSize(80, 50));
    EXPECT_TRUE(tall.tooLarge);
    EXPECT_EQ(tall.size, QSize(40, 70));
    EXPECT_TRUE(tall.image.isNull());
    const LoadedPicture wide = LoadPicture(
        save("wide.jpg", JpegWithOrientation(PlacePicture(QSize(40, 70)), 8)), QSize(80, 50));
    EXPECT_FALSE(wide.tooLarge);
    EXPECT_EQ(wide.image.size(), QSize(70, 40));

    const QImage large = PlacePicture(QSize(100, 30));
    for (const QString& path :
         {save("large.bmp", EncodeBmp(large)), save("large.png", png(large)),
          save("claims.jpg", JpegClaiming(QSize(7000, 7000))),
          save("claims.bmp", RunLengthBitmap(QSize(7000, 30), QByteArray("\0\1", 2)))}) {
        SCOPED_TRACE(path.toStdString());
        const LoadedPicture loaded = LoadPicture(path, QSize(80, 50));
        EXPECT_TRUE(loaded.tooLarge);
        EXPECT_GT(loaded.size.width(), 80);
        EXPECT_TRUE(loaded.image.isNull());
        EXPECT_TRUE(loaded.error.isEmpty());
        // Without a bound the same pictures load.
        if (!path.contains(QStringLiteral("claims"))) {
            EXPECT_EQ(LoadPicture(path).image.size(), QSize(100, 30));
        }
    }

    // A GIF whose screen (35330 x 2) is far wider than its one frame (767 x 2): Qt gives the
    // frame's size as the picture's but decodes a picture of the screen's size. (A stray byte
    // before the frame and the data cut short, as the fuzzer found it.)
    QByteArray gif("GIF89a", 6);
    gif += QByteArray::fromHex("028a0200810000ff000000ff000000ffffff"); // screen, 4 colours
    gif += QByteArray::fromHex("272c00000000ff02020000020344"); // frame, 1 byte of LZW data
    const QString screenWide = save("screen_wide.gif", gif);
    const LoadedPicture unbounded = LoadPicture(screenWide);
    ASSERT_FALSE(unbounded.image.isNull()) << unbounded.error.toStdString();
    ASSERT_GT(unbounded.image.width(), 80);
    const LoadedPicture bounded = LoadPicture(screenWide, QSize(1000, 50));
    EXPECT_TRUE(bounded.tooLarge);
    EXPECT_TRUE(bounded.image.isNull());
    EXPECT_TRUE(bounded.error.isEmpty());
    EXPECT_EQ(bounded.size, unbounded.image.size());
}

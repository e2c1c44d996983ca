#include "files/bmp_codec.h"
#include "files/jpeg_codec.h"
#include "files/picture_loader.h"
#include "files/zip_file.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QTemporaryDir>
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

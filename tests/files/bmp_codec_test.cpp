#include "files/bmp_codec.h"
#include "hostile_files.h"

#include <QBuffer>
#include <QImageWriter>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

QImage pattern(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 40, y * 60, (x + y) * 20));
    return image;
}

QByteArray le32(quint32 value) {
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray le16(quint16 value) {
    QByteArray bytes(2, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// A bitmap file with an info header of headerSize bytes (40 or more; the bytes past the first 40
// come from headerTail), then tables (masks or palette, whose colours it counts as used), then
// the pixel rows as given.
QByteArray bitmapFile(quint32 headerSize, qint32 width, qint32 height, quint16 bitsPerPixel,
                      quint32 compression, const QByteArray& tables, const QByteArray& pixels,
                      const QByteArray& headerTail = {}) {
    QByteArray info = le32(headerSize) + le32(quint32(width)) + le32(quint32(height)) + le16(1) +
                      le16(bitsPerPixel) + le32(compression) + le32(quint32(pixels.size())) +
                      le32(3780) + le32(3780) +
                      le32(bitsPerPixel <= 8 ? quint32(tables.size() / 4) : 0) + le32(0);
    info += headerTail;
    info.append(qMax<qsizetype>(0, headerSize - info.size()), '\0');
    const quint32 offset = quint32(14 + info.size() + tables.size());
    return "BM" + le32(quint32(offset + pixels.size())) + le32(0) + le32(offset) + info + tables +
           pixels;
}

QByteArray palette(std::initializer_list<QRgb> colours) {
    QByteArray bytes;
    for (QRgb c : colours)
        bytes += le32(c & 0xFFFFFF); // blue, green, red, unused
    return bytes;
}

const QRgb kRed = qRgb(255, 0, 0), kGreen = qRgb(0, 255, 0), kBlue = qRgb(0, 0, 255),
           kWhite = qRgb(255, 255, 255), kBlack = qRgb(0, 0, 0);

} // namespace

TEST(BmpCodec, WritesUncompressed24BitBitmapsThatReadBack) {
    const QImage picture = pattern(5, 3); // 15 bytes of pixels, one byte of padding per row
    const QByteArray file = EncodeBmp(picture);
    ASSERT_EQ(file.size(), 54 + 3 * 16);
    EXPECT_TRUE(file.startsWith("BM"));
    EXPECT_EQ(qFromLittleEndian<quint32>(file.constData() + 2), quint32(file.size()));
    EXPECT_EQ(qFromLittleEndian<quint32>(file.constData() + 10), 54u);
    EXPECT_EQ(qFromLittleEndian<quint32>(file.constData() + 14), 40u);
    EXPECT_EQ(qFromLittleEndian<qint32>(file.constData() + 22), 3); // bottom-up rows
    EXPECT_EQ(qFromLittleEndian<quint16>(file.constData() + 28), 24);
    EXPECT_EQ(qFromLittleEndian<quint32>(file.constData() + 30), 0u);
    // The bottom row comes first, as blue, green, red.
    const QRgb bottomLeft = picture.pixel(0, 2);
    EXPECT_EQ(uchar(file[54]), qBlue(bottomLeft));
    EXPECT_EQ(uchar(file[56]), qRed(bottomLeft));

    QString error;
    const QImage decoded = DecodeBmp(file, &error);
    ASSERT_FALSE(decoded.isNull()) << error.toStdString();
    EXPECT_EQ(decoded.format(), QImage::Format_RGB32);
    EXPECT_EQ(decoded, picture);
    EXPECT_TRUE(EncodeBmp(QImage()).isEmpty());
}

// Bitmaps written by Qt's own writer, an independent encoder, read back pixel for pixel.
TEST(BmpCodec, ReadsBitmapsOfOtherWriters) {
    const QImage colour = pattern(7, 5);
    QImage mono(9, 3, QImage::Format_Mono);
    mono.setColor(0, kBlack);
    mono.setColor(1, kWhite);
    mono.fill(0);
    mono.setPixel(8, 1, 1);
    for (const QImage& picture : {colour, colour.convertToFormat(QImage::Format_Indexed8), mono}) {
        SCOPED_TRACE(picture.format());
        QBuffer file;
        file.open(QIODevice::WriteOnly);
        ASSERT_TRUE(QImageWriter(&file, "bmp").write(picture));
        QString error;
        const QImage decoded = DecodeBmp(file.data(), &error);
        ASSERT_FALSE(decoded.isNull()) << error.toStdString();
        EXPECT_EQ(decoded, picture.convertToFormat(QImage::Format_RGB32));
    }
}

TEST(BmpCodec, ReadsTheLayoutsOfTheFormat) {
    const QByteArray bgra = QByteArray("\x00\x00\xFF\x80", 4); // red at half alpha
    const QByteArray masks565 = le32(0xF800) + le32(0x07E0) + le32(0x001F);
    const QByteArray v5Masks = le32(0xFF0000) + le32(0xFF00) + le32(0xFF) + le32(0xFF000000);
    struct Case {
        const char* what;
        QByteArray file;
        QList<QRgb> pixels; // row by row from the top
        int width;
    };
    const Case cases[] = {
        {"24 bits, rows top down",
         bitmapFile(40, 2, -2, 24, 0, {},
                    QByteArray("\x00\x00\xFF\x00\xFF\x00\x00\x00", 8) +
                        QByteArray("\xFF\x00\x00\xFF\xFF\xFF\x00\x00", 8)),
         {kRed, kGreen, kBlue, kWhite},
         2},
        {"32 bits without masks: the fourth byte is unused",
         bitmapFile(40, 1, 1, 32, 0, {}, QByteArray("\xFF\x00\x00\x00", 4)),
         {kBlue},
         1},
        {"32 bits with an alpha mask: composed onto white",
         bitmapFile(124, 1, 1, 32, 3, {}, bgra, v5Masks),
         {qRgb(255, 127, 127)},
         1},
        {"32 bits with an alpha mask that is all zero: opaque",
         bitmapFile(124, 1, 1, 32, 3, {}, QByteArray("\x00\xFF\x00\x00", 4), v5Masks),
         {kGreen},
         1},
        {"16 bits 5-6-5 with masks after the header",
         bitmapFile(40, 2, 1, 16, 3, masks565, le16(0xF800) + le16(0x07E0)),
         {kRed, kGreen},
         2},
        {"16 bits 5-5-5 without masks",
         bitmapFile(40, 2, 1, 16, 0, {}, le16(0x001F) + le16(0x7FFF)),
         {kBlue, kWhite},
         2},
        {"4 bits with a palette",
         bitmapFile(40, 3, 1, 4, 0, palette({kBlack, kRed, kGreen}),
                    QByteArray("\x12\x00\x00\x00", 4)),
         {kRed, kGreen, kBlack},
         3},
        // Run-length: two of index 1 and a literal run (1, 2, 0) on the bottom row, end of line,
        // one of index 2 on the top row, end of bitmap.
        {"8 bits run-length",
         bitmapFile(40, 4, 2, 8, 1, palette({kBlack, kRed, kGreen}),
                    QByteArray("\x02\x01\x00\x03\x01\x02\x00\x00\x00\x00\x01\x02\x00\x01", 14)),
         {kGreen, kBlack, kBlack, kBlack, kRed, kRed, kRed, kGreen},
         4},
        // Run-length of 4 bits: three pixels alternating 1 and 2, a move right by one, one 1.
        {"4 bits run-length with a move",
         bitmapFile(40, 5, 1, 4, 2, palette({kBlack, kRed, kGreen}),
                    QByteArray("\x03\x12\x00\x02\x01\x00\x01\x10\x00\x01", 10)),
         {kRed, kGreen, kRed, kBlack, kRed},
         5},
        // A run or literal run longer than the rest of its row stops at the row's end; what
        // follows on that row is dropped too, and the row above starts afresh.
        {"8 bits run-length: runs end at the row's end",
         bitmapFile(40, 3, 2, 8, 1, palette({kBlack, kRed, kGreen}),
                    QByteArray("\xFF\x01\x02\x02\x00\x00"
                               "\x00\x05\x02\x02\x02\x02\x02\x00\x00\x01",
                               16)),
         {kGreen, kGreen, kGreen, kRed, kRed, kRed},
         3},
        {"4 bits run-length: a run of 255 in a row of 3",
         bitmapFile(40, 3, 1, 4, 2, palette({kBlack, kRed, kGreen}),
                    QByteArray("\xFF\x12\x00\x01", 4)),
         {kRed, kGreen, kRed},
         3},
        // As many codes as 2 x 2 pixels can need: one a pixel, the ends of both rows, the end.
        {"8 bits run-length, one code a pixel",
         bitmapFile(40, 2, 2, 8, 1, palette({kBlack, kRed, kGreen}),
                    QByteArray("\x01\x01\x01\x02\x00\x00\x01\x02\x01\x01\x00\x00\x00\x01", 14)),
         {kGreen, kRed, kRed, kGreen},
         2},
        {"core header of 12 bytes",
         QByteArray("BM") + le32(30) + le32(0) + le32(26) + le32(12) + le16(1) + le16(1) + le16(1) +
             le16(24) + QByteArray("\x00\xFF\x00\x00", 4),
         {kGreen},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        const QImage decoded = DecodeBmp(c.file, &error);
        ASSERT_FALSE(decoded.isNull()) << error.toStdString();
        EXPECT_EQ(decoded.format(), QImage::Format_RGB32);
        ASSERT_EQ(decoded.width() * decoded.height(), c.pixels.size());
        for (int i = 0; i < c.pixels.size(); ++i) {
            const QRgb got = decoded.pixel(i % c.width, i / c.width);
            EXPECT_EQ(got, c.pixels[i]) << "pixel " << i << ": " << std::hex << got;
        }
    }
}

TEST(BmpCodec, DamagedOrHostileBitmapsGiveAnErrorText) {
    const QByteArray good = EncodeBmp(pattern(8, 8));
    const auto patched = [&](int at, quint32 value) {
        QByteArray bytes = good;
        qToLittleEndian(value, bytes.data() + at);
        return bytes;
    };
    struct Case {
        const char* what;
        QByteArray file;
        const char* error;
    };
    const Case cases[] = {
        {"empty", "", "signature"},
        {"not a bitmap", "GIF89a, not a bitmap", "signature"},
        {"cut inside the file header", good.left(10), "cut short"},
        {"cut inside the info header", good.left(30), "cut short"},
        {"cut inside the pixels", good.left(good.size() - 1), "cut short"},
        {"pixel offset past the end", patched(10, 0x7FFFFFFF), "missing"},
        // Refused from the header, before memory is taken for the pixels.
        {"claims 100000 x 100000 pixels", patched(22, 100000).replace(18, 4, le32(100000)),
         "allocation limit"},
        {"no width", patched(18, 0), "no pixels"},
        {"7 bits per pixel", bitmapFile(40, 1, 1, 7, 0, {}, QByteArray(4, '\0')), "bits per pixel"},
        {"header of 20 bytes", patched(14, 20), "header size"},
        {"palette cut short",
         bitmapFile(40, 1, 1, 8, 0, palette({kBlack, kRed, kGreen, kBlue}), {}).left(60),
         "palette"},
        {"run-length cut short",
         bitmapFile(40, 2, 2, 8, 1, palette({kBlack, kRed}), QByteArray("\x02\x01\x00", 3)),
         "cut short"},
        {"run-length longer than its pixels can need",
         bitmapFile(40, 2, 2, 8, 1, palette({kBlack}), QByteArray("\x01\x00", 2).repeated(8)),
         "longer than its 2 x 2 pixels"},
        {"run-length rows top down",
         bitmapFile(40, 2, -2, 8, 1, palette({kBlack}), QByteArray("\x00\x01", 2)), "run-length"},
        {"bit fields on 24 bits",
         bitmapFile(40, 1, 1, 24, 3, QByteArray(12, '\0'), QByteArray(4, '\0')), "Bit fields"},
        {"JPEG compression", patched(30, 4), "compression 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        EXPECT_TRUE(DecodeBmp(c.file, &error).isNull());
        EXPECT_TRUE(error.contains(c.error)) << error.toStdString();
    }
}

TEST(BmpCodec, RefusesAnotherSizeAndEndlessRunsFromTheirHeaders) {
    // A tile must have its cell's size: known from the header, before the pixels.
    const QByteArray tile = EncodeBmp(pattern(6, 4));
    EXPECT_EQ(BmpPictureSize(tile), QSize(6, 4));
    QString error;
    EXPECT_FALSE(DecodeBmp(tile, &error, QSize(6, 4)).isNull()) << error.toStdString();
    EXPECT_TRUE(DecodeBmp(tile, &error, QSize(6, 5)).isNull());
    EXPECT_TRUE(error.contains(QStringLiteral("6 x 4 pixels, not 6 x 5"))) << error.toStdString();
    const QByteArray larger = RunLengthBitmap(QSize(5000, 5000), QByteArray("\0\1", 2));
    EXPECT_EQ(BmpPictureSize(larger), QSize(5000, 5000));
    EXPECT_TRUE(DecodeBmp(larger, &error, QSize(40, 30)).isNull());
    EXPECT_TRUE(error.contains(QStringLiteral("5000 x 5000 pixels, not 40 x 30")));
    EXPECT_EQ(BmpPictureSize("BM"), QSize());

    // Four million runs of 255 pixels without an end of line: refused once the codes pass what
    // 640 x 480 pixels can need, not stepped through pixel by pixel.
    const QByteArray runs =
        RunLengthBitmap(QSize(640, 480), QByteArray("\xFF\x01").repeated(4'000'000));
    EXPECT_TRUE(DecodeBmp(runs, &error).isNull());
    EXPECT_TRUE(error.contains(QStringLiteral("longer than its 640 x 480 pixels")))
        << error.toStdString();
}

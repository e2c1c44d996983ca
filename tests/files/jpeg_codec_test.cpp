/*
 * Checks the JPEG codec: EncodeJpeg and DecodeJpeg for single use, and the JpegEncoder and
 * JpegDecoder objects that are reused across many pictures. The segments helper walks the marker
 * segments in front of the scan data, so tests can inspect the frame, quantisation and JFIF
 * headers of the encoder's output. The tests cover baseline 4:2:0 output at a given quality, round
 * trips, decoding of grey, progressive and Adobe CMYK pictures, error texts for damaged data, and
 * the size, progressive and scan-count limits that are checked from the headers. The last two
 * tests run mixed sequences of good and bad input through one reused object and require exactly
 * what a fresh call gives.
 */
#include "files/jpeg_codec.h"
#include "hostile_files.h"
#include "support/image_difference.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QMap>
#include <QtEndian>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

QImage gradient(int width, int height) {
    // Unlike the image test's pictures this divides by width and height themselves, so even a 1 x
    // 1 picture works; blue is fixed at 90.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, 90));
    return image;
}

// The marker segments in front of the scan data, by marker byte (the first of each kind).
QMap<int, QByteArray> segments(const QByteArray& jpeg) {
    // Each segment is FF, a marker byte and a big-endian length that counts its own two bytes, so
    // the payload is length - 2 bytes from at + 4. For a JFIF APP0 with length 16 starting at
    // offset 2, the payload is 14 bytes and the next segment starts at 2 + 2 + 16 = 20. Only the
    // first segment of each marker is kept.
    QMap<int, QByteArray> found;
    // Offset 2 skips the FF D8 start-of-image marker, which has no length field.
    qsizetype at = 2;
    // Stops when fewer than four bytes remain or the next byte is not FF, so cut or foreign data
    // ends the walk instead of running past the buffer.
    while (at + 4 <= jpeg.size() && uchar(jpeg[at]) == 0xFF) {
        const int marker = uchar(jpeg[at + 1]);
        const int length = qFromBigEndian<quint16>(jpeg.constData() + at + 2);
        if (!found.contains(marker))
            found.insert(marker, jpeg.mid(at + 4, length - 2));
        // Entropy-coded data follows the start-of-scan segment and is not built of length-prefixed
        // segments, so the walk ends there.
        if (marker == 0xDA)
            break;
        at += 2 + length;
    }
    return found;
}

} // namespace

TEST(JpegCodec, EncodesBaselineJfifWithTheGivenQuality) {
    const QImage picture = gradient(64, 48);
    // The luminance table's first entry is 16 scaled by the quality.
    for (const auto& [quality, dcStep] : {std::pair{90, 3}, std::pair{50, 16}}) {
        SCOPED_TRACE(quality);
        QString error;
        const QByteArray jpeg = EncodeJpeg(picture, quality, &error);
        ASSERT_FALSE(jpeg.isEmpty()) << error.toStdString();
        EXPECT_TRUE(jpeg.startsWith("\xFF\xD8"));
        const QMap<int, QByteArray> found = segments(jpeg);
        // The APP0 payload begins with the identifier JFIF and a NUL byte.
        EXPECT_TRUE(found.value(0xE0).startsWith(QByteArray("JFIF\0", 5)));
        EXPECT_FALSE(found.contains(0xC2)); // not progressive
        const QByteArray frame = found.value(0xC0);
        // The SOF0 payload is precision (1), height (2), width (2) and component count (1), then 3
        // bytes per component: 6 + 9 for YCbCr.
        ASSERT_EQ(frame.size(), 6 + 3 * 3);
        EXPECT_EQ(qFromBigEndian<quint16>(frame.constData() + 1), 48);
        EXPECT_EQ(qFromBigEndian<quint16>(frame.constData() + 3), 64);
        // Byte 6 is the first component's id and byte 7 its sampling factors: 0x22 is 2 across and
        // 2 down.
        EXPECT_EQ(uchar(frame[7]), 0x22); // luminance sampled 2 x 2: 4:2:0
        // Byte 0 of the DQT payload holds the precision and table id; byte 1 is the first entry,
        // the DC step.
        EXPECT_EQ(uchar(found.value(0xDB).at(1)), dcStep);
    }
}

TEST(JpegCodec, RoundTripKeepsSizeAndColours) {
    // Alpha is dropped, not composed.
    QImage translucent = gradient(37, 21).convertToFormat(QImage::Format_ARGB32);
    // Only the corner pixel is changed, so both inputs can be compared against the opaque gradient
    // within the same tolerance.
    translucent.setPixel(0, 0, qRgba(0, 0, 0, 0));
    for (const QImage& picture : {gradient(37, 21), translucent}) {
        QString error;
        const QImage decoded = DecodeJpeg(EncodeJpeg(picture), &error);
        ASSERT_FALSE(decoded.isNull()) << error.toStdString();
        EXPECT_EQ(decoded.size(), picture.size());
        EXPECT_EQ(decoded.format(), QImage::Format_RGB32);
        EXPECT_LT(MeanDifference(decoded, gradient(37, 21)), 3.0);
    }
    // A null image gives no bytes.
    EXPECT_TRUE(EncodeJpeg(QImage()).isEmpty());
}

TEST(JpegCodec, DecodesGreyProgressiveAndCmykPictures) {
    QImage grey(16, 8, QImage::Format_Grayscale8);
    grey.fill(200);
    QBuffer greyFile, progressiveFile;
    greyFile.open(QIODevice::WriteOnly);
    // Qt's writer stores a grey image as a one-component JPEG, which the codec must expand to RGB.
    ASSERT_TRUE(QImageWriter(&greyFile, "jpeg").write(grey));
    progressiveFile.open(QIODevice::WriteOnly);
    QImageWriter progressiveWriter(&progressiveFile, "jpeg");
    progressiveWriter.setProgressiveScanWrite(true);
    ASSERT_TRUE(progressiveWriter.write(gradient(40, 30)));
    // Confirms that the writer really produced a progressive SOF2 frame, so the case tests what it
    // claims.
    ASSERT_TRUE(segments(progressiveFile.data()).contains(0xC2));
    // Adobe CMYK (YCCK-coded) of plain red, as a prepress program writes it.
    QFile cmykFile(ZELLORA_TEST_DATA "/cmyk.jpg");
    ASSERT_TRUE(cmykFile.open(QIODevice::ReadOnly));

    QString error;
    const QImage greyDecoded = DecodeJpeg(greyFile.data(), &error);
    ASSERT_FALSE(greyDecoded.isNull()) << error.toStdString();
    EXPECT_NEAR(qRed(greyDecoded.pixel(5, 5)), 200, 2);
    // A grey source must come out with equal channels.
    EXPECT_EQ(qRed(greyDecoded.pixel(5, 5)), qBlue(greyDecoded.pixel(5, 5)));

    const QImage progressive = DecodeJpeg(progressiveFile.data(), &error);
    ASSERT_FALSE(progressive.isNull()) << error.toStdString();
    EXPECT_LT(MeanDifference(progressive, gradient(40, 30)), 3.0);

    const QImage cmyk = DecodeJpeg(cmykFile.readAll(), &error);
    ASSERT_FALSE(cmyk.isNull()) << error.toStdString();
    EXPECT_EQ(cmyk.size(), QSize(4, 2));
    EXPECT_GT(qRed(cmyk.pixel(1, 1)), 230);
    EXPECT_LT(qGreen(cmyk.pixel(1, 1)), 25);
    EXPECT_LT(qBlue(cmyk.pixel(1, 1)), 25);
}

TEST(JpegCodec, DamagedDataGiveAnErrorText) {
    const QByteArray good = EncodeJpeg(gradient(64, 64));
    // frameAt points at the FF C0 marker: the length follows at +2, precision at +4, height at +5
    // and width at +7.
    const qsizetype frameAt = good.indexOf(QByteArray("\xFF\xC0", 2));
    QByteArray huge = good;
    qToBigEndian<quint16>(60000, huge.data() + frameAt + 5);
    qToBigEndian<quint16>(60000, huge.data() + frameAt + 7);
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    QImageWriter(&png, "png").write(gradient(4, 4));

    struct Case {
        const char* what;
        QByteArray data;
        const char* error;
    };
    const Case cases[] = {
        {"empty", "", "Empty input"},
        {"not a picture", "this is plain text", "Not a JPEG"},
        {"cut inside the headers", good.left(120), ""},
        {"PNG data", png.data(), "Not a JPEG"},
        // Refused from the header, before any pixel memory is taken.
        {"claims 60000 x 60000 pixels", huge, "allocation limit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        EXPECT_TRUE(DecodeJpeg(c.data, &error).isNull());
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(error.contains(c.error)) << error.toStdString();
    }

    // Cut inside the scan data, the picture reads with the rest left grey, as in viewers.
    const QImage partial = DecodeJpeg(good.left(good.size() - 200));
    EXPECT_EQ(partial.size(), QSize(64, 64));
}

TEST(JpegCodec, LimitsAreCheckedBeforeThePixelsAreDecoded) {
    const QByteArray baseline = EncodeJpeg(gradient(40, 30));
    const QByteArray progressive = ProgressiveJpeg(QSize(40, 30), 0);
    const QByteArray larger = JpegClaiming(QSize(5000, 5000));
    // Limits that expect a baseline tile of exactly 40 x 30.
    const JpegLimits tile{QSize(40, 30), 1};
    struct Case {
        const char* what;
        QByteArray data;
        JpegLimits limits;
        // A null error marks a case that must decode to a 40 x 30 image.
        const char* error; // nullptr: decodes
    };
    const Case cases[] = {
        {"a tile of its cell's size", baseline, tile, nullptr},
        {"a tile of another size", baseline, {QSize(40, 31), 1}, "40 x 30 pixels, not 40 x 31"},
        {"a tile that claims far more than it holds", larger, tile,
         "5000 x 5000 pixels, not 40 x 30"},
        {"a progressive tile", progressive, tile, "progressive"},
        {"a progressive picture", progressive, {}, nullptr},
        {"64 scans", ProgressiveJpeg(QSize(40, 30), 64), {}, nullptr},
        {"65 scans", ProgressiveJpeg(QSize(40, 30), 65), {}, "more than 64 scans"},
        {"20,000 scans", ProgressiveJpeg(QSize(640, 480), 20'000), {}, "more than 64 scans"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        const QImage image = DecodeJpeg(c.data, &error, c.limits);
        if (c.error == nullptr) {
            ASSERT_FALSE(image.isNull()) << error.toStdString();
            EXPECT_EQ(image.size(), QSize(40, 30));
            continue;
        }
        EXPECT_TRUE(image.isNull());
        EXPECT_TRUE(error.contains(c.error)) << error.toStdString();
    }
    // The size from the header alone, as the frame says.
    EXPECT_EQ(JpegPictureSize(larger), QSize(5000, 5000));
    EXPECT_EQ(JpegPictureSize("not a picture"), QSize());
}

// A reader decodes every tile of a package with one decoder: whatever came before, a picture
// must come out exactly as a decoder made for it alone gives it, failures included.
TEST(JpegCodec, OneDecoderReadsEveryPictureAsAFreshOneDoes) {
    // Tile limits, mismatched sizes, damaged data and every kind of failure follow one another, so
    // any state a failure leaves in the decoder would change the next case.
    const QByteArray good = EncodeJpeg(gradient(40, 30));
    QImage grey(16, 8, QImage::Format_Grayscale8);
    grey.fill(200);
    QBuffer greyFile;
    greyFile.open(QIODevice::WriteOnly);
    ASSERT_TRUE(QImageWriter(&greyFile, "jpeg").write(grey));
    QFile cmykFile(ZELLORA_TEST_DATA "/cmyk.jpg");
    ASSERT_TRUE(cmykFile.open(QIODevice::ReadOnly));
    const JpegLimits tile{QSize(40, 30), 1};
    struct Case {
        const char* what;
        QByteArray data;
        JpegLimits limits;
    };
    const Case cases[] = {
        {"a tile", good, tile},
        {"not a picture", "this is plain text", {}},
        {"a tile again", good, tile},
        {"cut inside the headers", good.left(120), {}},
        {"cut inside the scan data", good.left(good.size() - 200), {}},
        {"a progressive tile", ProgressiveJpeg(QSize(40, 30), 0), tile},
        {"a progressive picture", ProgressiveJpeg(QSize(40, 30), 0), {}},
        {"65 scans", ProgressiveJpeg(QSize(40, 30), 65), {}},
        {"a picture of another size", EncodeJpeg(gradient(64, 48)), {}},
        {"a tile of another size", EncodeJpeg(gradient(64, 48)), tile},
        {"a grey picture", greyFile.data(), {}},
        {"Adobe CMYK", cmykFile.readAll(), {}},
        {"claims 5000 x 5000 pixels", JpegClaiming(QSize(5000, 5000)), {}},
        {"empty", "", {}},
        {"the tile at the end", good, tile},
    };
    JpegDecoder decoder;
    // Twice through: every case also follows the last one.
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            QString freshError, reusedError;
            const QImage fresh = DecodeJpeg(c.data, &freshError, c.limits);
            const QImage reused = decoder.Decode(c.data, &reusedError, c.limits);
            EXPECT_EQ(reused.isNull(), fresh.isNull());
            EXPECT_EQ(reusedError, freshError);
            // Error texts and images must both match exactly, not only success or failure.
            EXPECT_EQ(reused, fresh);
        }
    }
}

TEST(JpegCodec, OneEncoderWritesEveryPictureAsAFreshOneDoes) {
    QImage grey(16, 8, QImage::Format_Grayscale8);
    grey.fill(200);
    QImage translucent = gradient(30, 20).convertToFormat(QImage::Format_ARGB32);
    translucent.setPixel(3, 4, qRgba(10, 20, 30, 40));
    // Encodes to more than the first output buffer holds.
    QImage noise(300, 300, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, qRgb((x * 7919 + y * 104729) % 256, (x * y) % 256, (x ^ y) % 256));
    const struct {
        const char* what;
        QImage image;
        int quality;
    } cases[] = {
        {"a tile", gradient(40, 30), 90},
        {"one pixel", gradient(1, 1), 90},
        {"odd sizes", gradient(333, 17), 90},
        {"another quality", gradient(64, 48), 50},
        {"grey", grey, 90},
        {"with alpha", translucent, 75},
        {"larger than the first buffer", noise, 100},
        // Wider than JPEG allows: libjpeg's error, after which the encoder goes on.
        {"too wide", QImage(70000, 1, QImage::Format_RGB32), 90},
        {"no picture", QImage(), 90},
        {"the tile at the end", gradient(40, 30), 90},
    };
    JpegEncoder encoder;
    // Twice through: every case also follows the last one, and the kept buffer has grown.
    for (int round = 0; round < 2; ++round) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            QString freshError, reusedError;
            const QByteArray fresh = EncodeJpeg(c.image, c.quality, &freshError);
            const QByteArray reused = encoder.Encode(c.image, c.quality, &reusedError);
            EXPECT_EQ(reused, fresh);
            EXPECT_EQ(reusedError, freshError);
            // Empty output must always come with an error text, and any output must come without
            // one.
            EXPECT_EQ(fresh.isEmpty(), !freshError.isEmpty());
        }
    }
}

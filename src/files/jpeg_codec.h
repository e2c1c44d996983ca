#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <memory>

// JPEG through libjpeg, whose errors come back as texts; the process is never ended.

// A progressive picture is decoded scan by scan, each scan a pass over all the picture's
// coefficients, and nothing in the format limits how many scans there are: a few kilobytes of
// repeated scans can keep the decoder busy for minutes. Encoders write about ten (libjpeg's
// progression: 10 for colour, 6 for grey); 64 leaves room for unusual ones.
constexpr int kMaxJpegScans = 64;

// What a caller accepts of a picture, checked against its header before the pixels are decoded.
struct JpegLimits {
    // When valid, the picture must be exactly this size.
    QSize size;
    // 1 accepts only a picture of one baseline scan, as the tiles of a package are written.
    int maxScans = kMaxJpegScans;
};

// Decodes a JFIF (or Adobe CMYK) picture to a 24-bit QImage (Format_RGB32). Returns a null
// image and sets the error text when the data are not a JPEG picture, are damaged beyond
// reading, break the limits, or claim dimensions that QImageReader's allocation limit refuses
// (checked before any pixel memory is taken).
QImage DecodeJpeg(const QByteArray& data, QString* error = nullptr, const JpegLimits& limits = {});

// Decodes picture after picture with one libjpeg decompressor, made at the first picture and
// kept: a reader of hundreds of tiles saves making and destroying one for each. Each picture is
// decoded and checked exactly as DecodeJpeg does. One thread at a time.
class JpegDecoder {
public:
    JpegDecoder();
    ~JpegDecoder();
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;

    QImage Decode(const QByteArray& data, QString* error = nullptr, const JpegLimits& limits = {});

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The picture's size from its header alone; an invalid size when the header cannot be read.
QSize JpegPictureSize(const QByteArray& data);

// Encodes a baseline JFIF picture with 24-bit colour (4:2:0) at the given quality; alpha is
// dropped. Returns empty data and sets the error text for a null image or a libjpeg error.
QByteArray EncodeJpeg(const QImage& image, int quality = 90, QString* error = nullptr);

// Encodes picture after picture with one libjpeg compressor and one output buffer, made at the
// first picture and kept: an export of hundreds of tiles saves making both for each. Each
// picture comes out byte for byte as EncodeJpeg writes it. One thread at a time.
class JpegEncoder {
public:
    JpegEncoder();
    ~JpegEncoder();
    JpegEncoder(const JpegEncoder&) = delete;
    JpegEncoder& operator=(const JpegEncoder&) = delete;

    QByteArray Encode(const QImage& image, int quality = 90, QString* error = nullptr);

private:
    struct State;
    std::unique_ptr<State> state_;
};

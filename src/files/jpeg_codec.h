#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// JPEG through libjpeg, whose errors come back as texts; the process is never ended.

// Decodes a JFIF (or Adobe CMYK) picture to a 24-bit QImage (Format_RGB32). Returns a null
// image and sets the error text when the data are not a JPEG picture, are damaged beyond
// reading, or claim dimensions that QImageReader's allocation limit refuses (checked before
// any pixel memory is taken).
QImage DecodeJpeg(const QByteArray& data, QString* error = nullptr);

// Encodes a baseline JFIF picture with 24-bit colour (4:2:0) at the given quality; alpha is
// dropped. Returns empty data and sets the error text for a null image or a libjpeg error.
QByteArray EncodeJpeg(const QImage& image, int quality = 90, QString* error = nullptr);

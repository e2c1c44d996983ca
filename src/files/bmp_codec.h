#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// Decodes a Windows bitmap file (1 to 32 bits per pixel, RLE too) to a 24-bit QImage
// (Format_RGB32, alpha flattened onto white). Returns a null image and sets the error text for
// data that are not a bitmap, are cut short, are not of `size` when that is valid, or claim
// dimensions beyond QImageReader's allocation limit (all refused before the pixels are
// allocated). Run-length data are read no further than the picture's pixels can need.
QImage DecodeBmp(const QByteArray& data, QString* error = nullptr, QSize size = QSize());

// The bitmap's size from its headers alone; an invalid size when they cannot be read.
QSize BmpPictureSize(const QByteArray& data);

// A 24-bit uncompressed Windows bitmap file (BITMAPFILEHEADER + BITMAPINFOHEADER, rows bottom
// up, each padded to four bytes); alpha is dropped. Empty data for a null image.
QByteArray EncodeBmp(const QImage& image);

#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Decodes a Windows bitmap file (1 to 32 bits per pixel, RLE too) to a 24-bit QImage
// (Format_RGB32, alpha flattened onto white). Returns a null image and sets the error text for
// data that are not a bitmap, are cut short, or claim dimensions beyond QImageReader's
// allocation limit (refused before the pixels are allocated).
QImage DecodeBmp(const QByteArray& data, QString* error = nullptr);

// A 24-bit uncompressed Windows bitmap file (BITMAPFILEHEADER + BITMAPINFOHEADER, rows bottom
// up, each padded to four bytes); alpha is dropped. Empty data for a null image.
QByteArray EncodeBmp(const QImage& image);

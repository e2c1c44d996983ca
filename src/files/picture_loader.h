#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class QIODevice;

// A picture opened in the editor: a 24-bit image, or the decoder's error text.
struct LoadedPicture {
    QImage image;
    QString error;
    // The file's extension is none of the picture formats: nothing was read.
    bool unknownExtension = false;
    // The picture is larger than the caller allows, known from its header: nothing was decoded.
    bool tooLarge = false;
    // The picture's size as shown (turned upright), when it is known.
    QSize size;
};

// Loads a picture by its extension alone (lower-cased, from the file name's last dot):
// ".bmp", ".jpg"/".jpeg", ".png" and ".gif" (its first frame). Content of another format
// fails with the decoder's text. Transparency is flattened onto white; a JPEG picture is turned
// upright as its EXIF orientation says (as cameras and phones store it); the picture is never
// scaled. With `largest` valid, a picture larger than that either way (as turned) is refused
// from its header before any pixel is decoded, or after decoding when the header understated it
// (a GIF whose screen is larger than its first frame).
LoadedPicture LoadPicture(const QString& path, QSize largest = QSize());

// Reads the first picture of the device with Qt's reader for exactly this format (no guessing
// from the content), under QImageReader's allocation limit, and makes it opaque 24-bit.
QImage ReadPictureWithQt(QIODevice& device, const char* format, QString* error);

// The picture made smaller, keeping its proportions, until it fits into `largest` (smooth
// scaling, opaque 24-bit); a picture that fits already comes back as it is.
QImage FitPicture(const QImage& picture, QSize largest);

// Format_RGB32 with any transparency composed onto white; a null image when memory fails.
QImage ToOpaqueRgb32(const QImage& image);

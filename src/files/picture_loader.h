#pragma once

#include <QImage>
#include <QString>

class QIODevice;

// A picture opened in the editor: a 24-bit image, or the decoder's error text.
struct LoadedPicture {
    QImage image;
    QString error;
    // The file's extension is none of the picture formats: nothing was read.
    bool unknownExtension = false;
};

// Loads a picture by its extension alone (lower-cased, from the file name's last dot):
// ".bmp", ".jpg"/".jpeg", ".png" and ".gif" (its first frame). Content of another format
// fails with the decoder's text. Transparency is flattened onto white; the picture is never
// scaled.
LoadedPicture LoadPicture(const QString& path);

// Reads the first picture of the device with Qt's reader for exactly this format (no guessing
// from the content), under QImageReader's allocation limit, and makes it opaque 24-bit.
QImage ReadPictureWithQt(QIODevice& device, const char* format, QString* error);

// Format_RGB32 with any transparency composed onto white; a null image when memory fails.
QImage ToOpaqueRgb32(const QImage& image);

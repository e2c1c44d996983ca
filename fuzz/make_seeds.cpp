// Writes the seed corpus of the fuzzers into FOLDER/archive and FOLDER/description.
#include "files/bmp_codec.h"
#include "files/jpeg_codec.h"
#include "files/zip_file.h"
#include "platform/code_page.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <cstdio>

namespace {

bool save(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QImage gradient(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, 128));
    return image;
}

QByteArray package(const QByteArray& description) {
    TZipFile zip;
    zip.SetUncompressed(zip.AddFile("desc.txt"), description);
    zip.SetUncompressed(zip.AddFile("tile_0_0.jpg"), EncodeJpeg(gradient(8, 8)));
    zip.SetUncompressed(zip.AddFile("tile_0_1.bmp"), EncodeBmp(gradient(3, 2)));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    zip.SaveToStream(buffer);
    return buffer.data();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds FOLDER\n");
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    const QString description =
        QStringLiteral("Version=2.2\r\nName=Мозаика\r\nCreated=01.02.2024 10:11:12\r\nX_Size=2\r\n"
                       "Y_Size=2\r\nCell_X_Size=8\r\nCell_Y_Size=8\r\nShape=1\r\n"
                       "NamePattern=tile\r\nExtPattern=.jpg\r\n");
    QByteArray utf16("\xFF\xFE", 2);
    for (const QChar c : QStringLiteral("x_size= -12\nY_Size=+7 \rShape"))
        utf16 += QByteArray(reinterpret_cast<const char*>(&c), 2);

    const bool written =
        root.mkpath("archive") && root.mkpath("description") &&
        save(root.filePath("archive/package.mzt"), package(EncodeAnsiText(description))) &&
        save(root.filePath("archive/tile.jpg"), EncodeJpeg(gradient(16, 9))) &&
        save(root.filePath("archive/tile.bmp"), EncodeBmp(gradient(5, 3))) &&
        save(root.filePath("description/desc.txt"), EncodeAnsiText(description)) &&
        save(root.filePath("description/utf8.txt"), "\xEF\xBB\xBFName=\xD0\x9C\nX_Size=4\n") &&
        save(root.filePath("description/utf16.txt"), utf16);
    if (!written) {
        std::fprintf(stderr, "fuzz_seeds: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}

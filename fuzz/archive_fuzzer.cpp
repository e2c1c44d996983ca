// Feeds arbitrary bytes to the archive loader, inflates every entry it finds and decodes the
// entries and the bytes themselves as JPEG and BMP pictures.
#include "files/bmp_codec.h"
#include "files/jpeg_codec.h"
#include "files/zip_file.h"

#include <QBuffer>
#include <QImageReader>
#include <cstddef>
#include <cstdint>

namespace {

void decodePictures(const QByteArray& bytes) {
    QString error;
    const QImage jpeg = DecodeJpeg(bytes, &error);
    if (jpeg.isNull() == error.isEmpty())
        __builtin_trap(); // a failure must say why, a success must not
    error.clear();
    const QImage bmp = DecodeBmp(bytes, &error);
    if (bmp.isNull() == error.isEmpty())
        __builtin_trap();
    if (!bmp.isNull() && bmp.format() != QImage::Format_RGB32)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Pictures of up to half a megapixel keep each run short; the checks are the same at any
    // size.
    QImageReader::setAllocationLimit(2);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    decodePictures(bytes);

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    TZipFile zip;
    try {
        zip.LoadFromStream(buffer);
    } catch (const ZipError&) {
        return 0;
    }
    for (int i = 0; i < zip.GetCount(); ++i) {
        ZipEntryNameText(zip.GetName(i), zip.Files[i].GeneralPurposeBitFlag);
        try {
            const QByteArray entry = zip.GetUncompressed(i);
            if (entry.size() != qsizetype(zip.Files[i].UncompressedSize))
                __builtin_trap();
            decodePictures(entry);
        } catch (const ZipError&) {
        }
    }
    return 0;
}

// Feeds arbitrary bytes to the archive loader, inflates every entry it finds and decodes the
// entries and the bytes themselves as JPEG and BMP pictures.
#include "files/bmp_codec.h"
#include "files/jpeg_codec.h"
#include "files/zip_file.h"
#include "fuzz_support.h"

#include <QBuffer>
#include <cstddef>
#include <cstdint>

namespace {

// A failure must say why, a success must not.
void decodePictures(const QByteArray& bytes) {
    QString error;
    const QImage jpeg = DecodeJpeg(bytes, &error);
    check(jpeg.isNull() != error.isEmpty());
    error.clear();
    const QImage bmp = DecodeBmp(bytes, &error);
    check(bmp.isNull() != error.isEmpty());
    check(bmp.isNull() || bmp.format() == QImage::Format_RGB32);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    LimitDecodedPictures();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = InputBytes(data, size);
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
            check(entry.size() == qsizetype(zip.Files[i].UncompressedSize));
            decodePictures(entry);
        } catch (const ZipError&) {
        }
    }
    return 0;
}

// Feeds arbitrary bytes to the JPEG decoder as the editor calls it (any number of scans up to the
// limit) and as a package's tile is read (one baseline scan of the header's size), and checks
// that the two agree.
#include "files/jpeg_codec.h"
#include "fuzz_support.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    LimitDecodedPictures();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = InputBytes(data, size);
    const QSize header = JpegPictureSize(bytes);

    QString error;
    const QImage picture = DecodeJpeg(bytes, &error);
    CheckDecodedPicture(picture, error, header);

    QString tileError;
    const QImage tile = DecodeJpeg(bytes, &tileError, JpegLimits{header, 1});
    check(tile.isNull() != tileError.isEmpty());
    // A tile is a picture with stricter limits: the same pixels when both are read.
    if (!tile.isNull())
        check(!picture.isNull() && tile == picture);

    // A size other than the header's is refused before decoding.
    if (header.isValid()) {
        QString wrongError;
        const QImage wrong =
            DecodeJpeg(bytes, &wrongError, JpegLimits{header + QSize(1, 0), kMaxJpegScans});
        check(wrong.isNull() && !wrongError.isEmpty());
    }
    return 0;
}

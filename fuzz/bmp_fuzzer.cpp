// Feeds arbitrary bytes to the bitmap decoder, with and without the size a package's tile must
// have, and checks that the decoder agrees with its own header reader.
#include "files/bmp_codec.h"
#include "fuzz_support.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    LimitDecodedPictures();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = InputBytes(data, size);
    const QSize header = BmpPictureSize(bytes);

    QString error;
    const QImage picture = DecodeBmp(bytes, &error);
    CheckDecodedPicture(picture, error, header);
    if (header.isValid()) {
        // The header's own size changes nothing; any other is refused.
        QString sizedError;
        const QImage sized = DecodeBmp(bytes, &sizedError, header);
        check(sized.isNull() == picture.isNull() && sized == picture);
        QString wrongError;
        const QImage wrong = DecodeBmp(bytes, &wrongError, header.transposed() + QSize(0, 1));
        check(wrong.isNull() && !wrongError.isEmpty());
    }
    return 0;
}

/*
 * Decodes Windows bitmaps into QImages and encodes a QImage as a 24-bit bitmap. It reads core and
 * info headers, 1 to 32 bits per pixel, uncompressed, bit-field and RLE4/RLE8 data. readLayout
 * parses and checks the headers, masks and palette into a Layout. DecodeBmp then checks the
 * expected size, the allocation limit and the data length before it allocates, and hands the rows
 * to decodeUncompressed or the stream to decodeRunLength. BmpPictureSize runs readLayout alone to
 * report the dimensions without decoding pixels.
 */
#include "files/bmp_codec.h"

#include "files/picture_loader.h"

#include <QImageReader>
#include <QList>
#include <QtEndian>
#include <algorithm>
#include <bit>

// Our own reader rather than Qt's: Qt's bitmap reader hands out a picture whose missing rows
// are uninitialised memory when a file is cut short. Every size in the headers is checked
// against the data before it is used.

namespace {

enum Compression : quint32 { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6 };

class Bytes {
public:
    explicit Bytes(const QByteArray& data)
        : data_(reinterpret_cast<const uchar*>(data.constData())), size_(data.size()) {}

    // True when n bytes exist from offset on.
    bool has(qint64 offset, qint64 n) const {
        // Comparing n with size_ - offset, rather than offset + n with size_, cannot overflow even
        // for huge offsets read from the file.
        return offset >= 0 && n >= 0 && offset <= size_ && n <= size_ - offset;
    }
    const uchar* at(qint64 offset) const { return data_ + offset; }
    quint16 u16(qint64 offset) const { return qFromLittleEndian<quint16>(data_ + offset); }
    quint32 u32(qint64 offset) const { return qFromLittleEndian<quint32>(data_ + offset); }
    qint32 i32(qint64 offset) const { return qFromLittleEndian<qint32>(data_ + offset); }

private:
    const uchar* data_;
    qint64 size_;
};

// One colour channel of a 16- or 32-bit pixel, scaled to 8 bits.
class Channel {
public:
    explicit Channel(quint32 mask = 0) : mask_(mask) {
        if (mask == 0)
            return;
        // The shift is the number of zero bits below the mask, and the width is the run of ones
        // just above them. The width is capped at 31 so the shift on the next line stays defined
        // for a full 32-bit mask.
        shift_ = std::countr_zero(mask);
        const int bits = std::min(std::countr_one(mask >> shift_), 31);
        max_ = (quint32(1) << bits) - 1;
    }
    bool present() const { return mask_ != 0; }
    // Scales the raw field to 0..255. Example: mask 0x03E0 gives shift 5 and max 31, so raw 31
    // becomes 255 and raw 16 becomes 131. A default Channel has max 0 and yields 0.
    int value(quint32 pixel) const {
        const quint32 raw = ((pixel & mask_) >> shift_) & max_;
        return max_ == 0 ? 0 : int(quint64(raw) * 255 / max_);
    }

private:
    quint32 mask_;
    int shift_ = 0;
    quint32 max_ = 0;
};

struct Layout {
    qint64 width = 0;
    qint64 height = 0;
    bool topDown = false;
    int bitsPerPixel = 0;
    quint32 compression = kRgb;
    Channel red, green, blue, alpha;
    QList<QRgb> palette;
    qint64 pixelOffset = 0;
};

QImage failure(QString* error, const QString& text) {
    if (error)
        *error = text;
    return QImage();
}

QRgb paletteColour(const Layout& layout, int index) {
    // An index beyond a palette shorter than the depth allows reads black instead of going past
    // the list.
    return index < layout.palette.size() ? layout.palette.at(index) : qRgb(0, 0, 0);
}

// Reads the headers, masks and palette; an empty text when they make sense.
QString readLayout(const Bytes& in, Layout& layout) {
    if (!in.has(0, 2) || in.at(0)[0] != 'B' || in.at(0)[1] != 'M')
        return QStringLiteral("Not a Windows bitmap: the \"BM\" signature is missing.");
    if (!in.has(0, 18))
        return QStringLiteral("The bitmap header is cut short.");
    // The file header is 14 bytes: the pixel offset sits at 10 and the info header, with its own
    // size first, starts at 14.
    layout.pixelOffset = in.u32(10);
    const qint64 headerSize = in.u32(14);
    // A 12-byte core header has unsigned 16-bit width and height and no compression field. Info
    // headers of 40 bytes or more have signed 32-bit dimensions.
    const bool core = headerSize == 12;
    if (!core && headerSize < 40)
        return QStringLiteral("The bitmap header size %1 is not supported.").arg(headerSize);
    if (!in.has(14, headerSize))
        return QStringLiteral("The bitmap header is cut short.");
    if (core) {
        layout.width = in.u16(18);
        layout.height = in.u16(20);
        layout.bitsPerPixel = in.u16(24);
    } else {
        layout.width = in.i32(18);
        layout.height = in.i32(22);
        layout.bitsPerPixel = in.u16(28);
        layout.compression = in.u32(30);
    }
    // A negative height marks rows stored top row first; the picture's height is its absolute
    // value.
    layout.topDown = layout.height < 0;
    layout.height = qAbs(layout.height);
    if (layout.width <= 0 || layout.height <= 0)
        return QStringLiteral("The bitmap has no pixels (%1 x %2).")
            .arg(layout.width)
            .arg(layout.height);

    const int bpp = layout.bitsPerPixel;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return QStringLiteral("%1 bits per pixel are not supported.").arg(bpp);

    // The palette follows the header directly, unless bit masks are appended after a 40-byte
    // header.
    qint64 paletteOffset = 14 + headerSize;
    switch (layout.compression) {
    case kRgb:
        // Without masks, 16 bits are 5-5-5 and 32 bits are 8-8-8 with an unused byte.
        if (bpp == 16) {
            layout.red = Channel(0x7C00);
            layout.green = Channel(0x03E0);
            layout.blue = Channel(0x001F);
        } else if (bpp == 32) {
            layout.red = Channel(0xFF0000);
            layout.green = Channel(0xFF00);
            layout.blue = Channel(0xFF);
        }
        break;
    case kBitFields:
    case kAlphaBitFields: {
        if (bpp != 16 && bpp != 32)
            return QStringLiteral("Bit fields need 16 or 32 bits per pixel, not %1.").arg(bpp);
        // Headers of 56 bytes or more carry an alpha mask even under plain bit fields.
        const bool withAlpha = layout.compression == kAlphaBitFields || headerSize >= 56;
        // Version 2 and later headers hold the masks; a plain info header is followed by them.
        qint64 masks = 14 + 40;
        // After a 40-byte header the masks are appended, moving the palette: with three masks it
        // starts at 54 + 12 = 66.
        if (headerSize == 40) {
            const qint64 count = layout.compression == kAlphaBitFields ? 4 : 3;
            if (!in.has(masks, 4 * count))
                return QStringLiteral("The bitmap's colour masks are cut short.");
            paletteOffset += 4 * count;
        } else if (headerSize < 52 + (withAlpha ? 4 : 0)) {
            return QStringLiteral("The bitmap header size %1 holds no colour masks.")
                .arg(headerSize);
        }
        layout.red = Channel(in.u32(masks));
        layout.green = Channel(in.u32(masks + 4));
        layout.blue = Channel(in.u32(masks + 8));
        if (withAlpha)
            layout.alpha = Channel(in.u32(masks + 12));
        break;
    }
    case kRle8:
    case kRle4:
        // Run-length data must match its depth (8 bits for RLE8, 4 for RLE4) and is only read
        // bottom-up.
        if (bpp != (layout.compression == kRle8 ? 8 : 4) || layout.topDown)
            return QStringLiteral("The run-length compression does not fit the bitmap.");
        break;
    default:
        return QStringLiteral("Bitmap compression %1 is not supported.").arg(layout.compression);
    }

    if (bpp <= 8) {
        const qint64 entrySize = core ? 3 : 4;
        const quint32 used = core ? 0 : in.u32(46);
        // A used count of zero means the full 2^bpp entries, and larger counts are clamped.
        // Example: 8 bits with 0 used reads 256 four-byte entries, 1024 bytes.
        const qint64 count = used == 0 ? (1 << bpp) : qMin<qint64>(used, 1 << bpp);
        if (!in.has(paletteOffset, count * entrySize))
            return QStringLiteral("The bitmap's palette is cut short.");
        for (qint64 i = 0; i < count; ++i) {
            const uchar* bgr = in.at(paletteOffset + i * entrySize);
            layout.palette.append(qRgb(bgr[2], bgr[1], bgr[0]));
        }
    }
    // Only the start of the pixel data is checked here. DecodeBmp checks the full length of
    // uncompressed rows, and decodeRunLength checks each code as it reads it.
    if (!in.has(layout.pixelOffset, 0))
        return QStringLiteral("The bitmap's pixel data are missing.");
    return QString();
}

void decodeRow(const Layout& layout, const uchar* source, QRgb* target) {
    const int bpp = layout.bitsPerPixel;
    for (qint64 x = 0; x < layout.width; ++x) {
        if (bpp <= 8) {
            const qint64 bit = x * bpp;
            // Pixels below 8 bits are packed most significant first. Example: at 4 bits, x = 3 is
            // bit 12, so byte 1 with shift 0 (the low nibble); at 1 bit, x = 0 has shift 7.
            const int shift = 8 - bpp - int(bit % 8);
            const int index = (source[bit / 8] >> shift) & ((1 << bpp) - 1);
            target[x] = paletteColour(layout, index);
        } else if (bpp == 24) {
            const uchar* bgr = source + 3 * x;
            target[x] = qRgb(bgr[2], bgr[1], bgr[0]);
        } else {
            const quint32 pixel = bpp == 16 ? qFromLittleEndian<quint16>(source + 2 * x)
                                            : qFromLittleEndian<quint32>(source + 4 * x);
            const int a = layout.alpha.present() ? layout.alpha.value(pixel) : 255;
            target[x] = qRgba(layout.red.value(pixel), layout.green.value(pixel),
                              layout.blue.value(pixel), a);
        }
    }
}

qint64 rowBytes(const Layout& layout) {
    // Each row is padded to a multiple of 4 bytes. Example: 3 pixels at 24 bits are 72 bits, (72 +
    // 31) / 32 * 4 = 12 bytes.
    return (layout.width * layout.bitsPerPixel + 31) / 32 * 4;
}

// The caller has checked that all rows are there.
void decodeUncompressed(const Bytes& in, const Layout& layout, QImage& image) {
    const qint64 stride = rowBytes(layout);
    for (qint64 row = 0; row < layout.height; ++row) {
        // A bottom-up file stores the picture's last row first, so stored row 0 goes to y = height
        // - 1.
        const qint64 y = layout.topDown ? row : layout.height - 1 - row;
        decodeRow(layout, in.at(layout.pixelOffset + row * stride),
                  reinterpret_cast<QRgb*>(image.scanLine(int(y))));
    }
}

// Runs of palette indices, bottom row first. Pixels the runs skip keep colour 0; pixels a run
// puts beyond the end of its row are dropped without a step each, and a stream of more codes
// than the picture's pixels can need is refused, so the work is bounded by the picture's size.
QString decodeRunLength(const Bytes& in, const Layout& layout, QImage& image) {
    const bool nibbles = layout.compression == kRle4;
    image.fill(paletteColour(layout, 0));
    qint64 position = layout.pixelOffset;
    qint64 x = 0;
    qint64 y = layout.height - 1;
    // Every code but the ends of lines and of the bitmap puts or skips at least one pixel.
    const qint64 maxCodes = layout.width * layout.height + layout.height + 1;
    qint64 codes = 0;
    // Puts `count` pixels from the current one on, as many as the row holds.
    const auto putRun = [&](qint64 count, const auto& index) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(int(y)));
        // The run is clamped to what is left of the row, and to nothing when x is already past the
        // end. x still advances by the whole count, so later runs on that row are dropped as well.
        const qint64 inRow = qBound<qint64>(0, layout.width - x, count);
        for (qint64 k = 0; k < inRow; ++k)
            row[x + k] = paletteColour(layout, index(k));
        x += count;
    };
    const auto cutShort = QStringLiteral("The bitmap's compressed pixel data are cut short.");
    while (y >= 0) {
        if (++codes > maxCodes)
            return QStringLiteral("The bitmap's compressed pixel data are longer than its "
                                  "%1 x %2 pixels can need.")
                .arg(layout.width)
                .arg(layout.height);
        if (!in.has(position, 2))
            return cutShort;
        // A non-zero first byte is an encoded run of that many pixels; zero introduces an escape
        // chosen by the second byte.
        const int count = in.at(position)[0];
        const int value = in.at(position)[1];
        position += 2;
        if (count > 0) {
            putRun(count, [&](qint64 k) {
                // In RLE4 an encoded run alternates the value's high and low nibbles, starting
                // with the high one.
                return nibbles ? (k % 2 == 0 ? value >> 4 : value & 15) : value;
            });
        } else if (value == 0) { // end of line
            x = 0;
            --y;
        } else if (value == 1) { // end of bitmap
            break;
        } else if (value == 2) { // move right and up
            if (!in.has(position, 2))
                return cutShort;
            // A delta can carry y below zero, which ends the loop, or x past the row, so following
            // runs on that row write nothing.
            x += in.at(position)[0];
            y -= in.at(position)[1];
            position += 2;
        } else { // a literal run, padded to an even number of bytes
            const qint64 bytes = nibbles ? (value + 1) / 2 : value;
            // Literal runs are padded to an even byte count. Example: an RLE4 literal of 5 pixels
            // takes 3 bytes, padded to 4.
            const qint64 padded = (bytes + 1) & ~qint64(1);
            if (!in.has(position, padded))
                return cutShort;
            const uchar* run = in.at(position);
            putRun(value, [&](qint64 k) {
                return nibbles ? (k % 2 == 0 ? run[k / 2] >> 4 : run[k / 2] & 15) : run[k];
            });
            position += padded;
        }
    }
    return QString();
}

} // namespace

QSize BmpPictureSize(const QByteArray& data) {
    Layout layout;
    // The dimensions are returned as ints, so larger values are refused; a height taken from a
    // negative 32-bit value can reach 2^31.
    if (!readLayout(Bytes(data), layout).isEmpty() || layout.width > 0x7FFFFFFF ||
        layout.height > 0x7FFFFFFF)
        return QSize();
    return QSize(int(layout.width), int(layout.height));
}

QImage DecodeBmp(const QByteArray& data, QString* error, QSize size) {
    const Bytes in(data);
    Layout layout;
    if (QString problem = readLayout(in, layout); !problem.isEmpty())
        return failure(error, problem);
    // A valid size demands exactly those dimensions; an invalid one accepts any.
    if (size.isValid() && (layout.width != size.width() || layout.height != size.height()))
        return failure(error, QStringLiteral("The bitmap is %1 x %2 pixels, not %3 x %4.")
                                  .arg(layout.width)
                                  .arg(layout.height)
                                  .arg(size.width())
                                  .arg(size.height()));

    // Refused before the pixels are allocated, with the limit Qt's readers keep.
    const qint64 limitBytes = qint64(QImageReader::allocationLimit()) << 20;
    // The allocation limit is in megabytes, so it is shifted by 20 to bytes, and a limit of zero
    // applies none. Example: with 256 MB, 8192 x 8192 x 4 = 268,435,456 bytes just passes. Width
    // is kept at or below 0x7FFFFFFF / 4 so a row of 4-byte pixels stays within int.
    if (layout.width > 0x7FFFFFFF / 4 || layout.height > 0x7FFFFFFF ||
        (limitBytes > 0 && layout.width * layout.height * 4 > limitBytes))
        return failure(error, QStringLiteral("The bitmap claims %1 x %2 pixels, more than the "
                                             "allocation limit of %3 MB.")
                                  .arg(layout.width)
                                  .arg(layout.height)
                                  .arg(QImageReader::allocationLimit()));
    // Run-length data have no length known in advance, so they are checked per code inside
    // decodeRunLength rather than here.
    const bool compressed = layout.compression == kRle8 || layout.compression == kRle4;
    // A cut-off file is known before memory is taken for its pixels.
    if (!compressed && !in.has(layout.pixelOffset, rowBytes(layout) * layout.height))
        return failure(error, QStringLiteral("The bitmap's pixel data are cut short."));
    QImage image(int(layout.width), int(layout.height),
                 layout.alpha.present() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        return failure(error, QStringLiteral("Not enough memory for a %1 x %2 picture.")
                                  .arg(layout.width)
                                  .arg(layout.height));
    if (compressed) {
        if (QString problem = decodeRunLength(in, layout, image); !problem.isEmpty())
            return failure(error, problem);
    } else {
        decodeUncompressed(in, layout, image);
    }

    if (layout.alpha.present()) {
        // Many writers declare an alpha mask and leave it all zero: such a bitmap is opaque.
        bool anyAlpha = false;
        for (int y = 0; y < image.height() && !anyAlpha; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width() && !anyAlpha; ++x)
                anyAlpha = qAlpha(line[x]) != 0;
        }
        // With any non-zero alpha the image goes through ToOpaqueRgb32. When alpha is zero
        // everywhere, converting to RGB32 keeps the colours and drops the alpha.
        image = anyAlpha ? ToOpaqueRgb32(image) : image.convertToFormat(QImage::Format_RGB32);
    }
    return image;
}

QByteArray EncodeBmp(const QImage& image) {
    if (image.isNull())
        return QByteArray();
    // RGB888 lays each pixel out as red, green, blue bytes, which the loop below reverses.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    // Rows are padded to 4 bytes. Example: 5 pixels take 15 bytes, rounded up to 16.
    const qint64 rowBytes = (qint64(rgb.width()) * 3 + 3) & ~qint64(3);
    const qint64 pixelBytes = rowBytes * rgb.height();
    constexpr int kHeaderBytes = 14 + 40;

    QByteArray file(qsizetype(kHeaderBytes + pixelBytes), '\0');
    char* p = file.data();
    // BITMAPFILEHEADER
    p[0] = 'B';
    p[1] = 'M';
    qToLittleEndian<quint32>(quint32(file.size()), p + 2);
    qToLittleEndian<quint32>(kHeaderBytes, p + 10);
    // BITMAPINFOHEADER: positive height, so rows run bottom up; BI_RGB; 96 dpi.
    qToLittleEndian<quint32>(40, p + 14);
    qToLittleEndian<qint32>(rgb.width(), p + 18);
    qToLittleEndian<qint32>(rgb.height(), p + 22);
    qToLittleEndian<quint16>(1, p + 26);
    qToLittleEndian<quint16>(24, p + 28);
    qToLittleEndian<quint32>(quint32(pixelBytes), p + 34);
    // 3780 pixels per metre is 96 / 0.0254, about 3779.5, rounded.
    qToLittleEndian<qint32>(3780, p + 38);
    qToLittleEndian<qint32>(3780, p + 42);

    for (int y = 0; y < rgb.height(); ++y) {
        const uchar* source = rgb.constScanLine(y);
        auto* target =
            reinterpret_cast<uchar*>(p + kHeaderBytes + (rgb.height() - 1 - y) * rowBytes);
        for (int x = 0; x < rgb.width(); ++x) {
            // The file stores blue, green, red.
            target[3 * x] = source[3 * x + 2];
            target[3 * x + 1] = source[3 * x + 1];
            target[3 * x + 2] = source[3 * x];
        }
    }
    return file;
}

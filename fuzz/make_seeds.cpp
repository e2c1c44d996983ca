// Writes the seed corpus of the fuzzers, one folder per fuzzer under FOLDER: packages with JPEG
// and BMP tiles, JPEG pictures of every kind the decoder meets (baseline, progressive, CMYK,
// grey, turned by EXIF), bitmaps of every depth and compression, one picture of each format the
// editor opens, descriptions and settings files.
#include "files/bmp_codec.h"
#include "files/jpeg_codec.h"
#include "files/zip_file.h"
#include "platform/code_page.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QtEndian>
#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstdio> // jpeglib.h needs FILE
#include <jpeglib.h>

namespace {

// False when the file cannot be opened or a write comes up short; main then stops with an error.
bool save(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Red follows x and green y, blue stays 128: at width 8, x = 4 gives red 4 * 255 / 8 = 127.
QImage gradient(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, 128));
    return image;
}

// --- JPEG pictures written with libjpeg itself, in the kinds the program does not write

enum class JpegKind { Baseline, Progressive, Cmyk, Grey, Turned };

// The error manager must stay the first member: libjpeg hands jpegFailed only info->err, and the
// cast back to JpegFailure needs both at the same address.
struct JpegFailure {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// Replaces libjpeg's default error exit, which ends the process, with a jump back to the setjmp in
// jpeg.
void jpegFailed(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegFailure*>(info->err)->jump, 1);
}

// An EXIF block whose only entry is the orientation "turned a quarter clockwise" (6).
QByteArray exifTurned() {
    return QByteArray("Exif\0\0MM\0\x2A\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\x06\0\0\0\0\0\0",
                      32);
}

QByteArray jpeg(JpegKind kind, int width, int height) {
    jpeg_compress_struct info{};
    JpegFailure failure{};
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = jpegFailed;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Reached again only through jpegFailed: the compressor and any output buffer are released and
    // an empty array is returned, which main treats as a failure.
    if (setjmp(failure.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return QByteArray();
    }
    jpeg_create_compress(&info);
    // libjpeg allocates this buffer with malloc, hence std::free below.
    jpeg_mem_dest(&info, &buffer, &size);
    // Progressive and Turned are RGB like Baseline.
    const int components = kind == JpegKind::Cmyk ? 4 : kind == JpegKind::Grey ? 1 : 3;
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = components;
    info.in_color_space =
        kind == JpegKind::Cmyk ? JCS_CMYK : kind == JpegKind::Grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 80, TRUE);
    if (kind == JpegKind::Progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    // libjpeg takes markers only between jpeg_start_compress and the first scanline, so the EXIF
    // block goes here, as an APP1 segment.
    if (kind == JpegKind::Turned) {
        const QByteArray exif = exifTurned();
        jpeg_write_marker(&info, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(exif.data()),
                          unsigned(exif.size()));
    }
    // One buffer serves every scanline; each sample is x * 40 + row * 30 + component * 70 cut to a
    // byte, e.g. 180 at x = 2, row 1, component 1.
    QByteArray row(width * components, '\0');
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < components; ++c)
                row[x * components + c] = char((x * 40 + int(info.next_scanline) * 30 + c * 70));
        JSAMPROW rows[] = {reinterpret_cast<JSAMPLE*>(row.data())};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray result(reinterpret_cast<const char*>(buffer), qsizetype(size));
    std::free(buffer);
    return result;
}

// --- Windows bitmaps of every kind, written byte by byte

void le16(QByteArray& out, int value) {
    const quint16 v = qToLittleEndian(quint16(value));
    out.append(reinterpret_cast<const char*>(&v), 2);
}

// Takes a wider signed value so a negative height passes: -3 is written as 0xFFFFFFFD.
void le32(QByteArray& out, qint64 value) {
    const quint32 v = qToLittleEndian(quint32(value));
    out.append(reinterpret_cast<const char*>(&v), 4);
}

enum Compression { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3 };

// headerSize is the value written in the header and the size it is padded to; the masks come after
// the 40 bytes of fields, so at 40 they lengthen the header and at 124 they lie inside it.
struct BmpKind {
    const char* name;
    int bits;
    int compression = kRgb;
    bool topDown = false;
    bool core = false; // the old 12-byte header with 3-byte palette entries
    int headerSize = 40;
    QList<quint32> masks = {}; // written after a 40-byte header, inside a longer one
};

// At five pixels across every depth but 32 bits needs row padding: a 24-bit row is 15 bytes padded
// to 16.
constexpr int kBmpWidth = 5;
constexpr int kBmpHeight = 3;

// The pixel at x, y as a palette index (up to the depth's colours) or as a colour.
int index(int x, int y, int bits) {
    // Wraps at the palette size, so 1-bit pictures alternate 0 and 1; depths above 8 are capped at
    // 256.
    return (x + 2 * y) % (1 << std::min(bits, 8));
}

QByteArray pixelRows(const BmpKind& kind) {
    QByteArray rows;
    for (int line = 0; line < kBmpHeight; ++line) {
        // Bottom-up bitmaps store the picture's last row first.
        const int y = kind.topDown ? line : kBmpHeight - 1 - line;
        QByteArray row;
        if (kind.bits < 8) {
            // Packed high bits first: at 4 bits five pixels take three bytes, the last low nibble
            // zero.
            const int perByte = 8 / kind.bits;
            for (int x = 0; x < kBmpWidth; x += perByte) {
                int byte = 0;
                for (int i = 0; i < perByte; ++i)
                    byte |= (x + i < kBmpWidth ? index(x + i, y, kind.bits) : 0)
                            << (8 - kind.bits * (i + 1));
                row.append(char(byte));
            }
        } else {
            for (int x = 0; x < kBmpWidth; ++x) {
                // At x = 1, y = 1 the channels are 50, 100, 170, which as 5-5-5 is (6 << 10) | (12
                // << 5) | 21 = 6549; the bitfield kind packs 5-6-5 to match its masks.
                const int r = x * 50, g = y * 100, b = 200 - x * 30;
                if (kind.bits == 8)
                    row.append(char(index(x, y, 8)));
                else if (kind.bits == 16)
                    le16(row, kind.compression == kBitFields
                                  ? ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)
                                  : ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
                else if (kind.bits == 24)
                    row.append(char(b)).append(char(g)).append(char(r));
                else
                    le32(row, (quint32(x * 60) << 24) | (r << 16) | (g << 8) | b);
            }
        }
        // BMP rows are padded to a multiple of four bytes.
        while (row.size() % 4 != 0)
            row.append('\0');
        rows += row;
    }
    return rows;
}

// Run-length rows, bottom up: a run, a literal stretch, a skip with the delta escape on the last
// row, the end of each line and of the picture.
QByteArray runLengthRows(bool nibbles) {
    QByteArray rows;
    for (int y = kBmpHeight - 1; y >= 0; --y) {
        // The top row starts with a delta escape skipping one pixel, then a run of four makes up
        // the width of five.
        if (y == 0) {
            rows.append(char(0)).append(char(2)).append(char(1)).append(char(0)); // delta 1, 0
            rows.append(char(4)).append(char(nibbles ? 0x12 : 3));
        } else {
            // Other rows: a run of two (in 4-bit mode alternating nibbles 3 and 4), then three
            // literal pixels, again five.
            rows.append(char(2)).append(char(nibbles ? 0x34 : 5));
            rows.append(char(0)).append(char(3)); // three literal pixels
            // Absolute data must end on a 16-bit boundary: three nibbles already fill two bytes,
            // three bytes get one zero.
            if (nibbles)
                rows.append(char(0x56)).append(char(0x70)); // padded to a word
            else
                rows.append(char(6)).append(char(7)).append(char(8)).append(char(0));
        }
        rows.append(char(0)).append(char(0)); // end of line
    }
    rows.append(char(0)).append(char(1)); // end of picture
    return rows;
}

QByteArray bmp(const BmpKind& kind) {
    // Depths up to 8 bits get 2, 16 or 256 palette entries; deeper kinds none, and the
    // colours-used field below is then 0.
    const int colours = kind.bits <= 8 ? 1 << kind.bits : 0;
    QByteArray header;
    // The core header has 16-bit dimensions and no compression field, so core kinds can only be
    // uncompressed.
    if (kind.core) {
        le32(header, 12);
        le16(header, kBmpWidth);
        le16(header, kBmpHeight);
        le16(header, 1);
        le16(header, kind.bits);
    } else {
        le32(header, kind.headerSize);
        le32(header, kBmpWidth);
        le32(header, kind.topDown ? -kBmpHeight : kBmpHeight);
        le16(header, 1);
        le16(header, kind.bits);
        le32(header, kind.compression);
        le32(header, 0); // image size: may be 0 for uncompressed data
        le32(header, 2835);
        le32(header, 2835);
        le32(header, colours);
        le32(header, 0);
        for (const quint32 mask : kind.masks)
            le32(header, mask);
        // Zero-fills to headerSize: the 124-byte kind gets empty fields after its four masks.
        while (header.size() < kind.headerSize)
            header.append('\0');
    }
    // Entries are blue, green, red plus a zero byte outside the core format; values wrap to a
    // byte, so entry 7 is 3, 178, 35.
    for (int i = 0; i < colours; ++i) {
        header.append(char(i * 37)).append(char(255 - i * 11)).append(char(i * 5));
        if (!kind.core)
            header.append('\0');
    }
    // Bitfield kinds use plain rows like kRgb; only the RLE kinds are escape-coded.
    const QByteArray pixels = kind.compression == kRle8   ? runLengthRows(false)
                              : kind.compression == kRle4 ? runLengthRows(true)
                                                          : pixelRows(kind);
    QByteArray file("BM");
    // Total size and pixel offset: for the 8-bit kind, 40 + 256 * 4 = 1064 header bytes and three
    // rows of 8 give 1102 and 1078.
    le32(file, 14 + header.size() + pixels.size());
    le32(file, 0);
    le32(file, 14 + header.size());
    return file + header + pixels;
}

// main picks entry 7 (rle8) by position, so reordering this list changes that seed.
const QList<BmpKind>& bmpKinds() {
    static const QList<BmpKind> kinds = {
        {"1bit", 1},
        {"4bit", 4},
        {"8bit", 8},
        {"16bit", 16},
        {"24bit", 24},
        {"32bit", 32},
        {"rle4", 4, kRle4},
        {"rle8", 8, kRle8},
        {"16bit_fields", 16, kBitFields, false, false, 40, {0xF800, 0x07E0, 0x001F}},
        {"32bit_fields", 32, kBitFields, false, false, 40, {0xFF0000, 0x00FF00, 0x0000FF}},
        {"32bit_v5_alpha", 32, kBitFields, false, false, 124,
         {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}},
        {"top_down", 24, kRgb, true},
        {"top_down_8bit", 8, kRgb, true},
        {"old_header_1bit", 1, kRgb, false, true},
        {"old_header_8bit", 8, kRgb, false, true},
        {"old_header_24bit", 24, kRgb, false, true},
    };
    return kinds;
}

// --- packages, pictures for the editor, settings

QByteArray package(const QByteArray& description, bool jpegTiles) {
    // Two by two 8 x 8 tiles, matching the JPEG description's sizes; names read like tile_1_0.jpg
    // (column, then row).
    TZipFile zip;
    zip.SetUncompressed(zip.AddFile("desc.txt"), description);
    for (int column = 0; column < 2; ++column) {
        for (int row = 0; row < 2; ++row) {
            const QString name = QStringLiteral("tile_%1_%2%3")
                                     .arg(column)
                                     .arg(row)
                                     .arg(jpegTiles ? QStringLiteral(".jpg") : QStringLiteral(".bmp"));
            const QImage tile = gradient(8, 8);
            zip.SetUncompressed(zip.AddFile(name.toLatin1()),
                                jpegTiles ? EncodeJpeg(tile) : EncodeBmp(tile));
        }
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    zip.SaveToStream(buffer);
    return buffer.data();
}

QByteArray description(const QString& extension, bool cellSizes) {
    // CR LF lines in the program's ANSI encoding; the BMP package leaves out the cell size lines.
    return EncodeAnsiText(QStringLiteral("Version=2.2\r\nName=Мозаика\r\nCreated=01.02.2024 "
                                         "10:11:12\r\nX_Size=2\r\nY_Size=2\r\n") +
                          (cellSizes ? QStringLiteral("Cell_X_Size=8\r\nCell_Y_Size=8\r\n")
                                     : QString()) +
                          QStringLiteral("Shape=1\r\nNamePattern=tile\r\nExtPattern=") +
                          extension + QStringLiteral("\r\n"));
}

QByteArray png() {
    // ARGB32 so the PNG keeps an alpha channel.
    QImage image = gradient(6, 4).convertToFormat(QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(10, 20, 30, 40)); // transparency to flatten
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return buffer.data();
}

// A 2 x 2 GIF of four colours (Qt reads GIF but cannot write it).
QByteArray gif() {
    return QByteArray("GIF89a\x02\x00\x02\x00\x81\x00\x00"
                      "\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\xFF"
                      ",\x00\x00\x00\x00\x02\x00\x02\x00\x00"
                      "\x02\x03\x44\x34\x05\x00;",
                      38);
}

// A registry export with escaped quotes, backslash and newline in a string, a dword, the default
// value @, a comment, a subkey and a key-deletion line.
QByteArray settings() {
    return QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n"
                          "[HKEY_CURRENT_USER\\Software\\Vintaroft\\Zellora]\r\n"
                          "\"Path_to_repos\"=\"/home/anna/Мозаики/\"\r\n"
                          "\"ActiveSkin\"=dword:ffffffff\r\n"
                          "\"Last_language\"=\"Russian\"\r\n"
                          "\"Quoted\"=\"a \\\"b\\\" c\\\\d\\n\"\r\n"
                          "@=\"default\"\r\n"
                          "; a comment\r\n"
                          "[HKEY_CURRENT_USER\\Software\\Vintaroft\\Zellora\\Recent]\r\n"
                          "\"File0\"=\"/home/anna/Мозаики/Кот.mzt\"\r\n"
                          "[-HKEY_CURRENT_USER\\Software\\Old]\r\n")
        .toUtf8();
}

// The FF FE byte order mark, then each UTF-16 unit's two bytes as they lie in memory.
QByteArray utf16(const QString& text) {
    QByteArray bytes("\xFF\xFE", 2);
    for (const QChar c : text)
        bytes += QByteArray(reinterpret_cast<const char*>(&c), 2);
    return bytes;
}

// A picture for the picture fuzzer: the first byte chooses the extension.
QByteArray picture(char format, const QByteArray& bytes) {
    // main uses 0 for bitmaps, 1 for JPEG, 2 for PNG and 3 for GIF.
    return QByteArray(1, format) + bytes;
}

} // namespace

int main(int argc, char** argv) {
    // Exactly one argument, the output folder; anything else exits with 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds FOLDER\n");
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    const QByteArray jpegDescription = description(QStringLiteral(".jpg"), true);
    const QByteArray baseline = jpeg(JpegKind::Baseline, 16, 9);
    const QByteArray progressive = jpeg(JpegKind::Progressive, 16, 9);
    const QByteArray cmyk = jpeg(JpegKind::Cmyk, 16, 9);
    const QByteArray grey = jpeg(JpegKind::Grey, 16, 9);
    const QByteArray turned = jpeg(JpegKind::Turned, 12, 7);

    // The first part of each path names the fuzzer whose corpus it joins; each JPEG above serves
    // both the jpeg and picture folders.
    QList<std::pair<QString, QByteArray>> files = {
        {"archive/package.mzt", package(jpegDescription, true)},
        {"archive/tile.jpg", EncodeJpeg(gradient(16, 9))},
        {"archive/tile.bmp", EncodeBmp(gradient(5, 3))},
        {"description/desc.txt", jpegDescription},
        {"description/utf8.txt", "\xEF\xBB\xBFName=\xD0\x9C\nX_Size=4\n"},
        {"description/utf16.txt", utf16(QStringLiteral("x_size= -12\nY_Size=+7 \rShape"))},
        {"jpeg/baseline.jpg", baseline},
        {"jpeg/progressive.jpg", progressive},
        {"jpeg/cmyk.jpg", cmyk},
        {"jpeg/grey.jpg", grey},
        {"jpeg/turned.jpg", turned},
        {"package/jpeg_tiles.mzt", package(jpegDescription, true)},
        {"package/bmp_tiles.mzt", package(description(QStringLiteral(".bmp"), false), false)},
        {"picture/bitmap", picture(0, EncodeBmp(gradient(5, 3)))},
        {"picture/bitmap_rle8", picture(0, bmp(bmpKinds()[7]))},
        {"picture/baseline", picture(1, baseline)},
        {"picture/progressive", picture(1, progressive)},
        {"picture/cmyk", picture(1, cmyk)},
        {"picture/turned", picture(1, turned)},
        {"picture/png", picture(2, png())},
        {"picture/gif", picture(3, gif())},
        {"settings/settings.reg", settings()},
        {"settings/utf16.reg", utf16(QString::fromUtf8(settings()))},
    };
    for (const BmpKind& kind : bmpKinds())
        files.append({QStringLiteral("bmp/%1.bmp").arg(QLatin1String(kind.name)), bmp(kind)});

    for (const auto& [name, bytes] : files) {
        const QString path = root.filePath(name);
        // An empty array means a generator failed, so no empty seed is written and the program
        // exits with 1.
        if (bytes.isEmpty() || !QDir().mkpath(QFileInfo(path).path()) || !save(path, bytes)) {
            std::fprintf(stderr, "fuzz_seeds: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}

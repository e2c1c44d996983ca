#include "files/jpeg_codec.h"

#include <QImageReader>
#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE; snprintf
#include <cstdlib>
#include <jerror.h>
#include <jpeglib.h>

// libjpeg reports a fatal error by calling error_exit, which must not return. Ours jumps back
// with longjmp to the function that called setjmp. Those functions hold no object with a
// destructor, and every object that must survive the jump lives in the caller's structs.

namespace {

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void errorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Warnings (a damaged stretch of data, a missing end marker) leave a usable picture, as in
// common viewers; they are not printed.
void ignoreMessage(j_common_ptr) {}

jpeg_error_mgr* errorManager(ErrorManager& err) {
    jpeg_std_error(&err.pub);
    err.pub.error_exit = errorExit;
    err.pub.output_message = ignoreMessage;
    err.message[0] = '\0';
    return &err.pub;
}

void setError(QString* error, const QString& text) {
    if (error)
        *error = text;
}

// The byte order of QImage::Format_RGB32 (0xffRRGGBB in a native 32-bit word) as libjpeg
// names it.
constexpr J_COLOR_SPACE kRgb32Space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRA : JCS_EXT_ARGB;
constexpr J_COLOR_SPACE kRgb32InputSpace =
    Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;

// --- decoding

struct Decoder {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    jpeg_progress_mgr progress;
    int maxScans = kMaxJpegScans;
    bool multipleScans = false;
};

// libjpeg calls this between the rows it takes in, also while it gathers the scans of a
// progressive picture; the scan count is known there before the next scan's work starts.
void limitScans(j_common_ptr common) {
    auto* d = static_cast<Decoder*>(common->client_data);
    if (d->cinfo.input_scan_number <= d->maxScans)
        return;
    std::snprintf(d->err.message, sizeof d->err.message, "The JPEG picture has more than %d scans.",
                  d->maxScans);
    std::longjmp(d->err.jump, 1);
}

bool createDecompressor(Decoder& d) {
    if (setjmp(d.err.jump))
        return false;
    jpeg_create_decompress(&d.cinfo);
    d.cinfo.client_data = &d;
    return true;
}

// The decompressor must have been made.
bool readHeader(Decoder& d, const QByteArray& data) {
    if (setjmp(d.err.jump))
        return false;
    jpeg_mem_src(&d.cinfo, reinterpret_cast<const unsigned char*>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    jpeg_read_header(&d.cinfo, TRUE);
    // Known once the first scan's header is read: progressive, or components in scans of
    // their own.
    d.multipleScans = jpeg_has_multiple_scans(&d.cinfo);
    return true;
}

// CMYK as Adobe applications write it stores every channel inverted.
void cmykRowToRgb32(uchar* row, JDIMENSION width, bool inverted) {
    auto* pixel = reinterpret_cast<QRgb*>(row);
    for (JDIMENSION x = 0; x < width; ++x) {
        const uchar* cmyk = row + 4 * x;
        int c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        pixel[x] = qRgb(c * k / 255, m * k / 255, y * k / 255);
    }
}

bool readPixels(Decoder& d, QImage& image) {
    if (setjmp(d.err.jump))
        return false;
    d.progress.progress_monitor = limitScans;
    d.cinfo.progress = &d.progress;
    jpeg_start_decompress(&d.cinfo);
    if (d.cinfo.output_width != JDIMENSION(image.width()) ||
        d.cinfo.output_height != JDIMENSION(image.height()) || d.cinfo.output_components != 4)
        ERREXIT(&d.cinfo, JERR_BAD_LENGTH);
    const bool cmyk = d.cinfo.out_color_space == JCS_CMYK;
    while (d.cinfo.output_scanline < d.cinfo.output_height) {
        uchar* row = image.scanLine(int(d.cinfo.output_scanline));
        JSAMPROW rows[1] = {row};
        if (jpeg_read_scanlines(&d.cinfo, rows, 1) != 1)
            ERREXIT(&d.cinfo, JERR_INPUT_EOF);
        if (cmyk)
            cmykRowToRgb32(row, d.cinfo.output_width, d.cinfo.saw_Adobe_marker);
    }
    return true;
}

// --- encoding

// Output into a growing malloc'ed buffer: growth failures go through libjpeg's error exit
// rather than a C++ exception, which must not cross libjpeg's C frames.
struct Encoder {
    jpeg_compress_struct cinfo;
    ErrorManager err;
    jpeg_destination_mgr destination;
    unsigned char* buffer = nullptr;
    size_t capacity = 0;
    size_t used = 0;
};

Encoder& encoderOf(j_compress_ptr cinfo) {
    return *static_cast<Encoder*>(cinfo->client_data);
}

// The buffer is made for the first picture and kept, grown, for the next ones.
void initDestination(j_compress_ptr cinfo) {
    Encoder& e = encoderOf(cinfo);
    if (e.buffer == nullptr) {
        e.capacity = 64 * 1024;
        e.buffer = static_cast<unsigned char*>(std::malloc(e.capacity));
        if (!e.buffer)
            ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
    }
    e.destination.next_output_byte = e.buffer;
    e.destination.free_in_buffer = e.capacity;
}

boolean growDestination(j_compress_ptr cinfo) {
    Encoder& e = encoderOf(cinfo);
    const size_t grown = e.capacity * 2;
    auto* bigger = static_cast<unsigned char*>(std::realloc(e.buffer, grown));
    if (!bigger)
        ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 1);
    e.buffer = bigger;
    e.destination.next_output_byte = e.buffer + e.capacity;
    e.destination.free_in_buffer = grown - e.capacity;
    e.capacity = grown;
    return TRUE;
}

void termDestination(j_compress_ptr cinfo) {
    Encoder& e = encoderOf(cinfo);
    e.used = e.capacity - e.destination.free_in_buffer;
}

bool createCompressor(Encoder& e) {
    if (setjmp(e.err.jump))
        return false;
    jpeg_create_compress(&e.cinfo);
    e.cinfo.client_data = &e;
    e.destination.init_destination = initDestination;
    e.destination.empty_output_buffer = growDestination;
    e.destination.term_destination = termDestination;
    e.cinfo.dest = &e.destination;
    return true;
}

bool compress(Encoder& e, const QImage& rgb32, int quality) {
    if (setjmp(e.err.jump))
        return false;
    e.cinfo.image_width = JDIMENSION(rgb32.width());
    e.cinfo.image_height = JDIMENSION(rgb32.height());
    e.cinfo.input_components = 4;
    e.cinfo.in_color_space = kRgb32InputSpace;
    // The defaults are baseline JFIF in YCbCr with 4:2:0 chroma; set again for every picture,
    // so that each is encoded as by a compressor of its own.
    jpeg_set_defaults(&e.cinfo);
    jpeg_set_quality(&e.cinfo, quality, TRUE);
    jpeg_start_compress(&e.cinfo, TRUE);
    while (e.cinfo.next_scanline < e.cinfo.image_height) {
        JSAMPROW rows[1] = {const_cast<uchar*>(rgb32.constScanLine(int(e.cinfo.next_scanline)))};
        jpeg_write_scanlines(&e.cinfo, rows, 1);
    }
    jpeg_finish_compress(&e.cinfo);
    return true;
}

} // namespace

struct JpegDecoder::State {
    Decoder d{};
    bool created = false;
    // What libjpeg allows itself when no limit is set.
    long defaultMemory = 0;
};

JpegDecoder::JpegDecoder() : state_(std::make_unique<State>()) {}

JpegDecoder::~JpegDecoder() {
    if (state_->created)
        jpeg_destroy_decompress(&state_->d.cinfo);
}

QImage JpegDecoder::Decode(const QByteArray& data, QString* error, const JpegLimits& limits) {
    Decoder& d = state_->d;
    if (!state_->created) {
        d.cinfo.err = errorManager(d.err);
        if (!createDecompressor(d)) {
            // Only memory can be missing here; a decompressor made in part is let go.
            jpeg_destroy_decompress(&d.cinfo);
            d = Decoder{};
            setError(error, QStringLiteral("Not enough memory to decode a JPEG picture."));
            return QImage();
        }
        state_->created = true;
        state_->defaultMemory = d.cinfo.mem->max_memory_to_use;
    }
    d.err.message[0] = '\0';
    d.maxScans = qMax(1, limits.maxScans);
    d.multipleScans = false;
    d.cinfo.progress = nullptr;
    QImage image;
    QString failure;
    if (!readHeader(d, data)) {
        failure = QString::fromLocal8Bit(d.err.message);
    } else {
        const qint64 width = d.cinfo.image_width;
        const qint64 height = d.cinfo.image_height;
        const qint64 limitBytes = qint64(QImageReader::allocationLimit()) << 20;
        if (limits.size.isValid() &&
            (width != limits.size.width() || height != limits.size.height())) {
            failure = QStringLiteral("The JPEG picture is %1 x %2 pixels, not %3 x %4.")
                          .arg(width)
                          .arg(height)
                          .arg(limits.size.width())
                          .arg(limits.size.height());
        } else if (d.maxScans == 1 && d.multipleScans) {
            failure = QStringLiteral("The JPEG picture is progressive or split into several "
                                     "scans; only one baseline scan is accepted.");
        } else if (limitBytes > 0 && width * height * 4 > limitBytes) {
            failure = QStringLiteral("The JPEG picture claims %1 x %2 pixels, more than the "
                                     "allocation limit of %3 MB.")
                          .arg(width)
                          .arg(height)
                          .arg(QImageReader::allocationLimit());
        } else {
            const bool cmyk =
                d.cinfo.jpeg_color_space == JCS_CMYK || d.cinfo.jpeg_color_space == JCS_YCCK;
            d.cinfo.out_color_space = cmyk ? JCS_CMYK : kRgb32Space;
            // Progressive pictures keep all their coefficients in memory: the same limit.
            d.cinfo.mem->max_memory_to_use =
                limitBytes > 0 ? long(limitBytes) : state_->defaultMemory;
            image = QImage(int(width), int(height), QImage::Format_RGB32);
            if (image.isNull())
                failure = QStringLiteral("Not enough memory for a %1 x %2 picture.")
                              .arg(width)
                              .arg(height);
            else if (!readPixels(d, image))
                failure = QString::fromLocal8Bit(d.err.message);
        }
    }
    // Back to the state of a decompressor just made, whether the picture was read or not: what
    // this picture took is freed, the tables and buffers of the decompressor itself are kept.
    jpeg_abort_decompress(&d.cinfo);
    if (!failure.isEmpty()) {
        setError(error, failure);
        return QImage();
    }
    return image;
}

QImage DecodeJpeg(const QByteArray& data, QString* error, const JpegLimits& limits) {
    return JpegDecoder().Decode(data, error, limits);
}

QSize JpegPictureSize(const QByteArray& data) {
    Decoder d{};
    d.cinfo.err = errorManager(d.err);
    QSize size;
    if (createDecompressor(d) && readHeader(d, data))
        size = QSize(int(d.cinfo.image_width), int(d.cinfo.image_height));
    jpeg_destroy_decompress(&d.cinfo);
    return size;
}

struct JpegEncoder::State {
    Encoder e{};
    bool created = false;
};

JpegEncoder::JpegEncoder() : state_(std::make_unique<State>()) {}

JpegEncoder::~JpegEncoder() {
    if (state_->created)
        jpeg_destroy_compress(&state_->e.cinfo);
    std::free(state_->e.buffer);
}

QByteArray JpegEncoder::Encode(const QImage& image, int quality, QString* error) {
    if (image.isNull()) {
        setError(error, QStringLiteral("There is no picture to encode."));
        return QByteArray();
    }
    Encoder& e = state_->e;
    if (!state_->created) {
        e.cinfo.err = errorManager(e.err);
        if (!createCompressor(e)) {
            // Only memory can be missing here; a compressor made in part is let go.
            jpeg_destroy_compress(&e.cinfo);
            std::free(e.buffer);
            e = Encoder{};
            setError(error, QStringLiteral("Not enough memory to encode a JPEG picture."));
            return QByteArray();
        }
        state_->created = true;
    }
    const QImage rgb32 = image.convertToFormat(QImage::Format_RGB32);
    e.err.message[0] = '\0';
    if (!compress(e, rgb32, qBound(1, quality, 100))) {
        // Back to a compressor just made, ready for the next picture.
        jpeg_abort_compress(&e.cinfo);
        setError(error, QString::fromLocal8Bit(e.err.message));
        return QByteArray();
    }
    return QByteArray(reinterpret_cast<const char*>(e.buffer), qsizetype(e.used));
}

QByteArray EncodeJpeg(const QImage& image, int quality, QString* error) {
    return JpegEncoder().Encode(image, quality, error);
}

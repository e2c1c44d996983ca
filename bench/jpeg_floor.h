#pragma once

// The floors the benchmarks are measured against: the least work that reading tiles can be,
// done with bare libjpeg and zlib on data already in memory, one codec object and one buffer
// for all tiles. The bench's data are known to be sound, so libjpeg's own error handling
// (which ends the process) is good enough here.
#include <QByteArray>
#include <benchmark/benchmark.h>
#include <cstdio> // jpeglib.h needs FILE
#include <cstdlib>
#include <jpeglib.h>
#include <vector>
#include <zlib.h>

class JpegDecodeFloor {
public:
    JpegDecodeFloor() {
        cinfo_.err = jpeg_std_error(&err_);
        jpeg_create_decompress(&cinfo_);
    }
    ~JpegDecodeFloor() { jpeg_destroy_decompress(&cinfo_); }
    JpegDecodeFloor(const JpegDecodeFloor&) = delete;
    JpegDecodeFloor& operator=(const JpegDecodeFloor&) = delete;

    // Decodes one JPEG picture into 32-bit pixels.
    void Decode(const char* data, std::size_t size) {
        jpeg_mem_src(&cinfo_, reinterpret_cast<const unsigned char*>(data),
                     static_cast<unsigned long>(size));
        jpeg_read_header(&cinfo_, TRUE);
        cinfo_.out_color_space = JCS_EXT_BGRX;
        jpeg_start_decompress(&cinfo_);
        pixels_.resize(std::size_t(cinfo_.output_width) * cinfo_.output_height * 4);
        while (cinfo_.output_scanline < cinfo_.output_height) {
            JSAMPROW row =
                pixels_.data() + std::size_t(cinfo_.output_scanline) * cinfo_.output_width * 4;
            jpeg_read_scanlines(&cinfo_, &row, 1);
        }
        jpeg_finish_decompress(&cinfo_);
        benchmark::DoNotOptimize(pixels_.data());
    }

    void DecodeAll(const std::vector<QByteArray>& tiles) {
        for (const QByteArray& tile : tiles)
            Decode(tile.constData(), std::size_t(tile.size()));
    }

    // Inflates a raw deflate stream of `size` bytes, checks its CRC-32 and decodes it.
    void InflateCheckAndDecode(const QByteArray& deflated, std::size_t size, unsigned long crc) {
        inflated_.resize(size);
        z_stream zs{};
        inflateInit2(&zs, -MAX_WBITS);
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.constData()));
        zs.avail_in = uInt(deflated.size());
        zs.next_out = reinterpret_cast<Bytef*>(inflated_.data());
        zs.avail_out = uInt(inflated_.size());
        inflate(&zs, Z_FINISH);
        inflateEnd(&zs);
        if (crc32_z(0, reinterpret_cast<const Bytef*>(inflated_.data()), inflated_.size()) != crc)
            std::abort();
        Decode(inflated_.data(), inflated_.size());
    }

private:
    jpeg_decompress_struct cinfo_{};
    jpeg_error_mgr err_{};
    std::vector<unsigned char> pixels_;
    std::vector<char> inflated_;
};

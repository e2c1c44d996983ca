// Reading and writing a 26 x 26 mosaic cut from a 1920 x 1080 picture, each next to its floor:
// the same JPEG work done with bare libjpeg (one codec object and one buffer for all tiles,
// nothing else).
#include "app/program_data.h"
#include "files/extractor.h"
#include "files/image_proc.h"
#include "files/jpeg_codec.h"
#include "files/picture_loader.h"
#include "files/zip_file.h"
#include "net/net_geometry.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio> // jpeglib.h needs FILE
#include <cstdlib>
#include <ctime>
#include <jpeglib.h>
#include <vector>

namespace {

constexpr int kGrid = 26;

// The bench's data are known to be sound, so libjpeg's own error handling (which ends the
// process) is good enough for the floors.
struct Mosaic {
    QTemporaryDir folder;
    ProgramDATA data;
    QImage picture;
    NetCut cut;
    std::vector<QByteArray> tiles; // the package's JPEG tiles in column order

    Mosaic() {
        const LoadedPicture sample =
            LoadPicture(QStringLiteral(ZELLORA_SAMPLES "/european-honey-bee.jpg"));
        if (sample.image.isNull())
            std::abort();
        picture = sample.image.scaled(1920, 1080, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                      .convertToFormat(QImage::Format_RGB32);
        const NetPARAM params{0, kGrid, kGrid};
        cut = CutUnderNet({}, ComputeNetGeometry(picture.size(), 10, params), params);
        data.Path_to_repos = folder.path();
        data.MosaicFileName = QStringLiteral("bench.mzt");
        ImageProc(picture, cut, data).MakePackage();
        TZipFile archive;
        archive.LoadFromFile(packagePath());
        for (int i = 1; i < archive.GetCount(); ++i)
            tiles.push_back(archive.GetUncompressed(i));
    }

    QString packagePath() const { return QDir(folder.path()).filePath(data.MosaicFileName); }
    QString tileName(int column, int row) const {
        return QStringLiteral("tile_%1_%2.jpg").arg(column).arg(row);
    }
    // The first pixel of a tile in the picture's memory.
    const uchar* tileOrigin(int column, int row) const {
        return picture.constScanLine(cut.tileTops[row]) + cut.tileLefts[column] * 4;
    }
};

Mosaic& mosaic() {
    static Mosaic instance;
    return instance;
}

// Visits the tiles in the package's order: column by column, each from the top.
template <typename Visit> void forEachTile(Visit visit) {
    for (int column = 0; column < kGrid; ++column)
        for (int row = 0; row < kGrid; ++row)
            visit(column, row);
}

void countTiles(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * kGrid * kGrid);
    state.counters["tile_w"] = mosaic().cut.cellSize.width();
    state.counters["tile_h"] = mosaic().cut.cellSize.height();
}

// (a) What the board does: open the package and decode every tile through Extractor.
void BM_ExtractorReadsAllTiles(benchmark::State& state) {
    Mosaic& m = mosaic();
    for (auto _ : state) {
        Extractor reader(&m.data);
        reader.SetSource(m.packagePath());
        forEachTile([&](int column, int row) {
            QImage tile;
            reader.ReadPicture(tile, m.tileName(column, row));
            benchmark::DoNotOptimize(tile.constBits());
        });
    }
    countTiles(state);
}

// (b) Its floor: the same tiles, already in memory, decoded by one libjpeg decompressor.
void BM_LibjpegDecodesAllTiles(benchmark::State& state) {
    Mosaic& m = mosaic();
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    std::vector<uchar> pixels(std::size_t(m.cut.cellSize.width()) * m.cut.cellSize.height() * 4);
    for (auto _ : state) {
        for (const QByteArray& tile : m.tiles) {
            jpeg_mem_src(&cinfo, reinterpret_cast<const uchar*>(tile.constData()),
                         static_cast<unsigned long>(tile.size()));
            jpeg_read_header(&cinfo, TRUE);
            cinfo.out_color_space = JCS_EXT_BGRX;
            jpeg_start_decompress(&cinfo);
            while (cinfo.output_scanline < cinfo.output_height) {
                JSAMPROW row =
                    pixels.data() + std::size_t(cinfo.output_scanline) * cinfo.output_width * 4;
                jpeg_read_scanlines(&cinfo, &row, 1);
            }
            jpeg_finish_decompress(&cinfo);
            benchmark::DoNotOptimize(pixels.data());
        }
    }
    jpeg_destroy_decompress(&cinfo);
    countTiles(state);
}

// (c) What the editor's export does: cut, encode, deflate and save the package. It runs on
// every core; "cpu_all_ms" is the processor time of all its threads per package.
void BM_MakePackage(benchmark::State& state) {
    Mosaic& m = mosaic();
    const std::clock_t start = std::clock();
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageProc(m.picture, m.cut, m.data).MakePackage());
    state.counters["cpu_all_ms"] =
        1000.0 * double(std::clock() - start) / CLOCKS_PER_SEC / double(state.iterations());
    countTiles(state);
}

// (d) Its floor: the same tiles encoded from the picture's memory by one libjpeg compressor
// into one reused buffer, at the export's quality and defaults.
void BM_LibjpegEncodesAllTiles(benchmark::State& state) {
    Mosaic& m = mosaic();
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned long capacity = 256 * 1024;
    auto* buffer = static_cast<unsigned char*>(std::malloc(capacity));
    for (auto _ : state) {
        forEachTile([&](int column, int row) {
            unsigned long size = capacity;
            jpeg_mem_dest(&cinfo, &buffer, &size);
            cinfo.image_width = JDIMENSION(m.cut.cellSize.width());
            cinfo.image_height = JDIMENSION(m.cut.cellSize.height());
            cinfo.input_components = 4;
            cinfo.in_color_space = JCS_EXT_BGRX;
            jpeg_set_defaults(&cinfo);
            jpeg_set_quality(&cinfo, 90, TRUE);
            jpeg_start_compress(&cinfo, TRUE);
            const uchar* origin = m.tileOrigin(column, row);
            while (cinfo.next_scanline < cinfo.image_height) {
                JSAMPROW line = const_cast<uchar*>(origin) +
                                std::size_t(cinfo.next_scanline) * m.picture.bytesPerLine();
                jpeg_write_scanlines(&cinfo, &line, 1);
            }
            jpeg_finish_compress(&cinfo);
            benchmark::DoNotOptimize(buffer);
        });
    }
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    countTiles(state);
}

// Where (c) spends its time beyond (d): our encoder wrapper alone, and deflating the encoded
// tiles into an archive alone.
void BM_EncodeJpegAllTiles(benchmark::State& state) {
    Mosaic& m = mosaic();
    for (auto _ : state) {
        forEachTile([&](int column, int row) {
            const QImage tile(m.tileOrigin(column, row), m.cut.cellSize.width(),
                              m.cut.cellSize.height(), m.picture.bytesPerLine(),
                              QImage::Format_RGB32);
            benchmark::DoNotOptimize(EncodeJpeg(tile, 90));
        });
    }
    countTiles(state);
}

void BM_DeflateAllTiles(benchmark::State& state) {
    Mosaic& m = mosaic();
    for (auto _ : state) {
        TZipFile archive;
        for (const QByteArray& tile : m.tiles)
            archive.SetUncompressed(archive.AddFile("tile.jpg"), tile);
        benchmark::DoNotOptimize(archive.GetCount());
    }
    countTiles(state);
}

} // namespace

BENCHMARK(BM_ExtractorReadsAllTiles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LibjpegDecodesAllTiles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MakePackage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LibjpegEncodesAllTiles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EncodeJpegAllTiles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DeflateAllTiles)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();

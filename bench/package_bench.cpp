// Reading and writing a 26 x 26 mosaic cut from a 1920 x 1080 picture, each next to its floor:
// the same JPEG and deflate work done with bare libjpeg and zlib (one codec object and one
// buffer for all tiles, nothing else). The run ends with each one's ratio to its floor.
#include "app/program_data.h"
#include "files/extractor.h"
#include "files/image_proc.h"
#include "files/jpeg_codec.h"
#include "files/picture_loader.h"
#include "files/zip_file.h"
#include "jpeg_floor.h"
#include "net/net_geometry.h"
#include "ratio_report.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio> // jpeglib.h needs FILE
#include <cstdlib>
#include <ctime>
#include <jpeglib.h>
#include <vector>
#include <zlib.h>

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
    TZipFile archive;              // the package as read, its entries still deflated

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

// Where (a) spends its time beyond decoding: the package read and its names indexed.
void BM_ExtractorOpens(benchmark::State& state) {
    Mosaic& m = mosaic();
    for (auto _ : state) {
        Extractor reader(&m.data);
        reader.SetSource(m.packagePath());
        benchmark::DoNotOptimize(reader.Open());
    }
}

// (b) Its floor: the same tiles, already in memory, inflated, checked against their CRC-32 and
// decoded by one libjpeg decompressor.
void BM_FloorInflateCrcDecode(benchmark::State& state) {
    Mosaic& m = mosaic();
    JpegDecodeFloor floor;
    for (auto _ : state) {
        for (int i = 1; i < m.archive.GetCount(); ++i) {
            const TLocalFile& entry = m.archive.Files.at(i);
            floor.InflateCheckAndDecode(entry.CompressedData, entry.UncompressedSize, entry.Crc32);
        }
    }
    countTiles(state);
}

// The decoding alone, of the same tiles.
void BM_LibjpegDecodesAllTiles(benchmark::State& state) {
    Mosaic& m = mosaic();
    JpegDecodeFloor floor;
    for (auto _ : state)
        floor.DecodeAll(m.tiles);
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

// A finished archive saved whole: written beside the package, synced to the disk and put in
// place. The export in (c) writes its entries while it codes the tiles, so only the end of this
// (the central directory, the syncs and the rename) is left after its last tile.
void BM_SavePackage(benchmark::State& state) {
    Mosaic& m = mosaic();
    const QString path = QDir(m.folder.path()).filePath(QStringLiteral("saved.mzt"));
    for (auto _ : state)
        m.archive.SaveToFile(path);
}

// Encodes every tile from the picture's memory with one libjpeg compressor into one reused
// buffer, at the export's quality and defaults; `encoded` sees each tile's data.
template <typename Encoded> void encodeAllTiles(Mosaic& m, Encoded encoded) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned long capacity = 256 * 1024;
    auto* buffer = static_cast<unsigned char*>(std::malloc(capacity));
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
        encoded(buffer, size);
    });
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
}

// (d) Its floor: the same tiles encoded by bare libjpeg on one core.
void BM_LibjpegEncodesAllTiles(benchmark::State& state) {
    Mosaic& m = mosaic();
    for (auto _ : state)
        encodeAllTiles(
            m, [](const unsigned char* data, unsigned long) { benchmark::DoNotOptimize(data); });
    countTiles(state);
}

// (e) The export's floor on one core: bare libjpeg encoding, then zlib deflating each tile
// (raw, default level, as the archive does) with its CRC-32, into one reused buffer.
void BM_FloorEncodeDeflateOneCore(benchmark::State& state) {
    Mosaic& m = mosaic();
    std::vector<unsigned char> deflated;
    for (auto _ : state)
        encodeAllTiles(m, [&](const unsigned char* data, unsigned long size) {
            z_stream zs{};
            deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
            deflated.resize(deflateBound(&zs, size));
            zs.next_in = const_cast<Bytef*>(data);
            zs.avail_in = uInt(size);
            zs.next_out = deflated.data();
            zs.avail_out = uInt(deflated.size());
            deflate(&zs, Z_FINISH);
            deflateEnd(&zs);
            benchmark::DoNotOptimize(crc32_z(0, data, size));
            benchmark::DoNotOptimize(deflated.data());
        });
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
BENCHMARK(BM_ExtractorOpens)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FloorInflateCrcDecode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LibjpegDecodesAllTiles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MakePackage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SavePackage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FloorEncodeDeflateOneCore)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LibjpegEncodesAllTiles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EncodeJpegAllTiles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DeflateAllTiles)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    return RunBenchmarksWithRatios(
        argc, argv,
        {{"BM_ExtractorReadsAllTiles", "BM_FloorInflateCrcDecode"},
         // The export runs on every core: its wall time against one core's floor.
         {"BM_MakePackage", "BM_FloorEncodeDeflateOneCore", true},
         {"BM_EncodeJpegAllTiles", "BM_LibjpegEncodesAllTiles"}});
}

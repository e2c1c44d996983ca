// Feeds arbitrary bytes to the package checks as a file: the archive reader, "desc.txt" and its
// limits, then every tile decoded as the board and `zellora-mzt check` decode them. Checks that
// a package taken as sound makes a mosaic within the limits, every tile of one size.
//   build/fuzz/bin/package_fuzzer -max_total_time=600 -dict=fuzz/package.dict \
//       -artifact_prefix=artifacts/ corpus/package build/fuzz/seeds/package
#include "app/program_data.h"
#include "files/extractor.h"
#include "files/mosaic_package.h"
#include "files/zip_file.h"
#include "fuzz_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

struct World {
    std::unique_ptr<QCoreApplication> application;
    std::unique_ptr<QTemporaryDir> folder;
    QuietDialogs dialogs;
    QString package;
};

World& world() {
    static World* instance = new World;
    return *instance;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    World& w = world();
    w.application = std::make_unique<QCoreApplication>(*argc, *argv);
    w.folder = MakeScratchFolder();
    w.package = w.folder->filePath(QStringLiteral("mosaic.mzt"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    World& w = world();
    QFile file(w.package);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();

    ProgramDATA program;
    Extractor reader(&program);
    check(reader.SetSource(w.package));
    if (!reader.Open()) {
        check(!reader.OpenError().isEmpty());
        return 0;
    }
    try {
        const MosaicDescription mosaic = ReadMosaicDescription(reader);
        check(mosaic.Columns >= 1 && mosaic.Columns <= kMaxMosaicGrid);
        check(mosaic.Rows >= 1 && mosaic.Rows <= kMaxMosaicGrid);
        check(mosaic.Cell.isEmpty() || MosaicFits(mosaic.Columns, mosaic.Rows, mosaic.Cell));
        program.SetCompressLevel(mosaic.JpegTiles);
        check(reader.JpegTiles() == mosaic.JpegTiles);
        // Without a cell size in the description the first tile's size counts, as on the board.
        QSize cell = mosaic.Cell;
        for (int column = 0; column < mosaic.Columns; ++column) {
            for (int row = 0; row < mosaic.Rows; ++row) {
                const QImage tile = ReadMosaicTile(reader, mosaic.TileName(column, row), cell,
                                                   mosaic.Columns, mosaic.Rows);
                check(tile.format() == QImage::Format_RGB32);
                check(cell.isEmpty() || tile.size() == cell);
                cell = tile.size();
                check(MosaicFits(mosaic.Columns, mosaic.Rows, cell));
            }
        }
    } catch (const MosaicError& error) {
        check(!error.Detail.isEmpty());
    } catch (const ZipError&) {
    }
    return 0;
}

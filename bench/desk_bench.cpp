// The game board at its largest, 26 x 26 tiles (676 controls), in an offscreen window of
// 1280 x 1024: building and laying out, re-laying after a resize, shifting the pane and undoing
// and redoing that, one drag step of a tile, of a 100-tile group and of a 100-tile figure
// (repaint included), making a figure of 100 tiles and selecting it by its pictogram, saving
// and loading the game. The building is set against its floor, decoding the same tiles with
// bare libjpeg; the drag steps count in processor time.
#include "app/net_param.h"
#include "desk/board_input.h"
#include "desk/game_desk.h"
#include "desk/picto_pair_list.h"
#include "desk/selection.h"
#include "desk/t_my_bit_btn.h"
#include "desk/undo_history.h"
#include "files/extractor.h"
#include "files/jpeg_codec.h"
#include "files/picture_loader.h"
#include "files/zip_file.h"
#include "jpeg_floor.h"
#include "widget_bench_main.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <vector>

namespace {

constexpr int kGrid = 26;
constexpr int kCellWidth = 44;
constexpr int kCellHeight = 33;

// A package cut from a sample photograph, and the window whose panel holds the board.
struct Board {
    QTemporaryDir folder;
    QString package;
    QWidget window;
    QWidget* panel = nullptr;
    NetPARAM net{0, kGrid, kGrid};
    std::unique_ptr<GameDesk> desk;
    std::vector<QByteArray> tiles; // the JPEG data of every tile

    Board() {
        const LoadedPicture sample =
            LoadPicture(QStringLiteral(ZELLORA_SAMPLES "/citrus-fruits.jpg"));
        if (sample.image.isNull())
            std::abort();
        const QImage picture = sample.image.scaled(kGrid * kCellWidth, kGrid * kCellHeight,
                                                   Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        TZipFile zip;
        for (int column = 0; column < kGrid; ++column) {
            for (int row = 0; row < kGrid; ++row) {
                const int entry =
                    zip.AddFile(QStringLiteral("tile_%1_%2.jpg").arg(column).arg(row).toLatin1());
                tiles.push_back(EncodeJpeg(
                    picture.copy(column * kCellWidth, row * kCellHeight, kCellWidth, kCellHeight)));
                zip.SetUncompressed(entry, tiles.back());
            }
        }
        package = QDir(folder.path()).filePath(QStringLiteral("bench.mzt"));
        zip.SaveToFile(package);

        window.resize(1280, 1024);
        panel = new QWidget(&window);
        panel->setGeometry(4, 4, 1272, 1016);
        window.show();
    }

    void Build(bool shuffle) {
        desk.reset();
        Extractor reader;
        reader.SetSource(package);
        desk = std::make_unique<GameDesk>(net, panel);
        desk->ShuffleOnLayout = shuffle;
        desk->BuildTiles(reader, QStringLiteral("tile"), QStringLiteral(".jpg"));
        QCoreApplication::processEvents();
    }

    GameDesk& Built() {
        if (desk == nullptr)
            Build(true);
        return *desk;
    }
};

Board& theBoard() {
    static Board* board = new Board;
    return *board;
}

void BM_BuildAndLayOut(benchmark::State& state) {
    Board& board = theBoard();
    for (auto _ : state)
        board.Build(true);
    state.SetItemsProcessed(state.iterations() * kGrid * kGrid);
}
BENCHMARK(BM_BuildAndLayOut)->Unit(benchmark::kMillisecond);

// The building's floor: the same tiles decoded from memory by one libjpeg decompressor.
void BM_FloorDecodeTiles(benchmark::State& state) {
    Board& board = theBoard();
    JpegDecodeFloor floor;
    for (auto _ : state)
        floor.DecodeAll(board.tiles);
    state.SetItemsProcessed(state.iterations() * kGrid * kGrid);
}
BENCHMARK(BM_FloorDecodeTiles)->Unit(benchmark::kMillisecond);

void BM_ArrangeAfterResize(benchmark::State& state) {
    Board& board = theBoard();
    GameDesk& desk = board.Built();
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        board.panel->resize(wide ? 1400 : 1272, wide ? 1100 : 1016);
        desk.Arrange();
    }
    board.panel->resize(1272, 1016);
    desk.Arrange();
}
BENCHMARK(BM_ArrangeAfterResize)->Unit(benchmark::kMillisecond);

void BM_MovePane(benchmark::State& state) {
    GameDesk& desk = theBoard().Built();
    int direction = 0;
    for (auto _ : state)
        desk.MovePane(direction++ % 4);
}
BENCHMARK(BM_MovePane)->Unit(benchmark::kMicrosecond);

// A pane move undone and redone: every tile put back through the saved-game loader's placing.
void BM_UndoAndRedoMove(benchmark::State& state) {
    GameDesk& desk = theBoard().Built();
    desk.MovePane(kPaneLeft);
    for (auto _ : state) {
        desk.History().Undo();
        desk.History().Redo();
        QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_UndoAndRedoMove)->Unit(benchmark::kMillisecond);

// One pointer move of a held tile, and the repaint that follows it.
void dragSteps(benchmark::State& state, GameDesk& desk, TMyBitBtn* held) {
    desk.HeldTile = held;
    desk.LastButton = Qt::LeftButton;
    const QPoint start = held->mapToGlobal(QPoint(5, 5));
    desk.Input()->MouseDown(held, Qt::LeftButton, {}, QPoint(5, 5), start);
    // Back and forth over 40 pixels, across cell borders.
    static constexpr int kPath[] = {10, 20, 30, 40, 30, 20, 10, 0};
    size_t step = 0;
    for (auto _ : state) {
        const int offset = kPath[step++ % std::size(kPath)];
        desk.Input()->MouseMove(held, {}, start + QPoint(offset, offset / 2));
        QCoreApplication::processEvents();
    }
    desk.Input()->MouseUp(held, Qt::LeftButton, {}, QPoint(5, 5), start);
    desk.TileSelection->Clear();
    desk.TileSelection->Recompute();
}

void BM_DragStepSingleTile(benchmark::State& state) {
    GameDesk& desk = theBoard().Built();
    dragSteps(state, desk, desk.CellAt(13, 13)->Occupant);
}
BENCHMARK(BM_DragStepSingleTile)->Unit(benchmark::kMicrosecond);

void BM_DragStepGroupOf100(benchmark::State& state) {
    GameDesk& desk = theBoard().Built();
    desk.TileSelection->Clear();
    for (int column = 8; column < 18; ++column)
        for (int row = 8; row < 18; ++row)
            desk.TileSelection->Add(desk.CellAt(column, row)->Occupant, true);
    desk.TileSelection->Recompute();
    desk.TileSelection->MarkAll(true);
    dragSteps(state, desk, desk.CellAt(13, 13)->Occupant);
}
BENCHMARK(BM_DragStepGroupOf100)->Unit(benchmark::kMicrosecond);

// The 10 x 10 tiles in the middle of the board.
Selection::TileList MiddleHundred(const GameDesk& desk) {
    Selection::TileList tiles;
    for (int column = 8; column < 18; ++column)
        for (int row = 8; row < 18; ++row)
            tiles.push_back(desk.CellAt(column, row)->Occupant);
    return tiles;
}

void BM_MakeFigureOf100(benchmark::State& state) {
    GameDesk& desk = theBoard().Built();
    const Selection::TileList tiles = MiddleHundred(desk);
    for (auto _ : state) {
        desk.TileSelection->Assign(tiles);
        PictoPair* pair = desk.PictoPairs->Create();
        if (pair == nullptr)
            state.SkipWithError("no figure made");
        state.PauseTiming();
        desk.PictoPairs->Remove(pair->Id);
        state.ResumeTiming();
    }
    desk.TileSelection->Clear();
    desk.TileSelection->Recompute();
}
BENCHMARK(BM_MakeFigureOf100)->Unit(benchmark::kMicrosecond);

// What pointing at a pictogram does: everything deselected, the figure selected, its
// pictogram highlighted and scrolled to, the tiles repainted.
void BM_SelectFigureOf100ByPictogram(benchmark::State& state) {
    Board& board = theBoard();
    GameDesk& desk = board.Built();
    desk.TileSelection->Assign(MiddleHundred(desk));
    PictoPair* pair = desk.PictoPairs->Create();
    PictoPanel& strip = *desk.PictoPairs->Panel;
    for (auto _ : state) {
        if (desk.DeselectFigure(0) == nullptr)
            strip.UnhighlightAll();
        PictoPair* selected = desk.SelectFigure(pair->Id);
        strip.Highlight(selected->Pictogram, true);
        strip.ScrollTo(board.panel, pair->Id);
        QCoreApplication::processEvents();
    }
    desk.DeselectFigure(0);
    desk.PictoPairs->Remove(pair->Id);
}
BENCHMARK(BM_SelectFigureOf100ByPictogram)->Unit(benchmark::kMicrosecond);

void BM_DragStepFigureOf100(benchmark::State& state) {
    GameDesk& desk = theBoard().Built();
    desk.TileSelection->Assign(MiddleHundred(desk));
    PictoPair* pair = desk.PictoPairs->Create();
    desk.TileSelection->MarkAll(true);
    dragSteps(state, desk, desk.CellAt(13, 13)->Occupant);
    desk.PictoPairs->Remove(pair->Id);
}
BENCHMARK(BM_DragStepFigureOf100)->Unit(benchmark::kMicrosecond);

void BM_SaveGame(benchmark::State& state) {
    Board& board = theBoard();
    GameDesk& desk = board.Built();
    const QString game = QDir(board.folder.path()).filePath(QStringLiteral("bench.smg"));
    for (auto _ : state)
        if (!desk.SaveGame(game, board.package))
            state.SkipWithError("save failed");
}
BENCHMARK(BM_SaveGame)->Unit(benchmark::kMillisecond);

void BM_LoadGame(benchmark::State& state) {
    Board& board = theBoard();
    const QString game = QDir(board.folder.path()).filePath(QStringLiteral("bench.smg"));
    board.Built().SaveGame(game, board.package);
    for (auto _ : state) {
        state.PauseTiming();
        board.Build(false);
        state.ResumeTiming();
        if (!board.desk->LoadGame(game))
            state.SkipWithError("load failed");
    }
}
BENCHMARK(BM_LoadGame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunWidgetBenchmarks(argc, argv, [] { theBoard().desk.reset(); },
                               {{"BM_BuildAndLayOut", "BM_FloorDecodeTiles"}});
}

// Feeds arbitrary bytes to the saved-game reader as the game opens a saved game: the INI parser
// with its lookups, the file read from the disk with its header ("PreSets": the package and the
// window's place), then GameDesk::LoadGame on a 3 x 3 board put back as built, and checks the
// board's bookkeeping after every load that succeeds.
//   build/fuzz/bin/saved_game_fuzzer -max_total_time=600 -jobs=1 -dict=fuzz/saved_game.dict \
//       -artifact_prefix=artifacts/ corpus/saved_game fuzz/seeds/saved_game
#include "app/net_param.h"
#include "desk/dock_zone.h"
#include "desk/game_desk.h"
#include "desk/picto_pair_list.h"
#include "desk/pre_sets.h"
#include "desk/t_my_bit_btn.h"
#include "files/extractor.h"
#include "files/jpeg_codec.h"
#include "files/zip_file.h"
#include "fuzz_support.h"
#include "platform/ini_file.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

struct World {
    std::unique_ptr<QApplication> application;
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<QWidget> window;
    QWidget* panel = nullptr;
    NetPARAM net{0, 3, 3};
    std::unique_ptr<GameDesk> desk;
    QString package;
    QString game;
};

// Lives until the process ends: Qt must not be torn down after main() has returned.
World& world() {
    static World* instance = new World;
    return *instance;
}

// Every tile in exactly one cell, docked exactly in dock cells, the count of tiles at home right.
void checkBoard(const GameDesk& desk) {
    int atHome = 0;
    for (const TMyBitBtn* tile : desk.Tiles) {
        check(tile->Cell != nullptr && tile->Cell->Occupant == tile);
        check(tile->pos() == QPoint(tile->Cell->Left, tile->Cell->Top));
        check(tile->Docked == (tile->Cell->HomeTile == nullptr));
        check(!tile->Docked || tile->Cell->Taken);
        atHome += tile->Cell == tile->HomeCell ? 1 : 0;
    }
    check(CorrectCount == atHome);
    for (int i = 0; i < desk.PictoPairs->Count(); ++i)
        check(desk.PictoPairs->Pairs[static_cast<size_t>(i)]->Id >= 0);
}

// Puts the board back as building left it: every tile at home, nothing docked, no figures.
void resetBoard(GameDesk& desk) {
    if (desk.PictoPairs->Count() > 0)
        desk.ReplacePictograms();
    for (TMyBitBtn* tile : desk.Tiles) {
        tile->Cell = nullptr;
        tile->Docked = false;
    }
    for (const auto* grid : {&desk.Cells, &desk.Dock->Cells})
        for (const auto& cell : *grid)
            cell->Occupant = nullptr;
    for (TMyBitBtn* tile : desk.Tiles) {
        tile->AssignCell(tile->HomeCell);
        tile->MoveToCell();
    }
    // Which dock cells are taken the load works out afresh, as it does in the game.
    desk.Dock->SetFull(false);
    desk.RecountCorrect();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    World& w = world();
    w.application = std::make_unique<QApplication>(*argc, *argv);
    // Every input goes through a file; in memory where the system offers it.
    w.folder = MakeScratchFolder();
    w.package = w.folder->filePath("board.mzt");
    w.game = w.folder->filePath("game.smg");

    TZipFile zip;
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row) {
            QImage tile(6, 4, QImage::Format_RGB32);
            tile.fill(QColor::fromHsv(column * 100 + row * 30, 200, 200));
            const int entry =
                zip.AddFile(QStringLiteral("tile_%1_%2.jpg").arg(column).arg(row).toLatin1());
            zip.SetUncompressed(entry, EncodeJpeg(tile));
        }
    }
    zip.SaveToFile(w.package);

    w.window = std::make_unique<QWidget>();
    w.panel = new QWidget(w.window.get());
    w.panel->resize(60, 40);
    Extractor reader;
    reader.SetSource(w.package);
    w.desk = std::make_unique<GameDesk>(w.net, w.panel);
    w.desk->BuildTiles(reader, QStringLiteral("tile"), QStringLiteral(".jpg"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    World& w = world();
    const QByteArray bytes = InputBytes(data, size);

    QFile file(w.game);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(bytes);
    file.close();

    // The file as the game reads it before it builds the board, with its lookups.
    IniFile saved;
    FileFailure failure;
    check(saved.Load(w.game, &failure) == (size <= std::size_t(IniFile::kMaxFileSize)));
    for (const QString& section : {"PreSets", "Main", "Dock"}) {
        for (const auto& [key, value] : saved.Entries(section))
            check(saved.HasSection(section) && !saved.ReadString(section, key, "?").contains('\n'));
        saved.ReadInteger(section, "Left", 1);
    }
    // What is written reads back the same.
    IniFile copy;
    copy.Parse(saved.ToBytes());
    check(copy.Keys("Main") == saved.Keys("Main"));

    // The header: the package and the window's place.
    const PreSets header = PreSets::Read(saved);
    const QString source = header.ExistingSrcFile();
    check(source == saved.ReadString("PreSets", "SrcFile") ||
          source == saved.ReadString("PreSets", "SrcFile").replace('\\', '/'));
    check(header.Window.left() == saved.ReadInteger("PreSets", "Left", 1));

    resetBoard(*w.desk);
    if (w.desk->LoadGame(w.game))
        checkBoard(*w.desk);
    return 0;
}

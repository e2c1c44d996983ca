// Test helper: builds the board of a package and saves its game over and over, shifting the
// tiles between saves, until it is killed. Prints "saved" once the first save is complete.
//   desk_save_loop PACKAGE SAVED_GAME
#include "app/net_param.h"
#include "desk/game_desk.h"
#include "files/extractor.h"
#include "files/zip_file.h"

#include <QApplication>
#include <QWidget>
#include <cstdio>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: desk_save_loop PACKAGE SAVED_GAME\n");
        return 2;
    }
    const QString package = QString::fromLocal8Bit(argv[1]);
    const QString game = QString::fromLocal8Bit(argv[2]);

    // The package's grid is read from its entry count: one description and a square of tiles.
    TZipFile zip;
    zip.LoadFromFile(package);
    int side = 1;
    while ((side + 1) * (side + 1) <= zip.GetCount() - 1)
        ++side;

    QWidget window;
    auto* panel = new QWidget(&window);
    panel->resize(774, 537);
    window.resize(782, 545);
    window.show();
    NetPARAM net{0, side, side};
    GameDesk desk(net, panel);
    Extractor reader;
    reader.SetSource(package);
    desk.ShuffleOnLayout = true;
    desk.BuildTiles(reader, QStringLiteral("tile"), QStringLiteral(".jpg"));

    for (int round = 0;; ++round) {
        if (!desk.SaveGame(game, package)) {
            std::fprintf(stderr, "save failed\n");
            return 1;
        }
        if (round == 0) {
            std::printf("saved\n");
            std::fflush(stdout);
        }
        desk.MovePane(round % 4);
    }
}

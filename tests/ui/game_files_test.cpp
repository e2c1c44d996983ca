// Opening and saving games through the real main window: the dialogs answered, real packages
// and saved games on disk.
#include "app/u_registry_simple.h"
#include "desk/dock_zone.h"
#include "desk/selection.h"
#include "files/jpeg_codec.h"
#include "game_window.h"
#include "hostile_files.h"
#include "net/t_image.h"
#include "platform/ini_file.h"
#include "platform/window_message.h"
#include "screen_override.h"

#include <QFile>
#include <QMenu>
#include <QProgressBar>
#include <QTest>
#include <QToolButton>
#include <sys/stat.h>

namespace {

using GameFiles = GameWindowTest;

// The board cell of every tile by name; (-1, -1) for a docked one.
std::map<QString, std::pair<int, int>> cellsOfTiles(const GameDesk* board) {
    std::map<QString, std::pair<int, int>> cells;
    // A docked tile maps to (-1, -1) whatever its place in the dock, so two arrangements compare
    // equal when the same tiles are docked, in any order.
    for (const TMyBitBtn* tile : board->Tiles)
        cells[tile->objectName()] =
            tile->Docked ? std::pair(-1, -1) : std::pair(tile->Cell->Column, tile->Cell->Row);
    return cells;
}

// Removes every " *" from the caption, so a comparison holds whether or not the change marker has
// appeared yet. For example, "Зеллорчики :: second *" becomes "Зеллорчики :: second". A name that
// itself holds " *" would lose it too, so it is used only with names that have none.
QString markerFree(const QString& caption) {
    return QString(caption).remove(QStringLiteral(" *"));
}

} // namespace

TEST_F(GameFiles, ANewGameFromTheMenuShowsEveryTileInItsOwnCell) {
    OpenWindow();
    const QString package = WritePackage(QStringLiteral("Летний сад.mzt"));
    QTest::mouseClick(Find<QToolButton>(QStringLiteral("ToolButton1")), Qt::LeftButton);
    auto* menu = Find<QMenu>(QStringLiteral("PopupMenu1"));
    // The menu opens from the event loop, so the test waits for it before the action is triggered.
    ASSERT_TRUE(RunUntil([&] { return menu->isVisible(); }));
    // The file dialog takes its answer from this queue, so the name must be queued before the
    // action runs.
    dialogs.fileNames << package;
    Action(QStringLiteral("MI_NewGame"))->trigger();
    // Triggering the action directly does not close the popup, so it is hidden by hand.
    menu->hide();

    ASSERT_EQ(dialogs.fileRequests.size(), 1);
    EXPECT_EQ(dialogs.fileRequests[0].title, QStringLiteral("Выберите мозаику"));
    EXPECT_EQ(dialogs.fileRequests[0].filter, QStringLiteral("Файлы мозаик|*.mzt"));
    EXPECT_EQ(dialogs.fileRequests[0].defaultSuffix, QStringLiteral("mzt"));
    // Compared as QFileInfo, so the same folder written another way still counts as equal.
    EXPECT_EQ(QFileInfo(dialogs.fileRequests[0].folder), QFileInfo(data->Path_to_repos));

    ASSERT_TRUE(window->HasGame());
    const GameDesk* board = Board();
    // Every tile is on the board and every cell is occupied. A new game starts with nothing in the
    // dock, nothing selected and no change to save.
    EXPECT_EQ(board->Tiles.size(), 16u);
    ExpectEveryTileInACell();
    for (const auto& cell : board->Cells)
        EXPECT_NE(cell->Occupant, nullptr);
    for (const TMyBitBtn* tile : board->Tiles)
        EXPECT_FALSE(tile->Docked);
    EXPECT_EQ(board->TileSelection->Count(), 0);
    EXPECT_FALSE(board->Modified);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Зеллорчики :: Летний сад"));
    EXPECT_EQ(data->GetLastFile(), package);
    EXPECT_FALSE(Find(QStringLiteral("Splash_Img1"))->isVisible());
    EXPECT_TRUE(Panel()->isEnabled());
    EXPECT_TRUE(Find(QStringLiteral("sToolBar1"))->isVisible());
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // The enabled state of the actions is brought up to date by the event loop, so it is polled
    // rather than read at once.
    ASSERT_TRUE(RunUntil([&] { return Action(QStringLiteral("MI_ResetGame"))->isEnabled(); }));
    EXPECT_TRUE(Action(QStringLiteral("A_SaveGameAs"))->isEnabled());
}

TEST_F(GameFiles, AChangeIsMarkedInTheCaptionUntilTheGameIsSaved) {
    OpenWindow();
    NewGame(WritePackage(QStringLiteral("marker.mzt")));
    // 20 pixels is less than a quarter of a 90-pixel cell: the tile goes back.
    TMyBitBtn* moved = TileIn(0, 0);
    TMyBitBtn* neighbour = TileIn(1, 0);
    // A quarter of a 90-pixel cell is 22.5 pixels, so a 20-pixel drag falls short and a 23-pixel
    // drag is enough.
    Drag(moved, QPoint(20, 0));
    EXPECT_EQ(moved->Cell, Board()->CellAt(0, 0));
    // A drag that falls short puts the tile back exactly on its cell's corner, not where it was
    // let go.
    EXPECT_EQ(moved->pos(), QPoint(Board()->CellAt(0, 0)->Left, Board()->CellAt(0, 0)->Top));
    // 23 pixels over the neighbour: the two change places.
    Drag(moved, QPoint(23, 0));
    EXPECT_EQ(moved->Cell, Board()->CellAt(1, 0));
    EXPECT_EQ(neighbour->Cell, Board()->CellAt(0, 0));
    EXPECT_TRUE(Board()->Modified);
    // The caption marker is set later, from the event loop, so the test waits for it.
    ASSERT_TRUE(RunUntil([&] { return window->windowTitle().endsWith(QStringLiteral(" *")); }));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Зеллорчики :: marker *"));

    // A package heads the recent list: "save" stays off, "save as" asks for a file.
    const QString saved = data->Path_to_saved + QStringLiteral("marker.smg");
    dialogs.fileNames << saved;
    Trigger(QStringLiteral("A_SaveGameAs"));
    EXPECT_FALSE(Action(QStringLiteral("A_SaveGame"))->isEnabled());
    // The first request was the package opened by NewGame; the second is this save dialog.
    ASSERT_EQ(dialogs.fileRequests.size(), 2);
    EXPECT_EQ(dialogs.fileRequests[1].title, QStringLiteral("Сохранение игры"));
    // The suggested name comes from the package, "marker.mzt" giving "marker.smg".
    EXPECT_EQ(dialogs.fileRequests[1].fileName, QStringLiteral("marker.smg"));
    EXPECT_EQ(dialogs.fileRequests[1].filter, QStringLiteral("Сохраненные игры|*.smg"));
    EXPECT_TRUE(QFile::exists(saved));
    EXPECT_EQ(data->GetLastFile(), saved);
    EXPECT_FALSE(Board()->Modified);
    ASSERT_TRUE(RunUntil([&] { return !window->windowTitle().contains(QStringLiteral(" *")); }));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Зеллорчики :: marker.smg"));

    // Now the saved game heads the list: a change saves into it without asking.
    const TMyBitBtn* parked = TileIn(2, 2);
    // Docking a tile by a right click is a change, so the game needs saving again.
    QTest::mouseClick(TileIn(2, 2), Qt::RightButton, Qt::NoModifier, kGrip);
    EXPECT_TRUE(parked->Docked);
    Trigger(QStringLiteral("A_SaveGame"));
    // The count of file requests stays at two: the save went into the saved game without asking.
    EXPECT_EQ(dialogs.fileRequests.size(), 2);
    EXPECT_FALSE(Board()->Modified);
    IniFile ini;
    ASSERT_TRUE(ini.Load(saved));
    // One Dock entry for the one parked tile.
    EXPECT_EQ(ini.Entries(QStringLiteral("Dock")).size(), 1u);
    // The saved game records the full path of the package it was made from.
    EXPECT_EQ(ini.ReadString(QStringLiteral("PreSets"), QStringLiteral("SrcFile")),
              data->Path_to_repos + QStringLiteral("marker.mzt"));
}

TEST_F(GameFiles, TheChangeMarkerLeavesANameWithAStarAlone) {
    OpenWindow();
    NewGame(WritePackage(QStringLiteral("a *star.mzt")));
    // The name itself holds " *", but the caption has no change marker yet.
    EXPECT_TRUE(RunUntil([&] { return window->windowTitle().endsWith(QStringLiteral("star")); }));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Зеллорчики :: a *star"));
    Drag(TileIn(0, 0), QPoint(0, 65));
    ASSERT_TRUE(RunUntil([&] { return window->windowTitle().endsWith(QStringLiteral("r *")); }));
    // The marker is only added at the end; the " *" inside the name stays as it is.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Зеллорчики :: a *star *"));
    dialogs.fileNames << data->Path_to_saved + QStringLiteral("a *star.smg");
    Trigger(QStringLiteral("A_SaveGameAs"));
    EXPECT_TRUE(RunUntil([&] { return window->windowTitle().endsWith(QStringLiteral(".smg")); }));
    // After saving, only the trailing marker goes. markerFree could not be used here, as it would
    // strip the name too.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Зеллорчики :: a *star.smg"));
}

TEST_F(GameFiles, ASavedGameComesBackWithItsArrangementAndWindowPlace) {
    // A screen the saved place and size lie on.
    const ScreenOf screen(QSize(1280, 1024));
    OpenWindow();
    const QString package = WritePackage(QStringLiteral("back.mzt"));
    NewGame(package);
    Drag(TileIn(0, 0), QPoint(95, 0));
    QTest::mouseClick(TileIn(3, 3), Qt::RightButton, Qt::NoModifier, kGrip);
    const auto cells = cellsOfTiles(Board());
    const QString saved = data->Path_to_saved + QStringLiteral("back.smg");
    dialogs.fileNames << saved;
    Trigger(QStringLiteral("A_SaveGameAs"));
    ASSERT_TRUE(QFile::exists(saved));

    // Another game in between; then the saved one, placed where its file says.
    NewGame(WritePackage(QStringLiteral("other.mzt"), {3, 3, 90, 60}));
    IniFile ini;
    ASSERT_TRUE(ini.Load(saved));
    // The saved file is edited in place. IniFile writes the four window values back and leaves the
    // arrangement entries untouched.
    ini.WriteInteger(QStringLiteral("PreSets"), QStringLiteral("Left"), 40);
    ini.WriteInteger(QStringLiteral("PreSets"), QStringLiteral("Top"), 30);
    ini.WriteInteger(QStringLiteral("PreSets"), QStringLiteral("WindowWidth"), 900);
    ini.WriteInteger(QStringLiteral("PreSets"), QStringLiteral("WindowHeight"), 700);
    ASSERT_TRUE(ini.Save(saved));
    dialogs.fileNames << saved;
    Action(QStringLiteral("A_LoadGame"))->trigger();

    ASSERT_TRUE(window->HasGame());
    EXPECT_EQ(dialogs.fileRequests.back().title, QStringLiteral("Загрузка сохраненной игры"));
    EXPECT_EQ(window->pos(), QPoint(40, 30));
    EXPECT_EQ(window->size(), QSize(900, 700));
    // The arrangement matches, the docked tile included, after another game has been open in
    // between.
    EXPECT_EQ(cellsOfTiles(Board()), cells);
    ExpectEveryTileInACell();
    EXPECT_FALSE(Board()->Modified);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Зеллорчики :: back.smg"));
    EXPECT_EQ(data->GetLastFile(), saved);
    EXPECT_TRUE(dialogs.messages.isEmpty());

    // Saved on a screen this desktop does not have: the window stays where it can be reached.
    ini.WriteInteger(QStringLiteral("PreSets"), QStringLiteral("Left"), -5000);
    ini.WriteInteger(QStringLiteral("PreSets"), QStringLiteral("Top"), 4000);
    ASSERT_TRUE(ini.Save(saved));
    dialogs.fileNames << saved;
    Action(QStringLiteral("A_LoadGame"))->trigger();
    ASSERT_TRUE(window->HasGame());
    EXPECT_EQ(window->pos(), QPoint(40, 30));
    EXPECT_EQ(cellsOfTiles(Board()), cells);

    // A size no screen has (a damaged or hostile file) is not taken: such a window would take
    // gigabytes of memory.
    ini.WriteInteger(QStringLiteral("PreSets"), QStringLiteral("WindowWidth"), 1000000);
    ini.WriteInteger(QStringLiteral("PreSets"), QStringLiteral("WindowHeight"), 20000);
    ASSERT_TRUE(ini.Save(saved));
    dialogs.fileNames << saved;
    Action(QStringLiteral("A_LoadGame"))->trigger();
    ASSERT_TRUE(window->HasGame());
    EXPECT_TRUE(QRect(0, 0, 1280, 1024).contains(window->frameGeometry()));
    EXPECT_EQ(cellsOfTiles(Board()), cells);
}

TEST_F(GameFiles, TheSaveQueryComesFirstAndCancelKeepsTheGame) {
    OpenWindow();
    NewGame(WritePackage(QStringLiteral("first.mzt")));
    const GameDesk* first = Board();
    Drag(TileIn(0, 0), QPoint(0, 65));
    ASSERT_TRUE(Board()->Modified);
    const QString second = WritePackage(QStringLiteral("second.mzt"));
    const QString title = window->windowTitle();

    // Cancel: nothing opens, not even the file dialog.
    dialogs.answers = {Dialogs::Cancel};
    // Cancel ends the query before the open dialog. The name queued for that dialog is left
    // unused.
    NewGame(second);
    // The one request is the open dialog of the first NewGame.
    EXPECT_EQ(dialogs.fileRequests.size(), 1);
    EXPECT_EQ(Board(), first);
    EXPECT_TRUE(Board()->Modified);
    EXPECT_EQ(window->windowTitle(), title);
    // The unused name is cleared; otherwise the next dialog would take it.
    dialogs.fileNames.clear();

    // Yes, then the save dialog cancelled: the game was not saved, so it stays.
    dialogs.answers = {Dialogs::Yes};
    // No name is queued, so the save dialog that follows Yes ends without a file.
    Action(QStringLiteral("A_LoadGame"))->trigger();
    EXPECT_EQ(dialogs.fileRequests.size(), 2); // the save dialog only
    EXPECT_EQ(Board(), first);
    EXPECT_TRUE(Board()->Modified);

    // Yes, and a file that cannot be written: the player is told and the game stays.
    const QString blocker = data->Path_to_saved + QStringLiteral("not-a-folder");
    TemporarySession::WriteFile(blocker, "x");
    dialogs.answers = {Dialogs::Yes};
    dialogs.fileNames = {blocker + QStringLiteral("/first.smg")};
    Action(QStringLiteral("A_LoadGame"))->trigger();
    ASSERT_EQ(dialogs.messages.size(), 4); // three save queries, then the failure
    EXPECT_EQ(dialogs.messages[3].caption, QStringLiteral("Сохранение игры"));
    EXPECT_TRUE(dialogs.messages[3].text.contains(blocker));
    EXPECT_EQ(dialogs.fileRequests.size(), 3); // the save dialog, and no open dialog after it
    EXPECT_EQ(Board(), first);
    EXPECT_TRUE(Board()->Modified);
    // The failed save records nothing: the package is still the last file.
    EXPECT_EQ(data->GetLastFile(), data->Path_to_repos + QStringLiteral("first.mzt"));

    // No: the change is dropped and the other game opens.
    dialogs.answers = {Dialogs::No};
    NewGame(second);
    ASSERT_TRUE(window->HasGame());
    EXPECT_EQ(markerFree(window->windowTitle()), QStringLiteral("Зеллорчики :: second"));
    // The No query is the fifth message; opening the second game adds none.
    EXPECT_EQ(dialogs.messages.size(), 5);
}

TEST_F(GameFiles, TheRecentListKeepsAGameOnceAndReopensItFromItsMenu) {
    OpenWindow();
    const QString a = WritePackage(QStringLiteral("a.mzt"));
    // An "&" in a path is shown, not taken for the mark of a shortcut key.
    const QString b = WritePackage(QStringLiteral("b & c.mzt"), {3, 3, 90, 60});
    NewGame(a);
    NewGame(b);
    // Opening a again moves it to the head of the list, not in twice: the list is a, then b.
    NewGame(a);
    ASSERT_EQ(data->RecentFiles->Count(), 2);
    EXPECT_EQ(data->RecentFiles->Item(0), a);
    EXPECT_EQ(data->RecentFiles->Item(1), b);

    auto* recent = Find<QMenu>(QStringLiteral("MI_ContinueLastGame"));
    ASSERT_TRUE(RunUntil([&] { return recent->menuAction()->isEnabled(); }));
    // N21 shows the second entry in full, "&" included, both as text and as tip. N31 stays hidden
    // because the list holds only two.
    EXPECT_EQ(Action(QStringLiteral("N21"))->iconText(), b);
    EXPECT_EQ(Action(QStringLiteral("N21"))->toolTip(), b);
    EXPECT_TRUE(Action(QStringLiteral("N21"))->isVisible());
    EXPECT_FALSE(Action(QStringLiteral("N31"))->isVisible());
    Action(QStringLiteral("N21"))->trigger();
    // Nine tiles, from b's three-by-three package.
    EXPECT_EQ(Board()->Tiles.size(), 9u);
    EXPECT_EQ(data->GetLastFile(), b);
    // The recent entry of a file that has gone does nothing.
    QFile::remove(a);
    // After b opened, the list is b, then a, so N21 now carries a.
    ASSERT_TRUE(RunUntil([&] { return Action(QStringLiteral("N21"))->iconText() == a; }));
    const GameDesk* board = Board();
    Action(QStringLiteral("N21"))->trigger();
    // The same board is still shown, and no message comes up.
    EXPECT_EQ(Board(), board);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(GameFiles, APackageWhoseExtensionIsWrittenInCapitalsHasBmpTiles) {
    OpenWindow();
    // The user's own setting is switched on first, so the check below shows that opening the
    // package did not leave it changed.
    Action(QStringLiteral("A_MozCompressLevel"))->setChecked(true);
    PackageSpec spec;
    spec.descriptionExtension = QStringLiteral(".JPG");
    spec.entryExtension = QStringLiteral(".bmp");
    // The description's extension is written in capitals, while the entries are .bmp files holding
    // BMP tiles.
    spec.bmpTiles = true;
    NewGame(WritePackage(QStringLiteral("capitals.mzt"), spec));
    ASSERT_TRUE(window->HasGame());
    for (const TMyBitBtn* tile : Board()->Tiles)
        EXPECT_EQ(tile->Picture.size(), QSize(90, 60)) << tile->objectName().toStdString();
    // The user's export setting is back once the package's own format has served.
    EXPECT_TRUE(data->CompressLevel);
    EXPECT_EQ(data->ExtPattern, QStringLiteral(".jpg"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(GameFiles, WhatCannotBeOpenedIsRefusedWithAMessageAndTheStartPicture) {
    OpenWindow();
    const QString gonePackage = data->Path_to_repos + QStringLiteral("gone.mzt");
    const QString badSaved = data->Path_to_saved + QStringLiteral("bad.smg");
    const QString package = WritePackage(QStringLiteral("good.mzt"));
    TemporarySession::WriteFile(data->Path_to_saved + QStringLiteral("missing.smg"),
                                "[PreSets]\r\nSrcFile=" + gonePackage.toUtf8() + "\r\n");
    // A saved game whose package exists but whose Main entry cannot be read as a tile place.
    TemporarySession::WriteFile(badSaved, "[PreSets]\r\nSrcFile=" + package.toUtf8() +
                                              "\r\n[Main]\r\nGameBut_0_0=2_x\r\n");
    // Larger than any saved game: it cannot be read, which is not a game without a package.
    const QString unreadable = data->Path_to_saved + QStringLiteral("unreadable.smg");
    TemporarySession::WriteFile(unreadable, QByteArray(IniFile::kMaxFileSize + 1, ';'));
    // Saved games whose mosaic is no file: a device, a named pipe, a folder.
    const QString fifo = session.Path(QStringLiteral("fifo.mzt"));
    // mkfifo returns 0 once the named pipe is made.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Writes a saved game that names the given path as its mosaic and returns where it was
    // written.
    const auto savedGameOf = [&](const QString& name, const QString& source) {
        const QString path = data->Path_to_saved + name;
        TemporarySession::WriteFile(path, "[PreSets]\r\nSrcFile=" + source.toUtf8() + "\r\n");
        return path;
    };
    const QString notAFile =
        QStringLiteral("\nЭто не обычный файл, а устройство, канал или сокет.");
    PackageSpec noFirstTile;
    noFirstTile.withoutTiles = {{0, 0}};
    PackageSpec noSize;
    noSize.withoutKeys = {QStringLiteral("Y_Size")};
    // Eight by eight cells of 120 pixels make a 960-pixel board. It is refused as larger than the
    // screen.
    PackageSpec huge{8, 8, 120, 120};

    const struct {
        QString file;
        QString caption;
        QString text;
    } cases[] = {
        {data->Path_to_saved + QStringLiteral("missing.smg"), QStringLiteral("Файл не обнаружен"),
         gonePackage},
        {badSaved, QStringLiteral("Файл не может быть прочитан"), badSaved},
        {unreadable, QStringLiteral("Файл не может быть прочитан"),
         unreadable + QStringLiteral("\nФайл слишком велик.")},
        {savedGameOf(QStringLiteral("zero.smg"), QStringLiteral("/dev/zero")),
         QStringLiteral("Файл не может быть прочитан"), QStringLiteral("/dev/zero") + notAFile},
        {savedGameOf(QStringLiteral("fifo.smg"), fifo),
         QStringLiteral("Файл не может быть прочитан"), fifo + notAFile},
        {savedGameOf(QStringLiteral("folder.smg"), session.Path(QStringLiteral("config"))),
         QStringLiteral("Файл не может быть прочитан"),
         session.Path(QStringLiteral("config")) + QStringLiteral("\nЭто папка, а не файл.")},
        {WritePackage(QStringLiteral("huge.mzt"), huge), QStringLiteral("Размер слишком велик"),
         QStringLiteral("Размер мозаики превышает текущее разрешение экрана")},
        {WritePackage(QStringLiteral("first.mzt"), noFirstTile),
         QStringLiteral("Файл не может быть прочитан"), QStringLiteral("tile_0_0.jpg")},
        {WritePackage(QStringLiteral("size.mzt"), noSize),
         QStringLiteral("Файл не может быть прочитан"), QStringLiteral("desc.txt")},
    };
    for (const auto& c : cases) {
        // Each case starts from a good open game, so the failure is shown to leave no game rather
        // than the one before it.
        NewGame(package);
        ASSERT_TRUE(window->HasGame());
        dialogs.messages.clear();
        dialogs.fileNames << c.file;
        // The extension picks the action: a saved game is loaded, and a package starts a new game.
        Action(c.file.endsWith(QStringLiteral(".smg")) ? QStringLiteral("A_LoadGame")
                                                       : QStringLiteral("A_NewGame"))
            ->trigger();
        EXPECT_FALSE(window->HasGame()) << c.file.toStdString();
        ASSERT_EQ(dialogs.messages.size(), 1) << c.file.toStdString();
        EXPECT_EQ(dialogs.messages[0].caption, c.caption) << c.file.toStdString();
        // Matched with contains, as the text can carry more around the expected part.
        EXPECT_TRUE(dialogs.messages[0].text.contains(c.text))
            << dialogs.messages[0].text.toStdString();
        EXPECT_TRUE(Find(QStringLiteral("Splash_Img1"))->isVisible()) << c.file.toStdString();
        EXPECT_TRUE(Panel()->isEnabled()) << c.file.toStdString();
        EXPECT_TRUE(Find(QStringLiteral("sToolBar1"))->isVisible()) << c.file.toStdString();
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Зеллорчики")) << c.file.toStdString();
    }
}

// After an opening that failed there is no game: saving is not offered, since it would write
// nothing and say nothing.
TEST_F(GameFiles, NoSaveIsOfferedWithoutAGame) {
    OpenWindow();
    NewGame(WritePackage(QStringLiteral("good.mzt")));
    ASSERT_TRUE(window->HasGame());
    // The drag is a change, so the game has something to save.
    Drag(TileIn(0, 0), QPoint(95, 0));
    ASSERT_TRUE(RunUntil([&] { return Action(QStringLiteral("A_SaveGameAs"))->isEnabled(); }));
    PackageSpec noFirstTile;
    noFirstTile.withoutTiles = {{0, 0}};
    dialogs.answers << Dialogs::No; // the changed game is given up
    NewGame(WritePackage(QStringLiteral("bad.mzt"), noFirstTile));
    ASSERT_FALSE(window->HasGame());
    // Both save actions are updated later, from the event loop.
    EXPECT_TRUE(RunUntil([&] {
        return !Action(QStringLiteral("A_SaveGameAs"))->isEnabled() &&
               !Action(QStringLiteral("A_SaveGame"))->isEnabled();
    }));
}

// Other programs write tiles into a folder of the archive, with either separator, in the
// entries and in NamePattern alike.
TEST_F(GameFiles, APackageWhoseTilesLieInAFolderOpens) {
    OpenWindow();
    // One encoded picture serves as every tile of every case.
    const QByteArray tile = EncodeJpeg(PlacePicture(QSize(40, 30)));
    const struct {
        const char* pattern;
        const char* entries;
    } cases[] = {{"sub/tile", "sub/tile"}, {"sub\\tile", "sub/tile"}, {"sub/tile", "sub\\tile"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " " + c.entries);
        // The same path is written again each round; as the game is unchanged, no save query comes
        // between.
        const QString package = data->Path_to_repos + QStringLiteral("folders.mzt");
        ASSERT_TRUE(TemporarySession::WriteFile(
            package,
            UniformPackage(DescriptionText(2, 3, QSize(40, 30), QStringLiteral(".jpg"),
                                           QString::fromLatin1(c.pattern)),
                           2, 3, tile, QStringLiteral(".jpg"), QString::fromLatin1(c.entries))));
        NewGame(package);
        ASSERT_TRUE(window->HasGame());
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages[0].text.toStdString();
        ASSERT_EQ(Board()->Tiles.size(), 6u);
        for (const TMyBitBtn* shown : Board()->Tiles)
            EXPECT_EQ(shown->Picture.size(), QSize(40, 30));
        // The pattern is kept as the description writes it, its separator included.
        EXPECT_EQ(data->NamePattern, QString::fromLatin1(c.pattern));
    }
}

// A package that is refused leaves the pattern of the game before it for the editor.
TEST_F(GameFiles, ARefusedPackageLeavesNoPatternBehind) {
    OpenWindow();
    const QByteArray tile = EncodeJpeg(PlacePicture(QSize(40, 30)));
    const QString good = data->Path_to_repos + QStringLiteral("good.mzt");
    const QString bad = data->Path_to_repos + QStringLiteral("bad.mzt");
    ASSERT_TRUE(TemporarySession::WriteFile(
        good, UniformPackage(
                  DescriptionText(2, 2, QSize(40, 30), QStringLiteral(".jpg"), QStringLiteral("p")),
                  2, 2, tile, QStringLiteral(".jpg"), QStringLiteral("p"))));
    // Its tiles are another size than its description says.
    ASSERT_TRUE(TemporarySession::WriteFile(
        bad, UniformPackage(
                 DescriptionText(2, 2, QSize(40, 31), QStringLiteral(".bmp"), QStringLiteral("q")),
                 2, 2, tile, QStringLiteral(".bmp"), QStringLiteral("q"))));
    NewGame(good);
    ASSERT_TRUE(window->HasGame());
    EXPECT_EQ(data->NamePattern, QStringLiteral("p"));
    // The extension of the good game is kept to show the refused one does not replace it.
    const QString extension = data->ExtPattern;
    NewGame(bad);
    EXPECT_FALSE(window->HasGame());
    ASSERT_EQ(dialogs.messages.size(), 1);
    // The message names the tile entry that could not be used.
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("q_0_0.bmp")))
        << dialogs.messages[0].text.toStdString();
    EXPECT_EQ(data->NamePattern, QStringLiteral("p"));
    EXPECT_EQ(data->ExtPattern, extension);
}

TEST_F(GameFiles, ALargeMosaicGrowsTheWindowUpToWhatTheScreenHolds) {
    OpenWindow();
    // The screen is set before the game opens, as the window is sized when the board is built.
    const ScreenOf screen(QSize(1280, 1024));
    NewGame(WritePackage(QStringLiteral("large.mzt"), {8, 6, 100, 100}));
    ASSERT_TRUE(window->HasGame());
    // The board and two cells each side across; down, what the screen leaves under the tabs.
    EXPECT_EQ(Panel()->width(), 800 + 4 * 100);
    // The bottom edge is 1023, the last pixel row of a 1024-pixel screen: the height is all the
    // screen leaves.
    EXPECT_EQ(window->frameGeometry().bottom(), 1023);
    EXPECT_TRUE(QRect(0, 0, 1280, 1024).contains(window->frameGeometry()));
}

TEST_F(GameFiles, AFileHandedOverWhileAGameOpensOpensAfterIt) {
    OpenWindow();
    const QString first = WritePackage(QStringLiteral("first.mzt"), {6, 6, 60, 40});
    const QString handed = WritePackage(QStringLiteral("handed.mzt"), {3, 3, 90, 60});
    // A second start hands its file over in the middle of building the board.
    auto* progress = Find<QProgressBar>(QStringLiteral("G_Progress"));
    // handedOver makes the hand-off happen once, at the first time the bar reaches 5.
    bool handedOver = false;
    const auto connection = QObject::connect(progress, &QProgressBar::valueChanged, [&](int value) {
        if (value != 5 || handedOver)
            return;
        handedOver = true;
        // The path goes into the registry value first, then the message tells the window to read
        // it.
        UREGistrySimple(QStringLiteral("OpenFileRequestName"), KEY_WRITE, HKEY_CURRENT_USER)
            .WriteText(handed);
        PostWindowMessage(window.get(), WM_OPEN_FILE_REQUEST);
    });
    NewGame(first);
    // Disconnected before the handed game builds, so its own progress cannot call the lambda.
    QObject::disconnect(connection);
    // Nine tiles mean the handed three-by-three game opened after the six-by-six one.
    ASSERT_TRUE(RunUntil([&] { return window->HasGame() && Board()->Tiles.size() == 9u; }));
    ExpectEveryTileInACell();
    EXPECT_EQ(data->RecentFiles->Item(0), handed);
    EXPECT_EQ(data->RecentFiles->Item(1), first);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(GameFiles, AFileHandedOverWhileTheWindowAsksOpensAfterTheAnswer) {
    OpenWindow();
    const QString chosen = WritePackage(QStringLiteral("chosen.mzt"));
    const QString handed = WritePackage(QStringLiteral("handed.mzt"), {3, 3, 90, 60});
    const QString damaged = data->Path_to_repos + QStringLiteral("damaged.mzt");
    TemporarySession::WriteFile(damaged, "not a mosaic");
    // The same hand-off is tried with a good package, then with a damaged one.
    for (const QString& handOver : {handed, damaged}) {
        NewGame(WritePackage(QStringLiteral("first.mzt")));
        Drag(TileIn(0, 0), QPoint(0, 65));
        ASSERT_TRUE(Board()->Modified);
        dialogs.messages.clear();
        // The hand-off arrives while the save query of "Новая игра" is open.
        dialogs.whileOpen = [&] {
            UREGistrySimple(QStringLiteral("OpenFileRequestName"), KEY_WRITE, HKEY_CURRENT_USER)
                .WriteText(handOver);
            PostWindowMessage(window.get(), WM_OPEN_FILE_REQUEST);
            // The loop runs while the query is still open; the handed file must not open yet.
            RunFor(50);
        };
        dialogs.answers = {Dialogs::No};
        NewGame(chosen);
        // The answer was about the first game; the chosen one opens, then the handed one.
        ASSERT_TRUE(RunUntil([&] { return data->RecentFiles->Item(0) == handOver; }))
            << handOver.toStdString();
        EXPECT_EQ(data->RecentFiles->Item(1), chosen);
        if (handOver == handed) {
            ASSERT_TRUE(RunUntil([&] { return window->HasGame(); }));
            EXPECT_EQ(Board()->Tiles.size(), 9u);
            ExpectEveryTileInACell();
            // The one message is the save query.
            EXPECT_EQ(dialogs.messages.size(), 1);
        } else {
            // The save query, then the refusal of the damaged file.
            ASSERT_TRUE(RunUntil([&] { return dialogs.messages.size() == 2; }));
            EXPECT_FALSE(window->HasGame());
        }
    }
}

TEST_F(GameFiles, ACloseArrivingWhileTheOpenDialogIsUpWaitsForTheGameToOpen) {
    OpenWindow();
    const QString chosen = WritePackage(QStringLiteral("chosen.mzt"));
    dialogs.whileOpen = [&] {
        // The close comes while the open dialog is up. The window stays visible until the game has
        // opened.
        window->close();
        EXPECT_TRUE(window->isVisible());
    };
    NewGame(chosen);
    EXPECT_TRUE(window->HasGame());
    EXPECT_TRUE(RunUntil([&] { return !window->isVisible(); }));
}

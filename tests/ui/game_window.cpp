/*
 * Provides a test fixture that gives the real main window a returning player's settings. Its
 * repository, saved-game and picture folders all point at one temporary session folder. The
 * fixture then drives the window with synthesized mouse, wheel, key and window-message input. Test
 * packages are zip archives holding a description and one plain-coloured tile per cell. Helpers
 * that wait go through RunUntil, which runs a real event loop in short slices so the program's
 * idle pass can happen. OpenWindow must come before any helper that reaches the window, board,
 * panel or actions.
 */
#include "game_window.h"

#include "desk/dock_zone.h"
#include "files/bmp_codec.h"
#include "files/jpeg_codec.h"
#include "files/zip_file.h"
#include "lang/dynamic_text.h"
#include "platform/window_message.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWheelEvent>
#include <algorithm>

// The condition is checked before the deadline, so a condition that already holds returns true
// even with a zero timeout. Between checks the loop runs for 5 ms.
bool RunUntilImpl(const std::function<bool()>& condition, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        RunFor(5);
    }
    return true;
}

// A nested loop quit by a single-shot timer lets queued events, timers and idle work run, and lets
// the loop block while it waits.
void RunFor(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// The global ProgramData points at the fixture's object for the whole test.
GameWindowTest::GameWindowTest() : data(std::make_unique<ProgramDATA>()) {
    ProgramData = data.get();
    data->SetAppTitle(DynamicText(0));
    data->FirstRun = false;
    data->AutoLoadLastGame = false;
    // Tiles are dragged with the button held; sticky dragging has a test of its own.
    data->MsStickInput = false;
    // All three folders are the same games/ folder, so a package from WritePackage is where the
    // game's dialogs and saves look.
    const QString folder = session.Path(QStringLiteral("games/"));
    QDir().mkpath(folder);
    data->Path_to_repos = folder;
    data->Path_to_saved = folder;
    data->Path_to_img = folder;
}

GameWindowTest::~GameWindowTest() {
    // The window is destroyed while the global is still set, and only then is the global cleared.
    window.reset();
    ProgramData = nullptr;
}

void GameWindowTest::OpenWindow() {
    window = std::make_unique<TZelMainForm>();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The first idle pass shows the toolbars.
    ASSERT_TRUE(RunUntil([&] { return Find<QToolBar>(QStringLiteral("sToolBar1"))->isVisible(); }));
}

void WriteTestPackage(const QString& path, const PackageSpec& spec) {
    TZipFile zip;
    // completeBaseName drops only the last suffix, so "a.b.zip" gives "Name=a.b".
    QStringList lines = {QStringLiteral("Version=2.2"),
                         QStringLiteral("Name=") + QFileInfo(path).completeBaseName(),
                         QStringLiteral("X_Size=%1").arg(spec.columns),
                         QStringLiteral("Y_Size=%1").arg(spec.rows),
                         QStringLiteral("Cell_X_Size=%1").arg(spec.w),
                         QStringLiteral("Cell_Y_Size=%1").arg(spec.h),
                         QStringLiteral("Shape=0"),
                         QStringLiteral("NamePattern=tile"),
                         QStringLiteral("ExtPattern=") + spec.descriptionExtension};
    // Removes each line whose key, the text before its first '=', is listed. For example, "Shape"
    // removes "Shape=0".
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [&](const QString& line) {
                                   return spec.withoutKeys.contains(line.section('=', 0, 0));
                               }),
                lines.end());
    // The description is written Latin-1 encoded, uncompressed, with CRLF after every line, the
    // last included.
    zip.SetUncompressed(zip.AddFile("desc.txt"), (lines.join("\r\n") + "\r\n").toLatin1());
    for (int column = 0; column < spec.columns; ++column) {
        for (int row = 0; row < spec.rows; ++row) {
            // A tile listed in withoutTiles gets no archive entry at all.
            if (std::find(spec.withoutTiles.begin(), spec.withoutTiles.end(),
                          std::pair(column, row)) != spec.withoutTiles.end())
                continue;
            QImage tile(spec.w, spec.h, QImage::Format_RGB32);
            // Column-major index spreads hues over 0..358. For a 4x4 package, tile (3,3) has index
            // 15, and 15*359/16 gives hue 336.
            const int index = column * spec.rows + row;
            tile.fill(QColor::fromHsv(index * 359 / (spec.columns * spec.rows), 200, 220));
            const QString entry =
                QStringLiteral("tile_%1_%2").arg(column).arg(row) + spec.entryExtension;
            zip.SetUncompressed(zip.AddFile(entry.toLatin1()),
                                spec.bmpTiles ? EncodeBmp(tile) : EncodeJpeg(tile));
        }
    }
    zip.SaveToFile(path);
}

QString GameWindowTest::WritePackage(const QString& name, const PackageSpec& spec) {
    const QString path = data->Path_to_repos + name;
    WriteTestPackage(path, spec);
    return path;
}

void GameWindowTest::NewGame(const QString& package) {
    dialogs.fileNames << package;
    Action(QStringLiteral("A_NewGame"))->trigger();
}

void GameWindowTest::SetPanelSize(QSize size) {
    window->setMinimumSize(0, 0);
    // The window grows or shrinks by the difference between the wanted and current panel size. Its
    // minimum is cleared first so it may go below it. Layout is then awaited.
    window->resize(window->size() + size - Panel()->size());
    ASSERT_TRUE(RunUntil([&] { return Panel()->size() == size; }));
}

void GameWindowTest::Trigger(const QString& action) {
    // Actions are enabled only by the idle pass, so this waits for that. On a timeout the failure
    // names the action.
    ASSERT_TRUE(RunUntil([&] { return Action(action)->isEnabled(); })) << action.toStdString();
    Action(action)->trigger();
}

TMyBitBtn* GameWindowTest::TileIn(int column, int row) const {
    return Board()->CellAt(column, row)->Occupant;
}

void GameWindowTest::Drag(TMyBitBtn* tile, QPoint by) {
    // The mouse positions are relative to the tile, starting at kGrip inside it.
    QTest::mousePress(tile, Qt::LeftButton, Qt::NoModifier, kGrip);
    QTest::mouseMove(tile, kGrip + by);
    QTest::mouseRelease(tile, Qt::LeftButton, Qt::NoModifier, kGrip + by);
}

void GameWindowTest::DragTo(TMyBitBtn* tile, int column, int row) {
    const TGameCell* cell = Board()->CellAt(column, row);
    // The pointer moves by the vector from the tile's top-left to the cell's, so the tile's corner
    // ends on the cell's corner.
    Drag(tile, QPoint(cell->Left, cell->Top) - tile->pos());
}

// ASSERT_NE returns from this function, so a tile without a cell ends the check before later lines
// would dereference null.
void GameWindowTest::ExpectEveryTileInACell() const {
    for (const TMyBitBtn* tile : Board()->Tiles) {
        ASSERT_NE(tile->Cell, nullptr) << tile->objectName().toStdString();
        EXPECT_EQ(tile->Cell->Occupant, tile) << tile->objectName().toStdString();
        EXPECT_EQ(tile->pos(), QPoint(tile->Cell->Left, tile->Cell->Top))
            << tile->objectName().toStdString();
        EXPECT_TRUE(tile->isVisible()) << tile->objectName().toStdString();
    }
}

void GameWindowTest::Click(TMyBitBtn* tile, Qt::MouseButton button,
                           Qt::KeyboardModifiers modifiers) {
    QTest::mouseClick(tile, button, modifiers, kGrip);
}

void GameWindowTest::ClearSelection() {
    SendWindowMessage(window.get(), WM_DESELECT_FIGURE, 0, 0);
}

void GameWindowTest::WheelOverCell(int column, int row, int delta) {
    const TGameCell* cell = Board()->CellAt(column, row);
    TMyBitBtn* preview = Board()->PreviewTile;
    // The event goes to the widget under the pointer: a visible occupant, else a visible preview
    // tile, else the bare panel. The point sits 5 pixels inside the cell's corner.
    QWidget* over = cell->Occupant != nullptr && cell->Occupant->isVisible()
                        ? static_cast<QWidget*>(cell->Occupant)
                        : preview->isVisible() ? static_cast<QWidget*>(preview) : Panel();
    const QPoint local = over->mapFrom(Panel(), QPoint(cell->Left + 5, cell->Top + 5));
    QWheelEvent event(local, over->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(over, &event);
}

void GameWindowTest::Key(int key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(window.get(), static_cast<Qt::Key>(key), modifiers);
}

int GameWindowTest::TilesAtHome() const {
    return static_cast<int>(std::count_if(Board()->Tiles.begin(), Board()->Tiles.end(),
                                          [](const TMyBitBtn* tile) {
                                              // Compares pointers, so a tile with neither a cell
                                              // nor a home cell also counts as home.
                                              return tile->Cell == tile->HomeCell;
                                          }));
}

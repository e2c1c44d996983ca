/*
 * Supports the board tests in three ways: it writes mosaic packages to disk, provides a window
 * that stands in for the main form, and offers the steps that open, drive and audit a GameDesk
 * inside that window. WritePackage stores a description entry and one JPEG per tile in a zip.
 * Build shows a BoardWindow and then Opens that package. Open makes a fresh desk on the window's
 * panel and links it back, so the window can hand figure messages to it. The mouse helpers all act
 * at kGrip inside a tile, and ExpectConsistent cross-checks tiles, cells, dock and CorrectCount.
 */
#include "desk_fixture.h"

#include "desk/dock_zone.h"
#include "files/extractor.h"
#include "files/jpeg_codec.h"
#include "files/zip_file.h"
#include "platform/window_message.h"

#include <QImage>
#include <QTest>
#include <algorithm>

QString WritePackage(const QString& folder, int columns, int rows, int w, int h,
                     const std::vector<std::pair<int, int>>& missing) {
    TZipFile zip;
    const int description = zip.AddFile("desc.txt");
    // The grid size goes in as X_Size and Y_Size lines with CRLF endings, encoded as Latin-1.
    zip.SetUncompressed(
        description,
        QStringLiteral("X_Size=%1\r\nY_Size=%2\r\n").arg(columns).arg(rows).toLatin1());
    for (int column = 0; column < columns; ++column) {
        for (int row = 0; row < rows; ++row) {
            // Pairs listed in missing are skipped, so {{0, 0}} yields a package without
            // tile_0_0.jpg.
            if (std::find(missing.begin(), missing.end(), std::pair(column, row)) != missing.end())
                continue;
            QImage tile(w, h, QImage::Format_RGB32);
            // The hue spreads tiles over 0..358 by their index column * rows + row. In a 4 x 4
            // grid, tile (1, 2) has index 6 and hue 6 * 359 / 16 = 134, so neighbouring tiles get
            // different colours.
            tile.fill(QColor::fromHsv((column * rows + row) * 359 / (columns * rows), 200, 220));
            const int entry =
                zip.AddFile(QStringLiteral("tile_%1_%2.jpg").arg(column).arg(row).toLatin1());
            zip.SetUncompressed(entry, EncodeJpeg(tile));
        }
    }
    const QString path = folder + QStringLiteral("/mosaic.mzt");
    zip.SaveToFile(path);
    return path;
}

LooseTiles::LooseTiles(int count) {
    for (int i = 0; i < count; ++i) {
        // Each cell gets column i and row 0. The vectors keep the cells alive as long as the
        // struct, while the panel owns the buttons.
        cells.push_back(std::make_unique<TGameCell>(i, 0));
        tiles.push_back(new TMyBitBtn(nullptr, &panel));
        tiles.back()->AssignCell(cells.back().get());
    }
}

BoardWindow::BoardWindow(QSize panelSize) {
    setObjectName(QStringLiteral("TZelMainForm"));
    Panel = new QWidget(this);
    Panel->setObjectName(QStringLiteral("Panel1"));
    // The panel sits 4 pixels in from the top-left and the window is 8 pixels larger, so the panel
    // has a 4-pixel margin on every side.
    Panel->setGeometry(QRect(QPoint(4, 4), panelSize));
    resize(panelSize + QSize(8, 8));
}

bool BoardWindow::event(QEvent* event) {
    // Only WindowMessageEvent is handled here; every other event goes to QWidget, so showing and
    // painting work as usual.
    if (event->type() != WindowMessageEvent::eventType())
        return QWidget::event(event);
    const auto* message = static_cast<WindowMessageEvent*>(event);
    switch (message->message()) {
    // These three messages are passed to the desk set by Open, so Desk must be set before any of
    // them arrives.
    case WM_SELECT_FIGURE:
    case WM_DESELECT_FIGURE:
    case WM_NET_LINE_CLICK:
        // A press on the board's frame or the empty panel clears the selection.
        Desk->HandleMessage(message->message(), message->wParam(), message->lParam());
        break;
    case WM_PROGRESS:
        Progress.emplace_back(message->wParam(), message->lParam());
        break;
    case WM_FIGURE_MENU:
        FigureMenus.emplace_back(message->wParam(), message->lParam());
        break;
    default:
        break;
    }
    // Every window message is consumed, unknown ones included, so none of them reaches
    // QWidget::event.
    return true;
}

void BoardTest::Build(int columns, int rows, int w, int h, QSize panelSize, bool shuffle) {
    ShowWindow(panelSize);
    Open(WritePackage(dir.path(), columns, rows, w, h), columns, rows, shuffle);
}

void BoardTest::ShowWindow(QSize panelSize) {
    // The old desk is released before the window it was built in is replaced.
    desk.reset();
    window = std::make_unique<BoardWindow>(panelSize);
    window->show();
    // Fails the test unless the window is really exposed, so later mouse events reach visible
    // widgets.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
}

void BoardTest::Open(const QString& package, int columns, int rows, bool shuffle, bool hidden) {
    // If SetSource fails, the assertion returns with desk left null. If BuildTiles throws, desk
    // and window->Desk stay set to the half-built board.
    desk.reset();
    Extractor reader;
    ASSERT_TRUE(reader.SetSource(package));
    net = NetPARAM{0, columns, rows};
    desk = std::make_unique<GameDesk>(net, window->Panel);
    // The window's link and both flags are set before BuildTiles runs.
    window->Desk = desk.get();
    desk->ShuffleOnLayout = shuffle;
    desk->TilesHidden = hidden;
    desk->BuildTiles(reader, QStringLiteral("tile"), QStringLiteral(".jpg"));
}

TMyBitBtn* BoardTest::Tile(int column, int row) const {
    // Tiles are found by object name, so (3, 1) looks up GameBut_3_1.
    return desk->FindTile(QStringLiteral("GameBut_%1_%2").arg(column).arg(row));
}

std::pair<int, int> BoardTest::PlaceOf(const TMyBitBtn* tile) const {
    // A docked tile and a tile without a cell both report (-1, -1), since neither is on a board
    // place.
    if (tile->Cell == nullptr || tile->Docked)
        return {-1, -1};
    return {tile->Cell->Column, tile->Cell->Row};
}

void BoardTest::Drag(TMyBitBtn* tile, QPoint by, Qt::MouseButton button,
                     Qt::KeyboardModifiers modifiers) {
    // All positions are relative to the tile: the press is at (10, 10), the move goes to (10, 10)
    // + by, and the release is at (10, 10) of the tile.
    QTest::mousePress(tile, button, modifiers, kGrip);
    QTest::mouseMove(tile, kGrip + by);
    QTest::mouseRelease(tile, button, modifiers, kGrip);
}

void BoardTest::Click(TMyBitBtn* tile, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    QTest::mouseClick(tile, button, modifiers, kGrip);
}

void BoardTest::HoverBy(TMyBitBtn* tile, QPoint by) {
    QTest::mouseMove(tile, kGrip + by);
}

void BoardTest::ShiftSelect(std::initializer_list<TMyBitBtn*> tiles) {
    // Shift clicks are made in list order.
    for (TMyBitBtn* tile : tiles)
        Click(tile, Qt::LeftButton, Qt::ShiftModifier);
}

void BoardTest::ExpectConsistent() const {
    int atHome = 0;
    for (const TMyBitBtn* tile : desk->Tiles) {
        const TGameCell* cell = tile->Cell;
        ASSERT_NE(cell, nullptr) << tile->objectName().toStdString();
        EXPECT_EQ(cell->Occupant, tile) << tile->objectName().toStdString();
        // A tile must sit exactly at its cell's top-left corner.
        EXPECT_EQ(tile->pos(), QPoint(cell->Left, cell->Top)) << tile->objectName().toStdString();
        // Dock membership is tested by pointer identity against the dock's own cells.
        const bool inDock =
            std::any_of(desk->Dock->Cells.begin(), desk->Dock->Cells.end(),
                        [cell](const auto& dockCell) { return dockCell.get() == cell; });
        EXPECT_EQ(tile->Docked, inDock) << tile->objectName().toStdString();
        if (inDock) {
            // A dock cell that holds a tile must be flagged Taken.
            EXPECT_TRUE(cell->Taken);
        }
        if (cell == tile->HomeCell)
            ++atHome;
    }
    // This is the reverse check: every occupied board cell must name a tile whose Cell is that
    // same cell.
    for (const auto& cell : desk->Cells)
        if (cell->Occupant != nullptr) {
            EXPECT_EQ(cell->Occupant->Cell, cell.get());
        }
    // CorrectCount must equal the number of tiles found at their home cells.
    EXPECT_EQ(CorrectCount, atHome);
}

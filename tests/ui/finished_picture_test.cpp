// The finished picture on the real main window: Space held over the game page shows the
// picture the tiles make at home in place of the board, the dock staying; releasing it brings
// the tiles back; nothing of the game changes, and a drag under way ends first.
#include "desk/dock_zone.h"
#include "desk/t_game_cell.h"
#include "game_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QTest>
#include <map>

namespace {

// Where every tile is: its board cell, or its dock cell as (-1 - column, row).
std::map<QString, std::pair<int, int>> cellsOfTiles(const GameDesk* board) {
    std::map<QString, std::pair<int, int>> cells;
    for (const TMyBitBtn* tile : board->Tiles) {
        const TGameCell* cell = tile->Cell;
        cells[tile->objectName()] = tile->Docked ? std::pair(-1 - cell->Column, cell->Row)
                                                 : std::pair(cell->Column, cell->Row);
    }
    return cells;
}

class FinishedPicture : public GameWindowTest {
protected:
    void SetUp() override {
        OpenWindow();
        NewGame(WritePackage(QStringLiteral("view.mzt")));
        ASSERT_TRUE(window->HasGame());
        // A scattered board that happens to be whole is scattered once more.
        while (Board()->IsComplete())
            Action(QStringLiteral("A_ResetGame"))->trigger();
        ASSERT_TRUE(RunUntil([&] { return window->isActiveWindow(); }));
    }

    // Space as the keyboard sends it to the focused control; held down it repeats as a
    // release and a press marked as repeated.
    void space(QEvent::Type type, bool repeated = false) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        QKeyEvent key(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), repeated);
        QApplication::sendEvent(target, &key);
    }
    QWidget* view() const { return Find(QStringLiteral("FinishedPicture")); }
    bool shown() const { return view() != nullptr && view()->isVisible(); }
    // What the board panel shows at the middle of each board cell, and what the tile whose home
    // the cell is holds there.
    void expectFinishedPictureOnScreen() const {
        const QImage screen = Panel()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (const TMyBitBtn* tile : Board()->Tiles) {
            const TGameCell* home = tile->HomeCell;
            const QPoint middle(home->Width / 2, home->Height / 2);
            EXPECT_EQ(QColor(screen.pixel(QPoint(home->Left, home->Top) + middle)),
                      QColor(tile->Picture.pixel(middle)))
                << tile->objectName().toStdString();
        }
    }
};

} // namespace

TEST_F(FinishedPicture, HoldingSpaceShowsThePictureWholeAndChangesNothing) {
    // One tile parked in the dock, one selected: they stay as they are.
    TMyBitBtn* parked = TileIn(3, 3);
    QTest::mouseClick(parked, Qt::RightButton, Qt::NoModifier, kGrip);
    ASSERT_TRUE(parked->Docked);
    TMyBitBtn* selected = TileIn(1, 1);
    QTest::mouseClick(selected, Qt::LeftButton, Qt::ShiftModifier, kGrip);
    ASSERT_TRUE(selected->Selected);
    const auto before = cellsOfTiles(Board());
    const bool modified = Board()->Modified;
    const int correct = CorrectCount;

    space(QEvent::KeyPress);
    ASSERT_TRUE(shown());
    EXPECT_TRUE(window->FinishedPictureShown());
    EXPECT_EQ(view()->geometry(), Board()->BoardRect);
    expectFinishedPictureOnScreen();
    // The dock stays: the parked tile shows beside the picture.
    EXPECT_TRUE(parked->isVisible());
    EXPECT_FALSE(view()->geometry().intersects(parked->geometry()));
    const QImage screen = Panel()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(QColor(screen.pixel(parked->geometry().center())),
              QColor(parked->Picture.pixel(parked->rect().center())));

    // Held down, the key repeats: the picture stays.
    space(QEvent::KeyRelease, true);
    space(QEvent::KeyPress, true);
    EXPECT_TRUE(shown());

    // Whatever the player does meanwhile does not reach the game.
    const QPoint overBoard = Board()->BoardRect.topLeft() + QPoint(20, 20);
    QTest::mouseClick(Panel(), Qt::LeftButton, Qt::NoModifier, overBoard);
    QTest::mouseClick(Panel(), Qt::RightButton, Qt::NoModifier, overBoard);
    QTest::mousePress(view(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QTest::mouseMove(view(), QPoint(130, 20));
    QTest::mouseRelease(view(), Qt::LeftButton, Qt::NoModifier, QPoint(130, 20));
    QTest::mouseClick(parked, Qt::LeftButton, Qt::NoModifier, kGrip);
    QTest::keyClick(window.get(), Qt::Key_Right);
    QWheelEvent wheel(QPointF(overBoard), QPointF(Panel()->mapToGlobal(overBoard)), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view(), &wheel);
    RunFor(20);
    EXPECT_TRUE(shown());
    EXPECT_EQ(cellsOfTiles(Board()), before);
    EXPECT_EQ(Board()->Modified, modified);
    EXPECT_EQ(CorrectCount, correct);
    EXPECT_TRUE(selected->Selected);
    EXPECT_FALSE(Board()->PreviewTile->isVisible());

    // Released: the tiles are back as they were, and the keys move them again.
    space(QEvent::KeyRelease);
    EXPECT_FALSE(shown());
    EXPECT_EQ(cellsOfTiles(Board()), before);
    ExpectEveryTileInACell();
    EXPECT_TRUE(selected->Selected);
    QTest::keyClick(window.get(), Qt::Key_Right);
    EXPECT_NE(cellsOfTiles(Board()), before);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(FinishedPicture, SpaceDuringADragWaitsUntilTheDragEnds) {
    const struct {
        const char* name;
        bool sticky;
    } cases[] = {{"button held", false}, {"sticky", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Board()->StickMode = c.sticky;
        TMyBitBtn* moved = TileIn(0, 0);
        TMyBitBtn* other = TileIn(1, 0);
        const QPoint by = QPoint(other->x() - moved->x(), 0);
        QTest::mousePress(moved, Qt::LeftButton, Qt::NoModifier, kGrip);
        if (c.sticky)
            QTest::mouseRelease(moved, Qt::LeftButton, Qt::NoModifier, kGrip);
        QTest::mouseMove(moved, kGrip + by);
        ASSERT_EQ(Board()->HeldTile, moved);

        space(QEvent::KeyPress);
        // Idle passes come and go; the tile is still being dragged.
        RunFor(50);
        EXPECT_FALSE(shown());
        EXPECT_EQ(Board()->HeldTile, moved);

        if (c.sticky)
            QTest::mouseClick(moved, Qt::LeftButton, Qt::NoModifier, kGrip);
        else
            QTest::mouseRelease(moved, Qt::LeftButton, Qt::NoModifier, kGrip);
        // The drop took place as without the key, then the picture came.
        EXPECT_EQ(Board()->CellAt(1, 0)->Occupant, moved);
        EXPECT_EQ(Board()->CellAt(0, 0)->Occupant, other);
        ASSERT_TRUE(RunUntil([&] { return shown(); }));
        expectFinishedPictureOnScreen();
        space(QEvent::KeyRelease);
        EXPECT_FALSE(shown());
    }
}

TEST_F(FinishedPicture, ItShowsOnlyOnTheGamePageOfTheActiveWindowWithTheSwitchOn) {
    // Another window taking the focus ends the look: its release would go there.
    space(QEvent::KeyPress);
    ASSERT_TRUE(shown());
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(RunUntil([&] { return !window->isActiveWindow(); }));
    EXPECT_FALSE(shown());
    window->activateWindow();
    ASSERT_TRUE(RunUntil([&] { return window->isActiveWindow(); }));
    RunFor(20);
    EXPECT_FALSE(shown());

    // The editor's page has no board to cover.
    QTest::keyClick(window.get(), Qt::Key_F2);
    space(QEvent::KeyPress);
    EXPECT_FALSE(shown());
    space(QEvent::KeyRelease);
    QTest::keyClick(window.get(), Qt::Key_F1);

    // Switched off on the settings page, Space is only a key again.
    auto* box = Find<QCheckBox>(QStringLiteral("CB_ShowFinishedPicture"));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isChecked());
    box->click();
    EXPECT_FALSE(data->ShowFinishedPicture);
    const auto before = cellsOfTiles(Board());
    space(QEvent::KeyPress);
    RunFor(20);
    EXPECT_FALSE(shown());
    space(QEvent::KeyRelease);
    EXPECT_EQ(cellsOfTiles(Board()), before);
}

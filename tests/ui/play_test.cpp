// Playing on the real main window: a whole game to its celebration, and pictures of the window.
#include "desk/t_game_cell.h"
#include "game_window.h"
#include "net/t_image.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

namespace {

// Notes every tile that hides or shows, in order.
class VisibilityLog : public QObject {
public:
    explicit VisibilityLog(const GameDesk* board) {
        for (TMyBitBtn* tile : board->Tiles)
            tile->installEventFilter(this);
    }

    std::vector<QString> hidden;
    std::vector<QString> shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide)
            hidden.push_back(watched->objectName());
        else if (event->type() == QEvent::Show)
            shown.push_back(watched->objectName());
        return false;
    }
};

class Play : public GameWindowTest {
protected:
    // Puts every tile into its home cell by dragging it there with the mouse.
    void Solve() {
        for (TMyBitBtn* tile : Board()->Tiles)
            if (tile->Cell != tile->HomeCell)
                DragTo(tile, tile->HomeCell->Column, tile->HomeCell->Row);
    }
    QTimer* Celebration() const {
        return window->findChild<QTimer*>(QStringLiteral("T_Celebration"));
    }
};

} // namespace

TEST_F(Play, AWholeGameIsPlayedToItsCelebrationOnce) {
    OpenWindow();
    NewGame(WritePackage(QStringLiteral("three.mzt"), {3, 3, 90, 60}));
    ASSERT_TRUE(window->HasGame());
    // A scattered board that happens to be whole is scattered once more.
    while (Board()->IsComplete())
        Action(QStringLiteral("A_ResetGame"))->trigger();
    VisibilityLog log(Board());
    QSignalSpy ticks(Celebration(), &QTimer::timeout);
    const TImage* star = Find<TImage>(QStringLiteral("Celeb_Img"));

    Solve();
    ASSERT_EQ(CorrectCount, 9);
    ASSERT_TRUE(RunUntil([&] { return Celebration()->isActive(); }));
    EXPECT_FALSE(Panel()->isEnabled());
    ASSERT_TRUE(RunUntil([&] { return star->isVisible(); }));
    EXPECT_EQ(star->pos(), QPoint((Panel()->width() - 50) / 2, (Panel()->height() - 50) / 2));
    ASSERT_TRUE(RunUntil([&] { return !Celebration()->isActive(); }));

    // 2n + 2 ticks: the tiles went from the last to the first and came back in order.
    EXPECT_EQ(ticks.count(), 20);
    std::vector<QString> order;
    for (const TMyBitBtn* tile : Board()->Tiles)
        order.push_back(tile->objectName());
    EXPECT_EQ(log.shown, order);
    std::reverse(order.begin(), order.end());
    EXPECT_EQ(log.hidden, order);
    ExpectEveryTileInACell();
    EXPECT_TRUE(Panel()->isEnabled());
    EXPECT_FALSE(star->isVisible());
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" *")));
    EXPECT_EQ(CorrectCount, 0);

    // Once only: idle passes and two tiles exchanged and back start nothing more.
    Drag(TileIn(0, 0), QPoint(95, 0));
    Drag(TileIn(0, 0), QPoint(95, 0));
    RunFor(100);
    EXPECT_EQ(ticks.count(), 20);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(Play, ALoadedCompleteGameIsCelebratedOnlyAfterAChange) {
    OpenWindow();
    NewGame(WritePackage(QStringLiteral("done.mzt"), {2, 2, 90, 60}));
    while (Board()->IsComplete())
        Action(QStringLiteral("A_ResetGame"))->trigger();
    Solve();
    ASSERT_TRUE(RunUntil([&] { return Celebration()->isActive(); }));
    ASSERT_TRUE(RunUntil([&] { return !Celebration()->isActive(); }));
    const QString saved = data->Path_to_saved + QStringLiteral("done.smg");
    dialogs.fileNames << saved;
    Trigger(QStringLiteral("A_SaveGameAs"));

    dialogs.fileNames << saved;
    Action(QStringLiteral("A_LoadGame"))->trigger();
    ASSERT_TRUE(window->HasGame());
    ASSERT_TRUE(Board()->IsComplete());
    RunFor(100);
    EXPECT_FALSE(Celebration()->isActive());
    EXPECT_FALSE(window->windowTitle().endsWith(QStringLiteral(" *")));

    // A tile taken out and put back: changed and whole again.
    Drag(TileIn(0, 0), QPoint(95, 0));
    Drag(TileIn(0, 0), QPoint(95, 0));
    ASSERT_TRUE(RunUntil([&] { return Celebration()->isActive(); }));
}

TEST_F(Play, AStuckTileFollowsThePointerAlsoOverTheToolbar) {
    data->MsStickInput = true;
    OpenWindow();
    NewGame(WritePackage(QStringLiteral("sticky.mzt")));
    ASSERT_TRUE(Board()->StickMode);
    TMyBitBtn* tile = TileIn(1, 3);
    const QPoint start = tile->pos();
    QTest::mouseClick(tile, Qt::LeftButton, Qt::NoModifier, kGrip);
    ASSERT_EQ(Board()->HeldTile, tile);
    auto* bar = Find<QToolBar>(QStringLiteral("sToolBar1"));
    const QPoint overBar = bar->mapFromGlobal(tile->mapToGlobal(kGrip)) + QPoint(0, 30);
    QTest::mouseMove(bar, overBar);
    EXPECT_EQ(tile->pos(), start + QPoint(0, 30));
}

TEST_F(Play, TheWindowShotToolDrawsTheBoard) {
    QTemporaryDir dir;
    const QString shot = dir.filePath(QStringLiteral("window.png"));
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedChannels);
    tool.start(QStringLiteral(ZELLORA_WINDOW_SHOT),
               {shot, QStringLiteral(ZELLORA_MOSAICS "/citrus-fruits-4x4.mzt")});
    ASSERT_TRUE(tool.waitForFinished(60'000));
    ASSERT_EQ(tool.exitCode(), 0);
    const QImage picture(shot);
    // The window's own size, grown for the board of 400 x 400 and its dock where the screen has
    // room.
    ASSERT_GE(picture.width(), 782);
    ASSERT_GE(picture.height(), 563);
    // The photograph's tiles fill the middle: many colours there, not a blank panel.
    QSet<QRgb> colours;
    const QPoint middle(picture.width() / 2, (picture.height() - 60) / 2);
    for (int y = middle.y() - 150; y < middle.y() + 150; y += 3)
        for (int x = middle.x() - 190; x < middle.x() + 190; x += 3)
            colours.insert(picture.pixel(x, y));
    EXPECT_GT(colours.size(), 1000);
}

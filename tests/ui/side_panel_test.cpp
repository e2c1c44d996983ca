// The two drawers of the real main window: their rest places and open sizes, sliding,
// turning back, closing on a resize, the first-open messages and the figures tab's flashing.
#include "desk/selection.h"
#include "game_window.h"
#include "platform/window_message.h"
#include "ui/side_panel.h"

#include <QCursor>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

// Counts the window messages of one number that reach the window.
class MessageCounter : public QObject {
public:
    // Installs itself as an event filter on the window, so it sees each message event before the
    // window handles it.
    MessageCounter(QObject* window, int message) : message_(message) {
        window->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == WindowMessageEvent::eventType() &&
            static_cast<WindowMessageEvent*>(event)->message() == message_)
            ++count;
        // Returning false lets every event go on to the window, so counting never changes the
        // window's behaviour.
        return false;
    }

private:
    int message_;
};

// Notes the tab's hiding (false) and showing (true), in order.
class ShowHideLog : public QObject {
public:
    // Filters the widget's own events, so only this tab's Hide and Show events are recorded.
    explicit ShowHideLog(QWidget* widget) { widget->installEventFilter(this); }
    std::vector<bool> changes;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide || event->type() == QEvent::Show)
            changes.push_back(event->type() == QEvent::Show);
        return false;
    }
};

// Finds the two drawers and the page area by object name in the real main window, so each test
// checks the built layout and not copies of it.
class Drawers : public GameWindowTest {
protected:
    TAnySidePanel* Settings() const {
        return Find<TAnySidePanel>(QStringLiteral("SettingsSidePanel"));
    }
    TFlashingAnySidePanel* Figures() const {
        return Find<TFlashingAnySidePanel>(QStringLiteral("FiguresSidePanel"));
    }
    QRect Anchor() const { return Find<QWidget>(QStringLiteral("PageControl1"))->geometry(); }
    // Polls until the slide timer stops; a drawer at rest has no active slide timer.
    static void WaitForRest(TAnySidePanel* drawer) {
        ASSERT_TRUE(RunUntil([&] { return !drawer->SlideTimer->isActive(); }));
    }
    // A game with one figure, so that the figures tab shows.
    void StartWithFigure() {
        // The package gives a 3 by 3 board, and creating a figure from the first tile lets the
        // figures tab appear. The helper then waits until the flash timer is idle, so later
        // visibility checks are settled.
        OpenWindow();
        NewGame(WritePackage(QStringLiteral("drawers.mzt"), {3, 3, 60, 40}));
        ASSERT_TRUE(window->HasGame());
        Board()->TileSelection->Assign({Board()->Tiles[0]});
        Trigger(QStringLiteral("A_CreateFigure"));
        ASSERT_TRUE(RunUntil([&] { return !Figures()->FlashTimer->isActive(); }));
        ASSERT_TRUE(Figures()->Tab->isVisible());
    }
};

} // namespace

TEST_F(Drawers, RestAtTheEdgesOfThePageAreaClosedWithTheirTabsCentred) {
    OpenWindow();
    const QRect a = Anchor();
    // The drawer is 420 wide and stands 20 left of the page area's right edge. For example, with a
    // left of 0 and a width of 1000 it starts at 560. Its 98-wide tab then sits at 560 + 161 =
    // 721, since (420 - 98) / 2 = 161.
    const int settingsLeft = a.left() + a.width() - 420 - 20;
    EXPECT_EQ(Settings()->Tab->geometry(),
              QRect(settingsLeft + 161, a.top() + a.height() - 17, 98, 17));
    // Closed, the drawer is a 3-pixel strip whose top is the page area's last row, and its tab
    // stands just above it.
    EXPECT_EQ(Settings()->geometry(), QRect(settingsLeft, a.top() + a.height() - 1, 420, 3));
    EXPECT_TRUE(Settings()->Tab->isVisible());
    EXPECT_EQ(Settings()->Tab->text(), QStringLiteral("Настройки"));
    EXPECT_EQ(Settings()->Tab->toolTip(), QStringLiteral("Панель настроек"));

    // Worked case: with a left of 0 and a width of 1000 this gives (1000 - 420) / 2 = 290.
    const int figuresLeft = (a.left() + a.width() - 420) / 2;
    EXPECT_EQ(Figures()->Tab->geometry(), QRect(figuresLeft + 161, a.top() - 3, 98, 17));
    EXPECT_EQ(Figures()->geometry(), QRect(figuresLeft, a.top() - 3, 420, 3));
    // The figures tab stays hidden while no figure exists, since no game is open here.
    EXPECT_FALSE(Figures()->Tab->isVisible());
    EXPECT_EQ(Figures()->Tab->text(), QStringLiteral("Фигуры"));
    EXPECT_EQ(Figures()->Tab->toolTip(), QStringLiteral("Коллекция фигур"));
    // The drawers hold the settings page and the strip.
    EXPECT_EQ(Find<QWidget>(QStringLiteral("P_Bottom"))->parentWidget(), Settings());
    EXPECT_EQ(Find<QWidget>(QStringLiteral("P_Top"))->parentWidget(), Figures());
}

TEST_F(Drawers, TheSettingsDrawerRisesToItsFullHeightAndGivesTheFocusBackOnClosing) {
    OpenWindow();
    // The counter is attached before the first click, so the message sent on opening is counted.
    MessageCounter opened(window.get(), WM_SETTINGS_PANEL_OPENED);
    const QRect rest = Settings()->geometry();
    const QRect tabRest = Settings()->Tab->geometry();
    // The pointer is recorded to show that this drawer, unlike the figures drawer, never moves it.
    const QPoint pointer = QCursor::pos();

    QTest::mouseClick(Settings()->Tab, Qt::LeftButton);
    EXPECT_TRUE(Settings()->Opened);
    WaitForRest(Settings());
    // The drawer grows upward by 240 with its bottom edge fixed, so 3 + 240 = 243.
    EXPECT_EQ(Settings()->geometry(), rest.adjusted(0, -240, 0, 0));
    EXPECT_EQ(Settings()->height(), 243);
    EXPECT_EQ(Settings()->Tab->y(), tabRest.y() - 240);
    EXPECT_TRUE(Find<QWidget>(QStringLiteral("P_Bottom"))->isVisible());
    EXPECT_EQ(opened.count, 1);
    EXPECT_EQ(QCursor::pos(), pointer);

    QTest::mouseClick(Settings()->Tab, Qt::LeftButton);
    WaitForRest(Settings());
    EXPECT_EQ(Settings()->geometry(), rest);
    EXPECT_EQ(Settings()->Tab->geometry(), tabRest);
    // The page control passes its focus on to its tab bar.
    const auto* pages = Find<QTabWidget>(QStringLiteral("PageControl1"));
    ASSERT_NE(window->focusWidget(), nullptr);
    EXPECT_TRUE(window->focusWidget() == pages || pages->isAncestorOf(window->focusWidget()))
        << window->focusWidget()->metaObject()->className();

    // Reopening sends no second message: it comes only on the first open.
    QTest::mouseClick(Settings()->Tab, Qt::LeftButton);
    WaitForRest(Settings());
    EXPECT_EQ(opened.count, 1);
}

TEST_F(Drawers, TheFiguresDrawerOpensDownwardsAndThePointerFollowsItsTab) {
    StartWithFigure();
    MessageCounter opened(window.get(), WM_FIGURES_PANEL_OPENED);
    const QRect rest = Figures()->geometry();
    QTest::mouseClick(Figures()->Tab, Qt::LeftButton);
    WaitForRest(Figures());
    // The figures drawer keeps its top and grows 40 downward, and its tab is carried down with it.
    EXPECT_EQ(Figures()->geometry(), rest.adjusted(0, 0, 0, 40));
    EXPECT_EQ(Figures()->Tab->y(), rest.y() + 40);
    EXPECT_EQ(opened.count, 1);
    // The tab's centre is mapped to screen coordinates, because the pointer is moved to follow the
    // tab.
    EXPECT_EQ(QCursor::pos(), window->mapToGlobal(Figures()->Tab->geometry().center()));
    EXPECT_TRUE(Find<QWidget>(QStringLiteral("S_Picto1"))->isVisible());

    QTest::mouseClick(Figures()->Tab, Qt::LeftButton);
    WaitForRest(Figures());
    QTest::mouseClick(Figures()->Tab, Qt::LeftButton);
    WaitForRest(Figures());
    EXPECT_EQ(opened.count, 1);
}

TEST_F(Drawers, APressDuringASlideTurnsItBack) {
    OpenWindow();
    QTest::mouseClick(Settings()->Tab, Qt::LeftButton);
    // Waiting until at most 8 steps remain catches the drawer partway through its rise.
    ASSERT_TRUE(RunUntil([&] { return Settings()->StepsLeft() <= 8; }));
    QTest::mouseClick(Settings()->Tab, Qt::LeftButton);
    EXPECT_FALSE(Settings()->Opened);
    // Reversing clears Opened and restarts the count at 12 steps for the way back.
    EXPECT_EQ(Settings()->StepsLeft(), 12);
    const int height = Settings()->height();
    // A falling height shows the slide has turned back instead of finishing the rise.
    ASSERT_TRUE(RunUntil([&] { return Settings()->height() < height; }));
    EXPECT_TRUE(Settings()->SlideTimer->isActive() || Settings()->height() < height);
}

TEST_F(Drawers, AResizeClosesAnOpenDrawerAtOnce) {
    OpenWindow();
    QTest::mouseClick(Settings()->Tab, Qt::LeftButton);
    WaitForRest(Settings());
    ASSERT_EQ(Settings()->height(), 243);
    // Growing the window by 40 by 30 moves the page area, so an open drawer can no longer fit its
    // place.
    window->resize(window->size() + QSize(40, 30));
    ASSERT_TRUE(RunUntil([&] { return Settings()->height() == 3; }));
    EXPECT_FALSE(Settings()->Opened);
    EXPECT_FALSE(Settings()->SlideTimer->isActive());
    const QRect a = Anchor();
    // After the resize the closed drawer sits at the new bottom edge of the page area.
    EXPECT_EQ(Settings()->y(), a.top() + a.height() - 1);
}

TEST_F(Drawers, TheFiguresTabFlashesFourTimesAndASecondFlashStopsIt) {
    StartWithFigure();
    ShowHideLog log(Figures()->Tab);
    Figures()->Flash();
    // The longer 10-second limit leaves room for all four hide and show steps. The log then reads
    // hide, show, hide, show, and the tab ends visible.
    ASSERT_TRUE(RunUntil([&] { return !Figures()->FlashTimer->isActive(); }, 10'000));
    EXPECT_EQ(log.changes, (std::vector<bool>{false, true, false, true}));
    EXPECT_TRUE(Figures()->Tab->isVisible());

    // A second request while it flashes stops it where it is: hidden by the first tick.
    Figures()->Flash();
    // The first tick of the new flash hides the tab, and the test waits for it.
    ASSERT_TRUE(RunUntil([&] { return Figures()->Tab->isHidden(); }));
    // A Flash call while the timer runs stops it at once and leaves the tab as it is, here hidden.
    Figures()->Flash();
    EXPECT_FALSE(Figures()->FlashTimer->isActive());
    EXPECT_TRUE(Figures()->Tab->isHidden());
}

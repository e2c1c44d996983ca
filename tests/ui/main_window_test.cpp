// The frame of the real main window: its components, idle processing, keys, resizing, the
// message dispatch and closing.
#include "desk/dock_zone.h"
#include "desk/selection.h"
#include "game_window.h"
#include "net/t_image.h"
#include "platform/window_message.h"
#include "ui/application_events.h"

#include <QComboBox>
#include <QMenu>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

using MainWindow = GameWindowTest;

// Where every tile is, by name.
std::map<QString, QPoint> arrangement(const GameDesk* board) {
    // Keyed by object name, so two tiles of the same name would keep only the last position.
    std::map<QString, QPoint> places;
    for (const TMyBitBtn* tile : board->Tiles)
        places[tile->objectName()] = tile->pos();
    return places;
}

} // namespace

// The settings made before OpenWindow are the ones the checkable actions are expected to show
// below.
TEST_F(MainWindow, HasEveryComponentUnderItsNameAndStartsOnTheGamePage) {
    data->ButsFrame = true;
    data->CompressLevel = false;
    data->GameNet->Shape = 0;
    OpenWindow();

    // Each entry gives a name, a class the widget must inherit, and whether it is visible on the
    // game page before any game is opened.
    const struct {
        const char* name;
        const char* className;
        bool visible;
    } components[] = {
        {"PageControl1", "QTabWidget", true},
        {"TabSheet1", "QWidget", true},
        {"Panel1", "QWidget", true},
        {"Splash_Img1", "TImage", true},
        {"Celeb_Img", "TImage", false},
        {"sToolBar1", "QToolBar", true},
        {"ToolButton1", "QToolButton", true},
        {"ToolButton3", "QToolButton", true},
        {"ToolButton4", "QToolButton", true},
        {"TB_MovePane", "QToolButton", true},
        {"TBar_MovePane", "QToolBar", false},
        {"TB_PaneLeft", "QToolButton", false},
        {"TB_PaneRight", "QToolButton", false},
        {"TB_PaneUp", "QToolButton", false},
        {"TB_PaneDown", "QToolButton", false},
        {"TabSheet2", "QWidget", false},
        {"Panel2", "QWidget", false},
        {"Splash_Img2", "TImage", false},
        {"sToolBar2", "QToolBar", false},
        {"P_Bottom", "QFrame", false},
        {"P_Top", "QFrame", false},
        {"P_Hint", "QFrame", false},
        {"G_Progress", "QProgressBar", false},
    };
    for (const auto& c : components) {
        const QWidget* widget = Find(QString::fromLatin1(c.name));
        ASSERT_NE(widget, nullptr) << c.name;
        EXPECT_TRUE(widget->inherits(c.className)) << c.name;
        EXPECT_EQ(widget->isVisible(), c.visible) << c.name;
    }
    // The four pane buttons carry their direction as the Tag property, in the order left, right,
    // up, down.
    for (int tag = 0; tag < 4; ++tag) {
        const char* names[] = {"TB_PaneLeft", "TB_PaneRight", "TB_PaneUp", "TB_PaneDown"};
        EXPECT_EQ(Find(QString::fromLatin1(names[tag]))->property("Tag").toInt(), tag);
    }

    auto* pages = Find<QTabWidget>(QStringLiteral("PageControl1"));
    EXPECT_EQ(pages->tabPosition(), QTabWidget::South);
    EXPECT_EQ(pages->tabText(0), QStringLiteral("Мозаика"));
    EXPECT_EQ(pages->tabText(1), QStringLiteral("Редактор"));
    // Only the editor tab's width is checked, through the tab bar inside the page control.
    EXPECT_EQ(pages->findChild<QTabBar*>()->tabRect(1).width(), 130);
    EXPECT_EQ(pages->currentWidget(), Find(QStringLiteral("TabSheet1")));
    EXPECT_EQ(data->ActivePage, 0);

    const struct {
        const char* name;
        int interval;
    } timers[] = {{"Timer1", 1000}, {"T_ShowHint", 1500}, {"T_Celebration", 30}};
    // All three timers exist with their intervals but are idle while no game is open.
    for (const auto& t : timers) {
        const auto* timer = window->findChild<QTimer*>(QString::fromLatin1(t.name));
        ASSERT_NE(timer, nullptr) << t.name;
        EXPECT_EQ(timer->interval(), t.interval) << t.name;
        EXPECT_FALSE(timer->isActive()) << t.name;
    }
    EXPECT_EQ(Find<TImage>(QStringLiteral("Celeb_Img"))->size(), QSize(50, 50));

    // Settings reach the checkable actions when the window is activated.
    const struct {
        const char* name;
        bool checked;
    } settings[] = {{"A_StickButtons", false},     {"A_ButsFrame", true},
                    {"A_ShowSplashOnStart", true}, {"A_LoadLastGameOnStart", false},
                    {"A_ShowHints", true},         {"A_MozCompressLevel", false},
                    {"A_CellsShape", false},       {"A_ShowMovePane", false}};
    // Each of these actions must be checkable, and its checked state must follow the settings made
    // at the top of the test.
    for (const auto& s : settings) {
        QAction* action = Action(QString::fromLatin1(s.name));
        ASSERT_NE(action, nullptr) << s.name;
        EXPECT_TRUE(action->isCheckable()) << s.name;
        EXPECT_EQ(action->isChecked(), s.checked) << s.name;
    }
    for (const char* name : {"A_NewGame", "A_LoadGame", "A_SaveGame", "A_SaveGameAs", "A_Save",
                             "A_ResetGame", "A_ContinueLastGame", "MI_NewGame", "MI_ResetGame"})
        EXPECT_NE(Action(QString::fromLatin1(name)), nullptr) << name;
    // The recent games menu always holds ten actions, the last named N101, and is disabled while
    // nothing has been played.
    auto* recent = Find<QMenu>(QStringLiteral("MI_ContinueLastGame"));
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(recent->actions().size(), 10);
    EXPECT_EQ(recent->actions().back()->objectName(), QStringLiteral("N101"));
    for (const char* name : {"PopupMenu1", "PopupMenu2", "PopupMenu3"})
        EXPECT_NE(Find<QMenu>(QString::fromLatin1(name)), nullptr) << name;
    // With no game open, saving and resetting are disabled.
    EXPECT_FALSE(Action(QStringLiteral("A_SaveGame"))->isEnabled());
    EXPECT_FALSE(Action(QStringLiteral("MI_ResetGame"))->isEnabled());
    EXPECT_FALSE(recent->menuAction()->isEnabled());

    // The start picture in the middle of the board panel, the toolbar centred at its bottom.
    const QWidget* splash = Find(QStringLiteral("Splash_Img1"));
    // Integer division centres the splash; an odd remainder puts the extra pixel right or below.
    EXPECT_EQ(splash->pos(), QPoint((Panel()->width() - splash->width()) / 2,
                                    (Panel()->height() - splash->height()) / 2));
    const QWidget* bar = Find(QStringLiteral("sToolBar1"));
    EXPECT_EQ(bar->x(), (Panel()->width() - bar->width()) / 2);
    // QRect::bottom is top + height - 1, so bottom() + 1 is the row below the toolbar; the toolbar
    // ends one pixel above the panel's lower edge.
    EXPECT_EQ(bar->geometry().bottom() + 1, Panel()->height() - 1);
    EXPECT_EQ(window->size(), QSize(782, 563));
    EXPECT_EQ(window->minimumSize(), QSize(782, 563));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Зеллорчики"));
}

TEST_F(MainWindow, IdleProcessingStopsWhenNothingHappens) {
    OpenWindow();
    NewGame(WritePackage(QStringLiteral("quiet.mzt")));
    ASSERT_TRUE(window->HasGame());
    // A drag counts as a change; the caption marker " *" shows the board was modified.
    Drag(TileIn(0, 0), QPoint(95, 0)); // a change: the caption gets its marker
    ASSERT_TRUE(RunUntil([&] { return window->windowTitle().endsWith(QStringLiteral(" *")); }));
    // Lets passes caused by the drag die out before counting starts.
    RunFor(100);

    // With nothing happening, no idle pass runs (each pass that changed something would cause
    // another one, endlessly).
    QSignalSpy passes(window->findChild<ApplicationEvents*>(), &ApplicationEvents::Idle);
    RunFor(300);
    // One pass is tolerated because one may already be queued when the spy is connected.
    EXPECT_LE(passes.count(), 1);
    // Something happening leads to a pass.
    QTest::mouseMove(Panel(), QPoint(5, 5));
    EXPECT_TRUE(RunUntil([&] { return passes.count() >= 1; }));
}

TEST_F(MainWindow, ArrowKeysMoveThePaneEvenFromAComboBoxOthersDoNot) {
    OpenWindow();
    NewGame(WritePackage(QStringLiteral("keys.mzt"), {3, 3, 90, 60}));
    ASSERT_TRUE(window->HasGame());
    // A combo box of the window holds the focus, as the settings drawer's would.
    auto* combo = new QComboBox(Find(QStringLiteral("TabSheet1")));
    combo->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    combo->setCurrentIndex(1);
    combo->show();
    combo->setFocus();
    // Focus arrives through the event loop, so it is waited for.
    ASSERT_TRUE(RunUntil([&] { return combo->hasFocus(); }));

    const TMyBitBtn* leftTop = TileIn(0, 0);
    QTest::keyClick(combo, Qt::Key_Left);
    // A 3-column board: moving left from column 0 wraps to column 2; the combo box's own index
    // stays unchanged.
    EXPECT_EQ(leftTop->Cell, Board()->CellAt(2, 0)); // wrapped round to the right edge
    EXPECT_EQ(combo->currentIndex(), 1);
    QTest::keyClick(combo, Qt::Key_Right);
    EXPECT_EQ(leftTop->Cell, Board()->CellAt(0, 0));
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(leftTop->Cell, Board()->CellAt(0, 1));
    QTest::keyClick(combo, Qt::Key_Up);
    EXPECT_EQ(leftTop->Cell, Board()->CellAt(0, 0));
    // Moving the pane counts as a change to the game.
    EXPECT_TRUE(Board()->Modified);

    // With Shift the key is the combo box's; nothing moves.
    const auto before = arrangement(Board());
    // Shift plus an arrow belongs to the combo box: the arrangement of tiles stays as it was.
    QTest::keyClick(combo, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(arrangement(Board()), before);
    // Nothing moves while a tile is held.
    QTest::mousePress(TileIn(1, 1), Qt::LeftButton, Qt::NoModifier, kGrip);
    QTest::keyClick(combo, Qt::Key_Left);
    QTest::mouseRelease(TileIn(1, 1), Qt::LeftButton, Qt::NoModifier, kGrip);
    EXPECT_EQ(arrangement(Board()), before);

    // F2 and F1 switch pages; arrows on the editor page leave the board alone.
    QTest::keyClick(combo, Qt::Key_F2);
    EXPECT_EQ(data->ActivePage, 1);
    EXPECT_EQ(Find<QTabWidget>(QStringLiteral("PageControl1"))->currentIndex(), 1);
    // On the editor page arrows don't move the board.
    QTest::keyClick(window.get(), Qt::Key_Left);
    EXPECT_EQ(arrangement(Board()), before);
    // Shift+F2 is sent but not checked; F1 then brings the game page back.
    QTest::keyClick(window.get(), Qt::Key_F2, Qt::ShiftModifier);
    QTest::keyClick(window.get(), Qt::Key_F1);
    EXPECT_EQ(data->ActivePage, 0);
    // F11 switches diagnostic mode on.
    QTest::keyClick(window.get(), Qt::Key_F11);
    EXPECT_TRUE(data->DiagnosticMode);
    // A click on a tab switches too.
    auto* tabs = Find<QTabWidget>(QStringLiteral("PageControl1"))->findChild<QTabBar*>();
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
    EXPECT_EQ(data->ActivePage, 1);
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(0).center());
    EXPECT_EQ(data->ActivePage, 0);
}

TEST_F(MainWindow, TheMovePaneButtonsShiftTheBoardAndTakeTheToolbarsPlace) {
    OpenWindow();
    NewGame(WritePackage(QStringLiteral("pane.mzt"), {3, 3, 90, 60}));
    const TMyBitBtn* leftTop = TileIn(0, 0);
    // Opening the pane replaces the main toolbar with the pane toolbar.
    QTest::mouseClick(Find<QToolButton>(QStringLiteral("TB_MovePane")), Qt::LeftButton);
    EXPECT_TRUE(Find(QStringLiteral("TBar_MovePane"))->isVisible());
    EXPECT_FALSE(Find(QStringLiteral("sToolBar1"))->isVisible());
    const struct {
        const char* button;
        int column;
        int row;
    } presses[] = {
        {"TB_PaneRight", 1, 0}, {"TB_PaneDown", 1, 1}, {"TB_PaneLeft", 0, 1}, {"TB_PaneUp", 0, 0}};
    for (const auto& press : presses) {
        QTest::mouseClick(Find<QToolButton>(QString::fromLatin1(press.button)), Qt::LeftButton);
        EXPECT_EQ(leftTop->Cell, Board()->CellAt(press.column, press.row)) << press.button;
    }
    QTest::mouseClick(Find<QToolButton>(QStringLiteral("TB_HideMovePane")), Qt::LeftButton);
    EXPECT_FALSE(Find(QStringLiteral("TBar_MovePane"))->isVisible());
    EXPECT_TRUE(Find(QStringLiteral("sToolBar1"))->isVisible());
}

TEST_F(MainWindow, ARealResizeReLaysTheBoardAtTheNextIdlePassTheSameSizeDoesNot) {
    OpenWindow();
    NewGame(WritePackage(QStringLiteral("resize.mzt"), {4, 4, 90, 60}));
    // Two tiles parked in the dock by a right click, one selected by Shift+click.
    for (int row : {0, 1})
        QTest::mouseClick(TileIn(0, row), Qt::RightButton, Qt::NoModifier, kGrip);
    ASSERT_EQ(Board()->Dock->Cells.size() > 0, true);
    const TMyBitBtn* selected = TileIn(2, 2);
    QTest::mouseClick(TileIn(2, 2), Qt::LeftButton, Qt::ShiftModifier, kGrip);
    ASSERT_EQ(Board()->TileSelection->Count(), 1);
    RunFor(50);

    // The same size again (as a restore may give): nothing is laid out anew.
    QResizeEvent sameSize(window->size(), window->size());
    QCoreApplication::sendEvent(window.get(), &sameSize);
    RunFor(50);
    EXPECT_EQ(Board()->TileSelection->Count(), 1);
    EXPECT_TRUE(selected->Selected);

    const QRect before = Board()->BoardRect;
    // Growing by 200 x 100 moves a centred board by half of that, 100 x 50, as checked below; the
    // new layout happens later, hence the wait.
    window->resize(window->width() + 200, window->height() + 100);
    ASSERT_TRUE(RunUntil([&] { return Board()->BoardRect != before; }));
    EXPECT_EQ(Board()->BoardRect.topLeft(), before.topLeft() + QPoint(100, 50));
    // The tiles are laid out again, yet the two docked tiles stay docked.
    EXPECT_EQ(Board()->TileSelection->Count(), 0); // laying out clears the selection
    ExpectEveryTileInACell();
    int docked = 0;
    for (const TMyBitBtn* tile : Board()->Tiles)
        docked += tile->Docked ? 1 : 0;
    EXPECT_EQ(docked, 2);
}

TEST_F(MainWindow, TheBoardOfTheWorkedExampleSitsWhereItsNumbersSay) {
    // The numbers are for a board panel of 774 x 537, whatever size the opening gave it.
    OpenWindow();
    NewGame(WritePackage(QStringLiteral("wide.mzt"), {4, 3, 100, 100}));
    // The panel size is forced so the numbers hold whatever the window gave the panel.
    SetPanelSize(QSize(774, 537));
    // 4 x 3 tiles of 100 x 100 make 400 x 300; (774 - 400) / 2 = 187 and (537 - 300) / 2 = 118
    // with integer division.
    EXPECT_TRUE(RunUntil([&] { return Board()->BoardRect == QRect(187, 118, 400, 300); }))
        << Board()->BoardRect.x() << "," << Board()->BoardRect.y();

    NewGame(WritePackage(QStringLiteral("cells.mzt"), {4, 4, 90, 60}));
    // The second game keeps the panel size set for the first.
    ASSERT_EQ(Panel()->size(), QSize(774, 537));
    const GameDesk* board = Board();
    // 4 x 4 tiles of 90 x 60 make 360 x 240; (774 - 360) / 2 = 207 and (537 - 240) / 2 = 148.
    EXPECT_EQ(board->BoardRect.topLeft(), QPoint(207, 148));
    // A quarter and a third of a 90 x 60 cell, by integer division: 90 / 4 = 22, 60 / 4 = 15, 90 /
    // 3 = 30, 60 / 3 = 20.
    EXPECT_EQ(board->QuarterCell, QPoint(22, 15));
    EXPECT_EQ(board->ThirdCell, QPoint(30, 20));
    EXPECT_EQ(board->Dock->Columns, 8);
    EXPECT_EQ(board->Dock->Rows, 8);
    EXPECT_EQ(QPoint(board->Dock->ZoneLeft, board->Dock->ZoneTop), QPoint(27, 28));
    // Counts the dock cells not taken in the 8 x 8 grid; 28 of 64 are free.
    int available = 0;
    for (int column = 0; column < 8; ++column)
        for (int row = 0; row < 8; ++row)
            available += board->Dock->CellAt(column, row)->Taken ? 0 : 1;
    EXPECT_EQ(available, 28);
}

TEST_F(MainWindow, ProgressShowsWhileTheBoardIsBuiltAndTheWindowKeepsServing) {
    OpenWindow();
    const QString package = WritePackage(QStringLiteral("progress.mzt"), {6, 5, 60, 40});
    auto* progress = Find<QProgressBar>(QStringLiteral("G_Progress"));
    std::vector<int> values;
    bool centred = true;
    int served = 0;
    // Every value is recorded; only positive ones, steps of a shown bar, must find it visible and
    // centred in the window.
    QObject::connect(progress, &QProgressBar::valueChanged, [&](int value) {
        values.push_back(value);
        if (value > 0) // a step of a shown bar
            centred = centred && progress->isVisible() &&
                      progress->pos() == QPoint((window->width() - progress->width()) / 2,
                                                (window->height() - progress->height()) / 2);
    });
    // A timer of the window's own keeps firing while the board is built.
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++served; });
    // A zero-interval timer fires on each pass of the event loop, so served > 0 shows events were
    // handled while the board was built.
    ticker.start(0);
    NewGame(package);
    ticker.stop();
    ASSERT_TRUE(window->HasGame());
    // 6 x 5 tiles make a maximum of 30; the values only rise and end there, and the bar is hidden
    // once the build is done.
    EXPECT_EQ(progress->maximum(), 30);
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.back(), 30);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_TRUE(centred);
    EXPECT_GT(served, 0);
    EXPECT_FALSE(progress->isVisible());
}

TEST_F(MainWindow, PressingTheEmptyPanelClearsTheSelection) {
    OpenWindow();
    NewGame(WritePackage(QStringLiteral("select.mzt")));
    for (int column : {0, 1})
        QTest::mouseClick(TileIn(column, 0), Qt::LeftButton, Qt::ShiftModifier, kGrip);
    ASSERT_EQ(Board()->TileSelection->Count(), 2);
    // The point 3,3 of the panel has no tile on it; the selection may be cleared later, so the
    // test waits for it.
    QTest::mouseClick(Panel(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    ASSERT_TRUE(RunUntil([&] { return Board()->TileSelection->Count() == 0; }));
    EXPECT_FALSE(TileIn(0, 0)->Selected);
}

TEST_F(MainWindow, ClosingWithAChangedGameAsksAndCancelKeepsTheWindow) {
    OpenWindow();
    NewGame(WritePackage(QStringLiteral("close.mzt")));
    Drag(TileIn(0, 0), QPoint(0, 65));
    ASSERT_TRUE(Board()->Modified);
    // Unchecking the action shows data->CompressLevel being read from it when closing, checked
    // below.
    Action(QStringLiteral("A_MozCompressLevel"))->setChecked(false);

    // Answers are taken by the dialogs stub in order; Cancel makes close() return false and leaves
    // the window shown.
    dialogs.answers = {Dialogs::Cancel};
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(dialogs.messages.size(), 1);
    // The question text is compared exactly, trailing spaces included.
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Сохранить текущую игру?    "));
    EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Запрос на сохранение игры"));
    EXPECT_EQ(dialogs.messages[0].buttons, Dialogs::Buttons::YesNoCancel);
    EXPECT_EQ(dialogs.messages[0].icon, Dialogs::Icon::Question);
    EXPECT_FALSE(data->CompressLevel); // taken from the action on every close query
    EXPECT_EQ(data->ExtPattern, QStringLiteral(".bmp"));

    // With No as the answer, the close goes through and the window is hidden.
    dialogs.answers = {Dialogs::No};
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
}

// Where the program puts and how it sizes its window: a mosaic opens with its board, the toolbar
// beneath it and the page tabs in view and a ring of dock cells round it where the screen has
// room; no size or place the program sets (a mosaic, a saved game, a picture in the editor)
// reaches beyond the screen's available area.
#include "desk/dock_zone.h"
#include "editor_fixture.h"
#include "game_window.h"
#include "net/t_image.h"
#include "platform/ini_file.h"
#include "screen_override.h"
#include "ui/screen_fit.h"

#include <QFile>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>

namespace {

// A control's rectangle in screen coordinates.
QRect OnScreen(const QWidget* widget) {
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

using WindowPlacement = GameWindowTest;

} // namespace

TEST(ScreenFit, ARectangleIsShrunkToTheAreaThenMovedIntoIt) {
    const QRect area(0, 24, 1280, 1000);
    const struct {
        QRect outer;
        QRect fitted;
    } cases[] = {
        {{100, 100, 800, 600}, {100, 100, 800, 600}},      // inside already
        {{900, 700, 800, 600}, {480, 424, 800, 600}},      // off the right and the bottom
        {{-50, 0, 800, 600}, {0, 24, 800, 600}},           // off the left and under the panel
        {{0, 0, 1900, 1400}, {0, 24, 1280, 1000}},         // larger than the area
        {{300, 900, 1000000, 20000}, {0, 24, 1280, 1000}}, // a damaged saved game's size
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitIntoArea(c.outer, area), c.fitted) << c.outer.x() << "," << c.outer.y();
}

TEST(ScreenFit, TheBoardPanelHoldsTheBoardItsToolbarAndADockRingWhereThereIsRoom) {
    const MosaicRoom room{QSize(884, 884), QSize(34, 34), 45};
    const struct {
        const char* name;
        QSize current;
        QSize largest;
        std::optional<QSize> panel;
    } cases[] = {
        {"room for the ring", {774, 537}, {1600, 1200}, QSize(1020, 1020)},
        {"a larger panel stays", {1500, 1100}, {1600, 1200}, QSize(1500, 1100)},
        {"the screen cuts the ring", {774, 537}, {1280, 990}, QSize(1020, 990)},
        {"the board and toolbar just fit", {774, 537}, {884, 974}, QSize(884, 974)},
        {"too short for the toolbar beneath", {774, 537}, {1280, 973}, std::nullopt},
        {"too narrow", {774, 537}, {883, 1200}, std::nullopt},
        {"a panel larger than the screen shrinks", {2000, 2000}, {1280, 990}, QSize(1280, 990)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MosaicPanelSize(room, c.current, c.largest), c.panel) << c.name;
}

TEST_F(WindowPlacement, AMosaicOpensWithBoardToolbarTabsAndDockRingInView) {
    const QRect area(0, 0, 1280, 1024);
    const ScreenOf screen(area.size());
    OpenWindow();
    const struct {
        PackageSpec spec;
        int panelAtLeast; // the board with two cells each side, where the screen is that wide
    } cases[] = {
        {{26, 26, 34, 34}, 884 + 4 * 34},
        {{8, 8, 83, 83}, 664 + 4 * 83},
        {{4, 4, 90, 60}, 774}, // the window's own size holds it already
        {{12, 3, 100, 40}, 1200 + 4 * 100},
    };
    const auto* toolbar = Find<QToolBar>(QStringLiteral("sToolBar1"));
    const auto* tabs = Find<QTabWidget>(QStringLiteral("PageControl1"))->tabBar();
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spec.columns);
        NewGame(WritePackage(QStringLiteral("m%1.mzt").arg(n++), c.spec));
        ASSERT_TRUE(window->HasGame());
        ASSERT_TRUE(RunUntil([&] { return toolbar->isVisible(); }));
        EXPECT_TRUE(area.contains(window->frameGeometry())) << window->frameGeometry().x();
        const QRect panel = OnScreen(Panel());
        const QRect board = Board()->BoardRect.translated(panel.topLeft());
        EXPECT_TRUE(panel.contains(board));
        EXPECT_TRUE(area.contains(board));
        EXPECT_TRUE(area.contains(OnScreen(toolbar)));
        EXPECT_FALSE(OnScreen(toolbar).intersects(board));
        EXPECT_TRUE(tabs->isVisible());
        EXPECT_TRUE(area.contains(OnScreen(tabs)));
        EXPECT_TRUE(Board()->Dock->HasFreeCell());
        EXPECT_GE(Panel()->width(), std::min(c.panelAtLeast, area.width() - 8));
    }
}

TEST_F(WindowPlacement, ASavedGameFromALargerScreenOpensWithinThisOne) {
    const QRect area(0, 0, 1280, 1024);
    const ScreenOf screen(area.size());
    OpenWindow();
    NewGame(WritePackage(QStringLiteral("large.mzt"), {8, 8, 83, 83}));
    const QString saved = data->Path_to_saved + QStringLiteral("large.smg");
    dialogs.fileNames << saved;
    Trigger(QStringLiteral("A_SaveGameAs"));
    ASSERT_TRUE(QFile::exists(saved));
    // The saved size is the client area's; the frame (which the desktop draws) comes round it.
    const struct {
        QRect written;
        bool fits;  // else larger than the screen
        bool moved; // to the screen's right and bottom edges
    } cases[] = {
        {{0, 0, 1900, 1400}, false, true},
        {{600, 500, 900, 700}, true, true},
        {{100, 50, 1000, 900}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written.width());
        IniFile ini;
        ASSERT_TRUE(ini.Load(saved));
        const QString preSets = QStringLiteral("PreSets");
        ini.WriteInteger(preSets, QStringLiteral("Left"), c.written.x());
        ini.WriteInteger(preSets, QStringLiteral("Top"), c.written.y());
        ini.WriteInteger(preSets, QStringLiteral("WindowWidth"), c.written.width());
        ini.WriteInteger(preSets, QStringLiteral("WindowHeight"), c.written.height());
        ASSERT_TRUE(ini.Save(saved));
        dialogs.fileNames << saved;
        Action(QStringLiteral("A_LoadGame"))->trigger();
        ASSERT_TRUE(window->HasGame());
        const QRect frame = window->frameGeometry();
        EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y();
        if (c.fits) {
            EXPECT_EQ(window->size(), c.written.size());
        } else {
            EXPECT_EQ(frame, area);
        }
        if (c.moved) {
            EXPECT_EQ(frame.right(), area.right());
            EXPECT_EQ(frame.bottom(), area.bottom());
        } else {
            EXPECT_EQ(frame.topLeft(), c.written.topLeft());
        }
        EXPECT_TRUE(Find(QStringLiteral("sToolBar1"))->isVisible());
    }
}

using EditorPlacement = EditorPage;

TEST_F(EditorPlacement, ALargePictureGrowsTheWindowWithinTheScreen) {
    const QRect area(0, 0, 1280, 1024);
    const ScreenOf screen(area.size());
    // The window stands low and to the right, where growing in place would leave the screen.
    window->move(450, 400);
    const QString path =
        writePicture(QStringLiteral("nearly.png"), PatternPicture({1200, 920}), "png");
    openPicture(path);
    ASSERT_TRUE(picture->isVisible());
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(area.contains(window->frameGeometry()))
        << window->frameGeometry().x() << "," << window->frameGeometry().y();
    const auto* toolbar = Find<QToolBar>(QStringLiteral("sToolBar2"));
    ASSERT_TRUE(RunUntil([&] { return toolbar->isVisible(); }));
    EXPECT_TRUE(area.contains(OnScreen(toolbar)));
    EXPECT_TRUE(area.contains(OnScreen(picture)));
}

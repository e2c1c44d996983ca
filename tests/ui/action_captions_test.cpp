// Menu items and tool buttons show what their action says: a new caption, hint or icon of the
// action (what a language package gives it) reaches them at once.
#include "game_window.h"

#include <QMenu>
#include <QStyle>
#include <QToolButton>
#include <gtest/gtest.h>

using ActionCaptions = GameWindowTest;

// The loop checks each menu item against its action twice: the texts must match at start, and
// after the action's text and hint are replaced the item must show the new ones too. A copy taken
// once at start-up would pass the first check and fail the second.
TEST_F(ActionCaptions, MenuItemsAndToolButtonsFollowTheirAction) {
    OpenWindow();
    const struct {
        const char* action;
        const char* item;
    } menuItems[] = {{"A_NewGame", "MI_NewGame"}, {"A_ResetGame", "MI_ResetGame"}};
    for (const auto& c : menuItems) {
        QAction* action = Action(QString::fromLatin1(c.action));
        QAction* item = Action(QString::fromLatin1(c.item));
        ASSERT_NE(item, nullptr) << c.item;
        EXPECT_EQ(item->text(), action->text()) << c.item;
        action->setText(QStringLiteral("New caption of ") + QLatin1String(c.action));
        action->setToolTip(QStringLiteral("New hint of ") + QLatin1String(c.action));
        EXPECT_EQ(item->text(), action->text()) << c.item;
        EXPECT_EQ(item->toolTip(), action->toolTip()) << c.item;
    }

    // The "continue last game" entry is a submenu, not an item, so its title is what must follow
    // the action's text.
    QAction* continueGame = Action(QStringLiteral("A_ContinueLastGame"));
    const auto* recent = Find<QMenu>(QStringLiteral("MI_ContinueLastGame"));
    EXPECT_EQ(recent->title(), continueGame->text());
    continueGame->setText(QStringLiteral("Go on"));
    EXPECT_EQ(recent->title(), QStringLiteral("Go on"));

    // "Новая игра" opens its menu through a button of its own that shows the action's hint.
    QAction* newGame = Action(QStringLiteral("A_NewGame"));
    // ToolButton1 is the button that opens the "new game" menu; its tooltip and its icon must both
    // follow A_NewGame.
    const auto* button = Find<QToolButton>(QStringLiteral("ToolButton1"));
    EXPECT_EQ(button->toolTip(), newGame->toolTip());
    newGame->setToolTip(QStringLiteral("Start a mosaic"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Start a mosaic"));
    newGame->setIcon(window->style()->standardIcon(QStyle::SP_TrashIcon));
    // QIcon has no equality operator, so the icons are compared by cacheKey, which is the same
    // only when both show the same icon data.
    EXPECT_EQ(button->icon().cacheKey(), newGame->icon().cacheKey());
}

// ToolButton3 follows A_LoadGame and TB_OpenImgFile follows A_OpenImgFile; only the tooltip is
// changed and checked for these two.
TEST_F(ActionCaptions, ToolbarButtonsOfActionsFollowThemToo) {
    OpenWindow();
    QAction* load = Action(QStringLiteral("A_LoadGame"));
    const auto* button = Find<QToolButton>(QStringLiteral("ToolButton3"));
    load->setToolTip(QStringLiteral("Open a saved game"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Open a saved game"));
    QAction* picture = Action(QStringLiteral("A_OpenImgFile"));
    const auto* tool = Find<QToolButton>(QStringLiteral("TB_OpenImgFile"));
    picture->setToolTip(QStringLiteral("Open a picture"));
    EXPECT_EQ(tool->toolTip(), QStringLiteral("Open a picture"));
}

/*
 * FigureActions makes the three figure actions, mirrors them as menu items in PopupMenu3 and as
 * tool buttons at the head of TBar_MovePane, and runs each against the board that the game
 * callback returns. Each Execute method holds an UndoHistory::Move to the end of its block,
 * changes the PictoPairs list and the TileSelection, lays out the pictogram strip in P_Top and
 * marks the board modified. Merging dissolves every figure it touches by sending the deselect and
 * select messages to the window and disbanding, then selects the gathered tiles and creates one
 * figure from them. The remaining methods keep the figures tab visible only while figures exist,
 * and move the strip between P_Top and Panel1.
 */
#include "ui/figure_actions.h"

#include "desk/game_desk.h"
#include "desk/one_figure.h"
#include "desk/picto_pair_list.h"
#include "desk/selection.h"
#include "desk/t_my_bit_btn.h"
#include "desk/undo_history.h"
#include "pictogram/picto_panel.h"
#include "platform/window_message.h"
#include "ui/side_panel.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <exception>
#include <vector>

namespace {

// The width that P_Top gets before a pictogram is created and each time the strip is shown.
constexpr int kStripWidth = 420;

void FitStripWidth(QWidget* strip) {
    // Resizes only when the width differs and keeps the height, so a strip that is already 420
    // wide gets no resize.
    if (strip->width() != kStripWidth)
        strip->resize(kStripWidth, strip->height());
}

} // namespace

// The window is the parent, so these actions live as long as the window.
FigureActions::FigureActions(const Controls& controls)
    : QObject(controls.window), controls_(controls) {
    QWidget* window = controls.window;
    // Each action is owned by the window, takes its icon from the window's style, carries the
    // "GM_SHOW" category and runs its member on trigger.
    const auto action = [&](const char* name, const char* caption, QStyle::StandardPixmap icon,
                            void (FigureActions::*execute)()) {
        auto* made = new QAction(window->style()->standardIcon(icon), QString::fromUtf8(caption),
                                 window);
        made->setObjectName(QString::fromLatin1(name));
        made->setProperty("Category", QStringLiteral("GM_SHOW"));
        // It stays disabled until A_CreateFigureUpdate runs, which ShowMenu calls before each
        // popup.
        made->setEnabled(false);
        connect(made, &QAction::triggered, this, execute);
        return made;
    };
    A_CreateFigure = action("A_CreateFigure", "Добавить фигуру", QStyle::SP_FileDialogNewFolder,
                            &FigureActions::A_CreateFigureExecute);
    A_DisbandFigure = action("A_DisbandFigure", "Удалить фигуру", QStyle::SP_DialogDiscardButton,
                             &FigureActions::A_DisbandFigureExecute);
    A_MergeFigure = action("A_MergeFigure", "Изменить фигуру", QStyle::SP_FileDialogContentsView,
                           &FigureActions::A_MergeFigureExecute);

    // Menu items of their own names that follow their actions' captions and states.
    const struct {
        const char* name;
        QAction* action;
    } items[] = {{"MenuItem1", A_CreateFigure},
                 {"MenuItem2", A_DisbandFigure},
                 {"AMergeFigure1", A_MergeFigure}};
    for (const auto& entry : items) {
        // Each menu item is a QAction of its own rather than the action itself, so it can carry
        // its own object name.
        QAction* item = controls.PopupMenu3->addAction(entry.action->icon(), entry.action->text());
        item->setObjectName(QString::fromLatin1(entry.name));
        QAction* source = entry.action;
        // The connection's context is the item, so following stops once the item is deleted.
        const auto follow = [item, source] {
            item->setText(source->text());
            item->setEnabled(source->isEnabled());
        };
        // Called once now so the item starts with the action's present text and state, disabled at
        // this point.
        follow();
        connect(source, &QAction::changed, item, follow);
        // Triggering the item triggers the source, so the execute member runs through the one
        // connection made in the action lambda.
        connect(item, &QAction::triggered, source, &QAction::trigger);
    }

    // The figure buttons lead the move-pane toolbar.
    QToolBar* bar = controls.TBar_MovePane;
    // With an empty bar, first is null and the inserts below append. Otherwise each goes before
    // the old first action, which keeps the order Create, Disband, Merge, separator.
    QAction* first = bar->actions().isEmpty() ? nullptr : bar->actions().front();
    const struct {
        const char* name;
        QAction* action;
    } buttons[] = {{"TB_CreateFigure", A_CreateFigure},
                   {"TB_DisbandFigure", A_DisbandFigure},
                   {"TB_MergeFigure", A_MergeFigure}};
    for (const auto& entry : buttons) {
        auto* button = new QToolButton(bar);
        button->setObjectName(QString::fromLatin1(entry.name));
        button->setIconSize(bar->iconSize());
        button->setAutoRaise(true);
        // The default action gives the button the action's icon, text and enabled state, and
        // clicking it triggers the action.
        button->setDefaultAction(entry.action);
        bar->insertWidget(first, button);
    }
    bar->insertSeparator(first);
}

// With no open game or no pair list, all three are disabled; otherwise each follows CanCreate,
// CanDisband or CanChange.
void FigureActions::A_CreateFigureUpdate() {
    GameDesk* board = Game();
    const PictoPairList* pairs = board != nullptr ? board->PictoPairs.get() : nullptr;
    A_CreateFigure->setEnabled(pairs != nullptr && pairs->CanCreate());
    A_DisbandFigure->setEnabled(pairs != nullptr && pairs->CanDisband());
    A_MergeFigure->setEnabled(pairs != nullptr && pairs->CanChange());
}

void FigureActions::A_CreateFigureExecute() {
    try {
        GameDesk* board = Game();
        // Checked again because the state may have changed since the last update, and merging
        // calls this directly.
        if (board == nullptr || !board->PictoPairs->CanCreate())
            return;
        const UndoHistory::Move move(board->History());
        // The width is fitted before Create, so the new pictogram is placed in a 420-wide strip.
        FitStripWidth(controls_.P_Top);
        PictoPair* pair = board->PictoPairs->Create();
        // Runs before the null check, so the tab follows the figure count either way.
        UpdateFiguresButton();
        // No number was free: nothing is made and nothing is said.
        if (pair == nullptr)
            return;
        PictoPanel& strip = *board->PictoPairs->Panel;
        strip.Highlight(pair->Pictogram, true);
        strip.ScrollTo(controls_.P_Top, pair->Id);
        // A tab still flashing would stop hidden; it shows before the flashing starts again.
        controls_.figuresPanel->Tab->setVisible(true);
        controls_.figuresPanel->Flash();
        // Recomputed because the selected tiles now belong to a figure.
        board->TileSelection->Recompute();
        board->Modified = true;
    } catch (const std::exception&) {
        // The action leaves what it did before the failure.
    }
}

void FigureActions::A_DisbandFigureExecute() {
    try {
        GameDesk* board = Game();
        if (board == nullptr || !board->PictoPairs->CanDisband())
            return;
        const UndoHistory::Move move(board->History());
        // Removes the figure whose tiles make up the selection's WholeFigure; CanDisband has been
        // checked just above.
        board->PictoPairs->Remove(board->TileSelection->WholeFigure->Id);
        board->TileSelection->Recompute();
        board->PictoPairs->Panel->Layout(controls_.P_Top);
        board->Modified = true;
        // When the last figure goes, the drawer closes and the tab hides.
        if (board->PictoPairs->Count() == 0) {
            CloseDrawer();
            UpdateFiguresButton();
        }
    } catch (const std::exception&) {
    }
}

void FigureActions::A_MergeFigureExecute() {
    try {
        GameDesk* board = Game();
        if (board == nullptr || !board->PictoPairs->CanChange())
            return;
        const UndoHistory::Move move(board->History());
        Selection& selection = *board->TileSelection;
        std::vector<OneFigure*> touched;
        Selection merged;
        // Loose tiles go straight into merged and are raised, while each figure met is recorded
        // once. For example, loose tiles a and b plus two tiles of figure 7 give merged {a, b} and
        // touched [7].
        for (TMyBitBtn* tile : selection.Tiles) {
            if (tile->Figure == nullptr) {
                merged.Add(tile, true);
                tile->raise();
            }
            else if (std::find(touched.begin(), touched.end(), tile->Figure) == touched.end())
                touched.push_back(tile->Figure);
        }
        std::vector<int> numbers;
        for (OneFigure* figure : touched) {
            numbers.push_back(figure->Id);
            // The whole figure joins, including any of its tiles that were not selected.
            merged.AddList(&figure->Tiles);
        }
        // Cleared first, so that each message below leaves just one figure selected.
        selection.Clear();
        selection.Recompute();
        // Each figure becomes the selection on its own and is dissolved.
        for (int number : numbers) {
            SendWindowMessage(controls_.window, WM_DESELECT_FIGURE, 0, 0);
            SendWindowMessage(controls_.window, WM_SELECT_FIGURE, 0, number);
            // Disbands the figure that the select message has just made the selection.
            A_DisbandFigureExecute();
        }
        // The gathered tiles become the selection, unmarked. The create call returns without a
        // figure if CanCreate refuses them.
        selection.Assign(merged.Tiles);
        selection.MarkAll(false);
        selection.Recompute();
        A_CreateFigureExecute();
    } catch (const std::exception&) {
    }
}

bool FigureActions::UpdateFiguresButton(bool forceHide) {
    QWidget* tab = controls_.figuresPanel != nullptr ? controls_.figuresPanel->Tab : nullptr;
    GameDesk* board = Game();
    // forceHide wins over everything. A missing tab is tolerated, and the result tells whether the
    // strip is shown.
    if (forceHide || board == nullptr || board->PictoPairs->Count() == 0) {
        if (tab != nullptr)
            tab->setVisible(false);
        return false;
    }
    if (tab != nullptr)
        tab->setVisible(true);
    FitStripWidth(controls_.P_Top);
    PictoPanel& strip = *board->PictoPairs->Panel;
    // The strip moves into P_Top, is shown and is laid out there.
    strip.Reparent(controls_.P_Top);
    PictoPanel::ShowAll(controls_.P_Top, true);
    strip.Layout(controls_.P_Top);
    return true;
}

void FigureActions::SelectFigure(int number) {
    GameDesk* board = Game();
    if (board == nullptr)
        return;
    // The board answers null when the number selects nothing; then the strip is left untouched.
    PictoPair* pair = board->SelectFigure(number);
    if (pair == nullptr)
        return;
    board->PictoPairs->Panel->Highlight(pair->Pictogram, true);
    board->PictoPairs->Panel->ScrollTo(controls_.P_Top, number);
    ToolbarsToFront();
}

void FigureActions::DeselectFigure(int number) {
    GameDesk* board = Game();
    if (board == nullptr)
        return;
    // Read before DeselectFigure, which may empty the selection.
    const bool hadSelection = board->TileSelection->Count() > 0;
    // With no pair returned but a selection before, every pictogram loses its highlight; with
    // neither, nothing changes.
    if (PictoPair* pair = board->DeselectFigure(number))
        board->PictoPairs->Panel->Highlight(pair->Pictogram, false);
    else if (hadSelection)
        board->PictoPairs->Panel->UnhighlightAll();
}

void FigureActions::ShowMenu(QPoint screen) {
    MenuPoint = screen;
    // Refreshing before the popup updates the menu items too, since they follow each action's
    // changed signal.
    A_CreateFigureUpdate();
    controls_.PopupMenu3->popup(screen);
}

void FigureActions::FiguresRestored() {
    GameDesk* board = Game();
    if (board == nullptr)
        return;
    // An undo or redo that left no figure closes the drawer before the tab is updated.
    if (board->PictoPairs->Count() == 0)
        CloseDrawer();
    UpdateFiguresButton();
    ToolbarsToFront();
}

void FigureActions::ResetFigures() {
    GameDesk* board = Game();
    if (board == nullptr || board->PictoPairs->Count() == 0)
        return;
    // The strip is hidden and moved back to Panel1 before ReplacePictograms runs.
    PictoPanel::ShowAll(controls_.P_Top, false);
    board->PictoPairs->Panel->Reparent(controls_.Panel1);
    board->ReplacePictograms();
    board->TileSelection->Clear();
    board->TileSelection->Recompute();
    UpdateFiguresButton();
    CloseDrawer();
    // Lets pending paint and layout events run without taking clicks or keys in the middle of the
    // reset.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void FigureActions::ReleasePictograms() {
    GameDesk* board = Game();
    if (board == nullptr || board->PictoPairs->Count() == 0)
        return;
    PictoPanel::ShowAll(controls_.P_Top, false);
    // The same first two steps as a reset, leaving the figures in place.
    board->PictoPairs->Panel->Reparent(controls_.Panel1);
}

void FigureActions::EditorShown() {
    // forceHide hides the tab even while figures exist.
    UpdateFiguresButton(true);
    CloseDrawer();
}

void FigureActions::CloseDrawer() {
    // Toggle flips the drawer, so it is called only while Opened, which makes this a close.
    if (controls_.figuresPanel != nullptr && controls_.figuresPanel->Opened)
        controls_.figuresPanel->Toggle();
}

void FigureActions::ToolbarsToFront() {
    // Raised in this order, so TBar_MovePane ends above sToolBar1.
    controls_.sToolBar1->raise();
    controls_.TBar_MovePane->raise();
}

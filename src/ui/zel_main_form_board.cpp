// The board on the game page: the mouse over the window's own controls, pane moves, and the
// celebration of a completed picture.
#include "app/program_data.h"
#include "desk/board_input.h"
#include "desk/game_desk.h"
#include "desk/t_game_cell.h"
#include "desk/t_my_bit_btn.h"
#include "desk/undo_history.h"
#include "net/t_image.h"
#include "platform/window_message.h"
#include "ui/figure_actions.h"
#include "ui/finished_picture_view.h"
#include "ui/play_time.h"
#include "ui/zel_main_form.h"

#include <QAction>
#include <QMouseEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

// Tiles, the frames and the board panel hand their mouse events to the board's input handler
// themselves. The window's own controls come here, so that a tile held in sticky mode follows
// the pointer over them too.
void TZelMainForm::WatchBoardInput(QWidget* widget) {
    widget->setProperty("RoutedToBoard", true);
    widget->setMouseTracking(true);
}

void TZelMainForm::Panel1Mouse(QWidget* sender, const QMouseEvent* event) {
    if (HasGame() && ProgramData->ActivePage == kGamePage)
        board_->Input()->Route(sender, event);
}

void TZelMainForm::BringGameToolbarsToFront() {
    sToolBar1->raise();
    TBar_MovePane->raise();
}

// --- moving the whole arrangement

void TZelMainForm::MovePane(int direction) {
    if (HasGame())
        board_->MovePane(direction);
}

void TZelMainForm::PaneButtonClick(const QToolButton* button) {
    bool known = false;
    const int tag = button->property("Tag").toInt(&known);
    MovePane(known && tag >= kPaneLeft && tag <= kPaneDown ? tag : kPaneLeft);
}

void TZelMainForm::A_ShowMovePaneExecute() {
    const bool paneMode = A_ShowMovePane->isChecked();
    TBar_MovePane->setVisible(paneMode);
    sToolBar1->setVisible(!paneMode);
    (paneMode ? TBar_MovePane : sToolBar1)->raise();
}

// --- undoing and redoing moves

bool TZelMainForm::HistoryAvailable() const {
    return HasGame() && !busy_ && ProgramData != nullptr &&
           ProgramData->ActivePage == kGamePage && board_->HeldTile == nullptr &&
           !T_Celebration->isActive() && !celebrationStarted_;
}

void TZelMainForm::A_UndoUpdate() {
    const bool available = HistoryAvailable();
    A_Undo->setEnabled(available && board_->History().CanUndo());
    A_Redo->setEnabled(available && board_->History().CanRedo());
}

void TZelMainForm::A_UndoExecute() {
    StepHistory(false);
}

void TZelMainForm::A_RedoExecute() {
    StepHistory(true);
}

void TZelMainForm::StepHistory(bool forward) {
    if (!HistoryAvailable())
        return;
    UndoHistory& history = board_->History();
    if (forward)
        history.Redo();
    else
        history.Undo();
    figures_->FiguresRestored();
    // The caption's marker and the completion check at once, as after any move.
    SteadyIdleStep();
    A_UndoUpdate();
}

// --- completion and celebration

void TZelMainForm::StartCelebration() {
    // Celebrated once: only a later recount (a reset or a load) can complete the picture again.
    CorrectCount = 0;
    Panel1->setEnabled(false);
    celebrationTag_ = static_cast<int>(board_->Tiles.size());
    SendWindowMessage(this, WM_DESELECT_FIGURE, 0, 0);
    T_Celebration->start();
    ShowPlayTimes();
}

// The tiles vanish one by one from the last to the first, then come back from the first to
// the last, under the celebration picture: 2n + 2 ticks for n tiles.
void TZelMainForm::T_CelebrationTimer() {
    if (!HasGame())
        return;
    if (!celebrationStarted_) {
        celebrationCount_ = celebrationTag_;
        celebrationStep_ = celebrationCount_;
        celebrationStarted_ = true;
        if (!Celeb_Img->isVisible()) {
            Celeb_Img->setVisible(true);
            Celeb_Img->raise();
        }
    }
    const auto& tiles = board_->Tiles;
    if (celebrationStep_ != 0) {
        if (!celebrationShowing_) {
            tiles[static_cast<size_t>(celebrationStep_ - 1)]->setVisible(false);
            --celebrationStep_;
        } else {
            tiles[static_cast<size_t>(celebrationStep_ + celebrationCount_)]->setVisible(true);
            ++celebrationStep_;
        }
    } else if (!celebrationShowing_) {
        celebrationShowing_ = true;
        celebrationStep_ = -celebrationCount_;
    } else {
        StopCelebration();
    }
}

void TZelMainForm::StopCelebration() {
    if (!T_Celebration->isActive() && !celebrationStarted_)
        return;
    T_Celebration->stop();
    celebrationStarted_ = false;
    celebrationShowing_ = false;
    celebrationTag_ = 0;
    Celeb_Img->setVisible(false);
    Celeb_Img->lower();
    Panel1->setEnabled(true);
}

void TZelMainForm::DestroyBoard() {
    StopCelebration();
    if (finishedPicture_ != nullptr)
        finishedPicture_->Withdraw();
    HidePlayTimes();
    if (playTime_ != nullptr)
        playTime_->EndGame();
    board_.reset();
}

// Two aids to the player on the game page: the finished picture shown over the board while Space
// is held, and the clock of the game with the times the celebration tells.
#include "app/program_data.h"
#include "desk/game_desk.h"
#include "files/extractor.h"
#include "files/mosaic_package.h"
#include "lang/dynamic_text.h"
#include "net/t_image.h"
#include "platform/ini_file.h"
#include "ui/finished_picture_view.h"
#include "ui/play_time.h"
#include "ui/settings_page.h"
#include "ui/zel_main_form.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

void TZelMainForm::CreatePlayerAids() {
    finishedPicture_ = new FinishedPictureView(Panel1);
    playTime_ = std::make_unique<PlayTime>();
    SL_PlayTime = new QLabel(Panel1);
    SL_PlayTime->setObjectName(QStringLiteral("SL_PlayTime"));
    SL_PlayTime->setAlignment(Qt::AlignCenter);
    SL_PlayTime->setMargin(6);
    SL_PlayTime->setAutoFillBackground(true);
    SL_PlayTime->setFrameShape(QFrame::Box);
    SL_PlayTime->setVisible(false);

    // Their switches on the settings page.
    settings_->AddSwitch(SettingsPage::kSheetGame, QStringLiteral("CB_ShowFinishedPicture"),
                         A_ShowFinishedPicture);
    settings_->AddSwitch(SettingsPage::kSheetGame, QStringLiteral("CB_KeepPlayTimes"),
                         A_KeepPlayTimes);
    settings_->AddSwitch(SettingsPage::kSheetCommon, QStringLiteral("CB_OfferScaledPicture"),
                         A_OfferScaledPicture);
    connect(A_ShowFinishedPicture, &QAction::triggered, this, [this] {
        if (ProgramData != nullptr)
            ProgramData->ShowFinishedPicture = A_ShowFinishedPicture->isChecked();
        UpdateFinishedPicture();
    });
    connect(A_KeepPlayTimes, &QAction::triggered, this, [this] {
        if (ProgramData != nullptr)
            ProgramData->KeepPlayTimes = A_KeepPlayTimes->isChecked();
        UpdatePlayClock();
    });
    connect(A_OfferScaledPicture, &QAction::triggered, this, [this] {
        if (ProgramData != nullptr)
            ProgramData->OfferScaledPicture = A_OfferScaledPicture->isChecked();
    });
}

// --- the finished picture

bool TZelMainForm::FinishedPictureAllowed() const {
    return ProgramData != nullptr && ProgramData->ShowFinishedPicture &&
           ProgramData->ActivePage == kGamePage && HasGame() && !busy_ && isActiveWindow();
}

bool TZelMainForm::FinishedPictureKey(const QKeyEvent* key) {
    if (key->key() != Qt::Key_Space || ProgramData == nullptr || !ProgramData->ShowFinishedPicture ||
        ProgramData->ActivePage != kGamePage || !HasGame())
        return false;
    // Held down, the key repeats; only the first press and the last release count.
    if (!key->isAutoRepeat()) {
        spaceHeld_ = key->type() == QEvent::KeyPress;
        UpdateFinishedPicture();
    }
    // Used up either way: a focused button of the toolbar would take Space for a click.
    return true;
}

void TZelMainForm::UpdateFinishedPicture() {
    if (finishedPicture_ == nullptr)
        return;
    const bool wanted = spaceHeld_ && FinishedPictureAllowed();
    if (!wanted) {
        if (!finishedPicture_->isHidden())
            finishedPicture_->Withdraw();
        return;
    }
    // A drag under way ends first: the picture would hide the tile being moved.
    if (finishedPicture_->isHidden() && board_->HeldTile == nullptr)
        finishedPicture_->ShowOver(*board_);
}

bool TZelMainForm::FinishedPictureShown() const {
    return finishedPicture_ != nullptr && !finishedPicture_->isHidden();
}

// While the finished picture shows, nothing reaches the board: no tile, dock cell, wheel or key
// may change the game the player only looks at.
bool TZelMainForm::HeldOffTheBoard(const QObject* watched, const QEvent* event) const {
    if (!FinishedPictureShown() || !watched->isWidgetType())
        return false;
    const auto* widget = static_cast<const QWidget*>(watched);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        // The board panel with everything on it: the picture, the dock's tiles, and the
        // toolbars too (the pane buttons move tiles).
        return widget == Panel1 || Panel1->isAncestorOf(widget);
    case QEvent::KeyPress: {
        const int key = static_cast<const QKeyEvent*>(event)->key();
        return widget->window() == this && (key == Qt::Key_Left || key == Qt::Key_Right ||
                                             key == Qt::Key_Up || key == Qt::Key_Down);
    }
    default:
        return false;
    }
}

// --- the clock

void TZelMainForm::UpdatePlayClock() {
    if (playTime_ == nullptr)
        return;
    playTime_->SetRunning(ProgramData != nullptr && ProgramData->KeepPlayTimes && HasGame() &&
                          isActiveWindow() && ProgramData->ActivePage == kGamePage && !busy_ &&
                          !board_->IsComplete() && !T_Celebration->isActive());
}

void TZelMainForm::StartPlayClock(const IniFile* savedGame) {
    playTime_->StartGame(MosaicContentKey(extractor_->Archive()), savedGame);
}

void TZelMainForm::PlayClockOfSavedGame(const IniFile& savedGame, bool recoveryCopy) {
    if (ProgramData != nullptr && ProgramData->KeepPlayTimes)
        playTime_->GameSaved(savedGame, recoveryCopy);
}

void TZelMainForm::ShowPlayTimes() {
    if (ProgramData == nullptr || !ProgramData->KeepPlayTimes)
        return;
    const std::optional<PlayTime::Result> times = playTime_->Complete();
    if (!times)
        return;
    SL_PlayTime->setText(DynamicText(kTextPlayTime).arg(FormatPlayTime(times->game)) +
                         QLatin1Char('\n') +
                         DynamicText(kTextBestTime).arg(FormatPlayTime(times->best)));
    SL_PlayTime->adjustSize();
    LayoutControls();
    SL_PlayTime->setVisible(true);
    SL_PlayTime->raise();
}

void TZelMainForm::HidePlayTimes() {
    if (SL_PlayTime != nullptr)
        SL_PlayTime->setVisible(false);
}

qint64 TZelMainForm::PlayedTime() const {
    return playTime_->Elapsed();
}

bool TZelMainForm::PlayClockRunning() const {
    return playTime_->Running();
}

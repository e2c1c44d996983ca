// The settings page's part of the main window: the option handlers, the page's creation and the
// window's short calls into SettingsPage.
#include "app/program_data.h"
#include "desk/game_desk.h"
#include "lang/dynamic_text.h"
#include "ui/hint_balloon.h"
#include "ui/settings_page.h"
#include "ui/skins.h"
#include "ui/zel_main_form.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>

namespace {

// The built-in skins have display names 40 to 48 of the text table; a tenth would have none.
constexpr int kBuiltInSkinNames = 9;

} // namespace

void TZelMainForm::CreateSettingsPage() {
    SettingsPage::Hooks hooks;
    hooks.A_StickButtons = A_StickButtons;
    hooks.A_ButsFrame = A_ButsFrame;
    hooks.A_ShowSplashOnStart = A_ShowSplashOnStart;
    hooks.A_LoadLastGameOnStart = A_LoadLastGameOnStart;
    hooks.A_ShowHints = A_ShowHints;
    hooks.A_MozCompressLevel = A_MozCompressLevel;
    hooks.setReposDir = [this](const QString& folder) { SetReposDir(folder); };
    hooks.setSavedDir = [this](const QString& folder) { SetSavedDir(folder); };
    settings_ = new SettingsPage(this, P_Bottom, hooks);
    skins_ = std::make_unique<SkinEngine>();
    connect(settings_->SkinSelect(), &QComboBox::activated, this,
            &TZelMainForm::ComB_SkinSelectChange);
    connect(A_StickButtons, &QAction::triggered, this, &TZelMainForm::A_StickButtonsExecute);
    connect(A_ButsFrame, &QAction::triggered, this, &TZelMainForm::A_ButsFrameExecute);
    connect(A_ShowSplashOnStart, &QAction::triggered, this,
            &TZelMainForm::A_ShowSplashOnStartExecute);
    connect(A_LoadLastGameOnStart, &QAction::triggered, this,
            &TZelMainForm::A_LoadLastGameOnStartExecute);
    connect(A_ShowHints, &QAction::triggered, this, &TZelMainForm::A_ShowHintsExecute);

    DelayedHints::Hooks hintHooks;
    hintHooks.showHints = [] { return ProgramData != nullptr && ProgramData->ShowHints; };
    hintHooks.hintChanged = [this](const QString& hint) { ShowHintInBar(hint); };
    hints_ = new DelayedHints(this, T_ShowHint, hintHooks);
}

// The options change the program data only; the settings reach their file at exit.

void TZelMainForm::A_StickButtonsExecute() {
    const bool checked = A_StickButtons->isChecked();
    if (ProgramData != nullptr)
        ProgramData->MsStickInput = checked;
    if (HasGame())
        board_->StickMode = checked;
}

void TZelMainForm::A_ButsFrameExecute() {
    const bool checked = A_ButsFrame->isChecked();
    if (ProgramData != nullptr)
        ProgramData->ButsFrame = checked;
    if (HasGame())
        board_->SetShowFrames(checked);
}

void TZelMainForm::A_ShowSplashOnStartExecute() {
    if (ProgramData != nullptr)
        ProgramData->ShowSplashOnStart = A_ShowSplashOnStart->isChecked();
}

void TZelMainForm::A_LoadLastGameOnStartExecute() {
    if (ProgramData != nullptr)
        ProgramData->AutoLoadLastGame = A_LoadLastGameOnStart->isChecked();
}

void TZelMainForm::A_ShowHintsExecute() {
    const bool checked = A_ShowHints->isChecked();
    if (ProgramData != nullptr)
        ProgramData->ShowHints = checked;
    // Switched off, no hint shows any more, also not one that is waiting.
    if (!checked)
        hints_->Cancel();
    // The hint bar shows hints too (in the diagnostic mode): it follows the setting.
    if (!checked)
        P_Hint->setVisible(false);
    LayoutControls();
    update();
}

void TZelMainForm::ShowHintInBar(const QString& hint) {
    if (ProgramData == nullptr || !ProgramData->DiagnosticMode)
        return;
    static_cast<QLabel*>(P_Hint)->setText(QStringLiteral("   ") + hint);
    P_Hint->setVisible(idleState_ == kIdleSteady && A_ShowHints->isChecked());
}

// --- skins

void TZelMainForm::FillSkinList() {
    skinList_ = skins_->SkinNames();
    skinList_.insert(0, DynamicText(kTextFirstSkinName));
    builtInSkins_ = {0};
    QComboBox* combo = settings_->SkinSelect();
    const QSignalBlocker quiet(combo);
    combo->clear();
    combo->addItems(skinList_);
    int k = 0;
    for (int i = 0; i < skinList_.size(); ++i) {
        if (!skinList_.at(i).contains(QStringLiteral("internal")) || k >= kBuiltInSkinNames)
            continue;
        builtInSkins_.append(i);
        combo->setItemText(i, DynamicText(kTextFirstSkinName + 1 + k));
        ++k;
    }
}

bool TZelMainForm::IsListedSkinIndex(int index) const {
    return builtInSkins_.contains(index);
}

void TZelMainForm::ApplySavedSkin() {
    FillSkinList();
    const int current = static_cast<int>(skinList_.indexOf(skins_->SkinName()));
    int& saved = ProgramData->ActiveSkin;
    // A saved index past the list (skins removed from the user's folder since) counts as no
    // choice at all.
    if (saved >= skinList_.size())
        saved = -1;
    if (saved > 0 && saved != current) {
        skins_->SetSkinName(skinList_.at(saved));
        skins_->SetActive(true);
    } else if (saved != 0) {
        saved = current;
        skins_->SetActive(true);
    } else {
        skins_->SetActive(false);
    }
    skins_->Repaint();
    QComboBox* combo = settings_->SkinSelect();
    const QSignalBlocker quiet(combo);
    if (IsListedSkinIndex(saved) || (saved > 0 && saved < combo->count()))
        combo->setCurrentIndex(saved);
    else
        combo->setCurrentIndex(-1);
}

void TZelMainForm::ComB_SkinSelectChange() {
    const QComboBox* combo = settings_->SkinSelect();
    if (combo->currentText().isEmpty() || ProgramData == nullptr)
        return;
    const int index = combo->findText(combo->currentText(), Qt::MatchExactly);
    ProgramData->ActiveSkin = index;
    if (index == 0) {
        skins_->SetActive(false);
    } else {
        skins_->SetSkinName(index > 0 && index < skinList_.size() ? skinList_.at(index)
                                                                  : combo->currentText());
        skins_->SetActive(true);
        skins_->Repaint();
    }
    // Sizes of texts and frames change with the skin: the sheets are laid out for it, and
    // every window is repainted in it now.
    settings_->Relayout();
    for (QWidget* top : QApplication::topLevelWidgets())
        top->update();
}

// The two drawers, the figure actions and the wheel preview on the game page: the window's
// short calls into SidePanel, FigureActions and the board.
#include "app/program_data.h"
#include "desk/game_desk.h"
#include "ui/figure_actions.h"
#include "ui/side_panel.h"
#include "ui/zel_main_form.h"

#include <QFrame>
#include <QTabWidget>
#include <QWheelEvent>

void TZelMainForm::CreateFigureParts() {
    // Both drawers sit on PageControl1: settings at the bottom, the figure collection at the top.
    // HostSidePanels later places them in P_Bottom and P_Top.
    settingsPanel_ =
        new TAnySidePanel(this, TAnySidePanel::kBottom, QStringLiteral("Панель настроек"),
                          QStringLiteral("Настройки"), QStringLiteral("B_Settings"), PageControl1);
    settingsPanel_->setObjectName(QStringLiteral("SettingsSidePanel"));
    figuresPanel_ =
        new TFlashingAnySidePanel(this, TAnySidePanel::kTop, QStringLiteral("Коллекция фигур"),
                                  QStringLiteral("Фигуры"), QStringLiteral("B_Figures"),
                                  PageControl1);
    figuresPanel_->setObjectName(QStringLiteral("FiguresSidePanel"));
    // The strip's panel has a border of one pixel: 420 wide, its client area is 418.
    P_Top->setFrameStyle(QFrame::Box | QFrame::Plain);
    P_Top->setLineWidth(1);
    P_Top->setAutoFillBackground(true);

    FigureActions::Controls controls;
    controls.window = this;
    controls.P_Top = P_Top;
    controls.Panel1 = Panel1;
    controls.sToolBar1 = sToolBar1;
    controls.TBar_MovePane = TBar_MovePane;
    controls.PopupMenu3 = PopupMenu3;
    controls.figuresPanel = figuresPanel_;
    // FigureActions asks for the board through this callback each time instead of keeping a
    // pointer. The callback returns null when there is no game, so it never hands out a board that
    // DestroyBoard has already reset.
    controls.game = [this] { return HasGame() ? board_.get() : nullptr; };
    figures_ = new FigureActions(controls);
}

void TZelMainForm::PlaceSidePanels() {
    for (TAnySidePanel* panel : {static_cast<TAnySidePanel*>(settingsPanel_),
                                 static_cast<TAnySidePanel*>(figuresPanel_)}) {
        // Each drawer is raised before it is placed, so it ends up above the page's other widgets.
        panel->BringToFront();
        panel->Place();
    }
}

void TZelMainForm::HostSidePanels() {
    settingsPanel_->Host(P_Bottom, true);
    figuresPanel_->Host(P_Top, true);
}

void TZelMainForm::ResetSidePanelTabs() {
    for (TAnySidePanel* panel : {static_cast<TAnySidePanel*>(settingsPanel_),
                                 static_cast<TAnySidePanel*>(figuresPanel_)}) {
        // Each drawer's step counter goes back to zero and its tab is reset, then repainted so the
        // change shows at once.
        panel->SetStepsLeft(0);
        panel->ResetTab();
        panel->Tab->update();
    }
}

bool TZelMainForm::UpdateFiguresButton(bool forceHide) {
    return figures_->UpdateFiguresButton(forceHide);
}

void TZelMainForm::FormMouseWheel(const QWheelEvent* wheel) {
    // The settings drawer lies over the board while it is open.
    if (ProgramData == nullptr || ProgramData->ActivePage != 0 || settingsPanel_->Opened ||
        !HasGame())
        return;
    // The wheel's global position is mapped into Panel1 coordinates. Only the vertical part of the
    // angle delta is passed on.
    board_->WheelOverBoard(Panel1->mapFromGlobal(wheel->globalPosition().toPoint()),
                           wheel->angleDelta().y());
}

// The frame of the main window: creation, the window's events, the idle state machine, keys,
// layout, the message dispatch and closing.
#include "ui/zel_main_form.h"

#include "app/command_line.h"
#include "app/program_data.h"
#include "app/u_registry_simple.h"
#include "desk/game_desk.h"
#include "desk/picto_pair_list.h"
#include "files/extractor.h"
#include "net/net_cells.h"
#include "net/t_image.h"
#include "platform/window_class_server.h"
#include "platform/window_message.h"
#include "ui/application_events.h"
#include "ui/mosaic_editor.h"
#include "ui/figure_actions.h"
#include "ui/finished_picture_view.h"
#include "ui/play_time.h"
#include "ui/side_panel.h"
#include "ui/recovery_copy.h"
#include "ui/screen_fit.h"
#include "ui/settings_page.h"
#include "ui/skins.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <optional>

namespace {

const QString kChangeMarker = QStringLiteral(" *");
std::optional<QSize> screenSizeOverride;

// Raises the toolbar when a sibling above it, other than the window's toolbars, overlaps it:
// raising repaints, and the idle pass must not cause work when nothing changed.
void raiseIfCovered(QWidget* bar, const QList<const QWidget*>& toolbars) {
    const QObjectList& siblings = bar->parentWidget()->children();
    for (qsizetype i = siblings.indexOf(bar) + 1; i < siblings.size(); ++i) {
        const QObject* sibling = siblings.at(i);
        if (!sibling->isWidgetType() || toolbars.contains(sibling))
            continue;
        const auto* widget = static_cast<const QWidget*>(sibling);
        if (widget->isVisible() && widget->geometry().intersects(bar->geometry())) {
            bar->raise();
            return;
        }
    }
}

void setGeometryIfChanged(QWidget* widget, const QRect& geometry) {
    if (widget->geometry() != geometry) {
        widget->setGeometry(geometry);
        widget->update();
    }
}

} // namespace

TZelMainForm::TZelMainForm(QWidget* parent)
    : QMainWindow(parent),
      windowClassServer_(new WindowClassServer(QString::fromLatin1(staticMetaObject.className()),
                                               this, {WM_OPEN_FILE_REQUEST})) {
    setObjectName(QStringLiteral("ZelMainForm"));
    if (ProgramData != nullptr)
        setWindowTitle(ProgramData->AppTitle);
    CreateComponents();
    extractor_ = std::make_unique<Extractor>(ProgramData);
    CreateRecoveryCopy();
    ApplySettingsToActions();
    // 782 x 563 is the client area; the smallest window (790 x 589 with the classic frame of
    // 8 x 26 pixels) leaves the same client area, and Qt counts minimum sizes without the frame.
    resize(782, 563);
    setMinimumSize(782, 563);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    ApplicationEvents1 = new ApplicationEvents(this);
    connect(ApplicationEvents1, &ApplicationEvents::Idle, this,
            &TZelMainForm::ApplicationEvents1Idle);
    // Key preview: the window sees every key meant for one of its controls first.
    qApp->installEventFilter(this);
    idleState_ = kIdleSteady;
}

// The owned objects go in a fixed order: the settings drawer, the editor net, the board, the
// figures drawer, the package reader. Nothing here may use the program data, which is gone.
TZelMainForm::~TZelMainForm() {
    qApp->removeEventFilter(this);
    try {
        figures_->ReleasePictograms();
        delete settingsPanel_;
        editor_.reset();
        DestroyBoard();
        delete figuresPanel_;
        extractor_.reset();
    } catch (...) {
        // Nothing is left to tell at this point.
    }
}

const NetCells* TZelMainForm::EditorNetCells() const {
    return editor_->EditorNetCells();
}

bool TZelMainForm::HasGame() const {
    return board_ != nullptr && board_->HasTiles();
}

QSize TZelMainForm::ScreenSize() const {
    if (screenSizeOverride)
        return *screenSizeOverride;
    const QScreen* shown = screen();
    return shown != nullptr ? shown->size() : QSize();
}

void TZelMainForm::OverrideScreenSize(const QSize& size) {
    screenSizeOverride = size.isEmpty() ? std::nullopt : std::optional<QSize>(size);
    OverrideAvailableArea(QRect(QPoint(0, 0), size));
}

void TZelMainForm::ProcessPendingMessages() {
    QCoreApplication::processEvents(busy_ ? QEventLoop::ExcludeUserInputEvents
                                          : QEventLoop::AllEvents);
}

// --- the window's events

void TZelMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    FormShow();
}

void TZelMainForm::FormShow() {
    idleState_ = kIdleFirstShow;
}

void TZelMainForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TZelMainForm::FormResize() {
    PlaceSidePanels();
    if (tag_ == 1) {
        Panel1->setVisible(true);
        editor_->Panel()->setVisible(true);
        settingsPanel_->Tab->setVisible(true);
        UpdateFiguresButton();
        settings_->FirstResize();
        P_Bottom->update();
        tag_ = 0;
    }
    if (size() != lastSize_) {
        lastSize_ = size();
        if (HasGame())
            idleState_ = kIdleRelayout;
    }
    editor_->EditorFormResize();
    // Qt has laid out the pages by now: no pending events are needed before placing.
    LayoutControls();
}

void TZelMainForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    if (isActiveWindow())
        FormActivate();
    else
        spaceHeld_ = false; // its release goes to another window
    UpdateFinishedPicture();
    UpdatePlayClock();
}

// The work of the first activation runs once: on this platform the window is activated again
// whenever it regains the focus, and the start-up loading must not repeat then.
void TZelMainForm::FormActivate() {
    if (activated_ || ProgramData == nullptr)
        return;
    activated_ = true;
    HostSidePanels();
    ApplySettingsToActions();
    SwitchPage(kGamePage);
    ApplyLanguage();
    setWindowTitle(ProgramData->AppTitle);
    SetReposDir(ProgramData->Path_to_repos);
    SetSavedDir(ProgramData->Path_to_saved);
    SetImgDir(ProgramData->Path_to_img);
    lastSize_ = size();
    ProcessPendingMessages();
    StartUpLoading();
}

void TZelMainForm::ApplySettingsToActions() {
    if (ProgramData == nullptr)
        return;
    A_StickButtons->setChecked(ProgramData->MsStickInput);
    A_ButsFrame->setChecked(ProgramData->ButsFrame);
    A_CellsShape->setChecked(ProgramData->GameNet->Shape != 0);
    A_ShowSplashOnStart->setChecked(ProgramData->ShowSplashOnStart);
    A_LoadLastGameOnStart->setChecked(ProgramData->AutoLoadLastGame);
    A_ShowHints->setChecked(ProgramData->ShowHints);
    A_MozCompressLevel->setChecked(ProgramData->CompressLevel);
    A_ShowFinishedPicture->setChecked(ProgramData->ShowFinishedPicture);
    A_KeepPlayTimes->setChecked(ProgramData->KeepPlayTimes);
    A_OfferScaledPicture->setChecked(ProgramData->OfferScaledPicture);
    A_UndoMoves->setChecked(ProgramData->UndoMoves);
}

void TZelMainForm::closeEvent(QCloseEvent* event) {
    // A second request (the session ending while the save query is open) waits for the answer.
    if (closeQueryOpen_) {
        event->ignore();
        return;
    }
    // A game being opened or saved, or a flow waiting for the player's answer, is in the middle
    // of its work: the window closes once it is done.
    if (busy_ || gameFlows_ > 0) {
        closeWaiting_ = true;
        event->ignore();
        return;
    }
    closeQueryOpen_ = true;
    const bool closing = FormCloseQuery();
    closeQueryOpen_ = false;
    event->setAccepted(closing);
    // The game was saved or given up by the player's answer.
    if (closing)
        recovery_->Remove();
}

void TZelMainForm::EndSession() {
    if (ProgramData != nullptr)
        ProgramData->SetCompressLevel(A_MozCompressLevel->isChecked());
    // A game half opened or half saved is no game to keep: the copy of before stays.
    if (!busy_)
        recovery_->KeepForNextStart();
}

bool TZelMainForm::FormCloseQuery() {
    if (ProgramData != nullptr)
        ProgramData->SetCompressLevel(A_MozCompressLevel->isChecked());
    return QuerySaveGame();
}

// --- pages

void TZelMainForm::SwitchPage(int page) {
    if (ProgramData != nullptr)
        ProgramData->ActivePage = page;
    if (page == kGamePage) {
        PageControl1->setCurrentWidget(TabSheet1);
        editor_->StartCleanUpCountdown();
        UpdateFiguresButton();
    } else {
        PageControl1->setCurrentWidget(editor_->Sheet());
        editor_->StopCleanUpCountdown();
        if (A_ShowMovePane->isChecked()) {
            A_ShowMovePane->setChecked(false);
            A_ShowMovePaneExecute();
        }
        figures_->EditorShown();
        ProcessPendingMessages();
    }
    UpdateFinishedPicture();
    UpdatePlayClock();
}

void TZelMainForm::PageControl1Change() {
    if (ProgramData == nullptr)
        return;
    QWidget* current = PageControl1->currentWidget();
    if (ProgramData->ActivePage == kGamePage && current != TabSheet1)
        SwitchPage(kEditorPage);
    else if (ProgramData->ActivePage == kEditorPage && current != editor_->Sheet())
        SwitchPage(kGamePage);
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    tag_ = 0;
}

// --- idle processing

void TZelMainForm::ApplicationEvents1Idle() {
    // While a game opens or is saved, its board must not be laid out or checked.
    if (busy_ || ProgramData == nullptr)
        return;
    switch (idleState_) {
    case kIdleFirstShow:
        // The activation may not come on every desktop (focus-stealing prevention): the
        // first idle pass of the shown window does its work then.
        FormActivate();
        ShowToolbars(true);
        ResetSidePanelTabs();
        update();
        ProcessPendingMessages();
        idleState_ = kIdleSteady;
        PageControl1->setFocus();
        break;
    case kIdleSteady:
        SteadyIdleStep();
        break;
    case kIdleRelayout:
        if (HasGame()) {
            board_->Arrange();
            if (FinishedPictureShown())
                finishedPicture_->FollowBoard(*board_);
        }
        PageControl1->update();
        raise();
        idleState_ = kIdleSteady;
        break;
    default:
        idleState_ = kIdleSteady;
        break;
    }
    UpdateActions();
    UpdateFinishedPicture();
    UpdatePlayClock();
    recovery_->Notice();
}

void TZelMainForm::SteadyIdleStep() {
    if (!HasGame())
        return;
    // The marker ends the caption: a file name may hold " *" itself.
    const QString caption = windowTitle();
    if (board_->Modified && !caption.endsWith(kChangeMarker))
        setWindowTitle(caption + kChangeMarker);
    else if (!board_->Modified && caption.endsWith(kChangeMarker))
        setWindowTitle(caption.chopped(kChangeMarker.size()));
    if (board_->IsComplete() && board_->Modified) {
        board_->RecountCorrect();
        if (board_->IsComplete())
            StartCelebration();
    }
}

void TZelMainForm::UpdateActions() {
    A_SaveGameUpdate();
    A_ResetGameUpdate();
    A_ContinueLastGameUpdate();
    A_UndoUpdate();
    editor_->A_CellsShapeUpdate();
    editor_->A_MozCompressLevelUpdate();
    figures_->A_CreateFigureUpdate();
}

// --- layout

void TZelMainForm::ShowToolbars(bool visible) {
    // The pane toolbar stands in for the game toolbar while it shows.
    sToolBar1->setVisible(visible && !A_ShowMovePane->isChecked());
    TBar_MovePane->setVisible(visible && A_ShowMovePane->isChecked());
    editor_->ToolBar()->setVisible(visible);
}

void TZelMainForm::LayoutControls() {
    QToolBar* sToolBar2 = editor_->ToolBar();
    const QList<const QWidget*> toolbars = {sToolBar1, sToolBar2, TBar_MovePane};
    for (QToolBar* bar : {sToolBar1, sToolBar2, TBar_MovePane}) {
        const QWidget* parent = bar->parentWidget();
        const QSize size = bar->sizeHint();
        setGeometryIfChanged(bar, QRect((parent->width() - size.width()) / 2,
                                        parent->height() + parent->y() - size.height() - 1,
                                        size.width(), size.height()));
        if (bar->isVisible())
            raiseIfCovered(bar, toolbars);
    }
    if (const auto* settingsTab = findChild<QWidget*>(QStringLiteral("B_Settings"))) {
        const int height = settingsTab->height() + 1;
        const int left = PageControl1->x() + 2 * 130 + 2;
        const int top = PageControl1->y() + PageControl1->height() - height - 2;
        setGeometryIfChanged(P_Hint, QRect(left, top, settingsTab->x() - left - 4, height));
    }
    for (TImage* picture : {Splash_Img1, Celeb_Img}) {
        const QSize room = Panel1->size() - picture->size();
        setGeometryIfChanged(picture,
                             QRect(QPoint(room.width() / 2, room.height() / 2), picture->size()));
    }
    // The times of a completed game, under the celebration's picture.
    if (SL_PlayTime != nullptr)
        setGeometryIfChanged(SL_PlayTime,
                             QRect(QPoint((Panel1->width() - SL_PlayTime->width()) / 2,
                                          Celeb_Img->geometry().bottom() + 9),
                                   SL_PlayTime->size()));
}

// --- keys

bool TZelMainForm::FormKeyDown(const QKeyEvent* key) {
    if (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return false;
    const bool keypad = key->modifiers() & Qt::KeypadModifier;
    switch (key->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: {
        if (board_ == nullptr || ProgramData->ActivePage != kGamePage)
            return false;
        const int direction = key->key() == Qt::Key_Left    ? kPaneLeft
                              : key->key() == Qt::Key_Right ? kPaneRight
                              : key->key() == Qt::Key_Up    ? kPaneUp
                                                            : kPaneDown;
        MovePane(direction);
        return true;
    }
    case Qt::Key_Insert:
    case Qt::Key_Delete:
        return true;
    case Qt::Key_Plus:
    case Qt::Key_Minus:
        return keypad;
    case Qt::Key_F1:
        SwitchPage(kGamePage);
        return true;
    case Qt::Key_F2:
        SwitchPage(kEditorPage);
        return true;
    case Qt::Key_F11:
        ProgramData->DiagnosticMode = !ProgramData->DiagnosticMode;
        return true;
    default:
        return false;
    }
}

bool TZelMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (editor_->ApplicationEvents1Message(watched, event))
        return true;
    if (HeldOffTheBoard(watched, event))
        return true;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // Keys reach the window's controls (not the window system's windows, nor dialogs).
        if (!watched->isWidgetType() || ProgramData == nullptr)
            return false;
        const auto* widget = static_cast<QWidget*>(watched);
        if (widget->window() != this)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (FinishedPictureKey(key))
            return true;
        return event->type() == QEvent::KeyPress && FormKeyDown(key);
    }
    case QEvent::Wheel:
        // The board panel and the tiles, frames and toolbars on it: the notch is used up here,
        // so that it is not handled again on its way to the panel.
        if (watched == Panel1 ||
            (watched->isWidgetType() && static_cast<QWidget*>(watched)->parentWidget() == Panel1)) {
            FormMouseWheel(static_cast<QWheelEvent*>(event));
            return true;
        }
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != this)
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        // The times of the last game stay until the player goes on.
        if (event->type() == QEvent::MouseButtonPress && !SL_PlayTime->isHidden() &&
            !T_Celebration->isActive())
            HidePlayTimes();
        if (widget->property("RoutedToBoard").toBool())
            Panel1Mouse(widget, static_cast<QMouseEvent*>(event));
        return false;
    }
    default:
        return false;
    }
}

// --- messages

bool TZelMainForm::event(QEvent* event) {
    if (event->type() != WindowMessageEvent::eventType())
        return QMainWindow::event(event);
    const auto* message = static_cast<WindowMessageEvent*>(event);
    switch (message->message()) {
    case WM_FIGURE_MENU:
        WMFigureMenu(message->wParam());
        break;
    case WM_NET_LINE_CLICK:
        WMNetLineClick(message->wParam(), message->lParam());
        break;
    case WM_SELECT_FIGURE:
        figures_->SelectFigure(static_cast<int>(message->lParam()));
        break;
    case WM_DESELECT_FIGURE:
        figures_->DeselectFigure(static_cast<int>(message->lParam()));
        break;
    case WM_FIGURES_PANEL_OPENED:
        UpdateFiguresButton();
        break;
    case WM_SETTINGS_PANEL_OPENED:
        settings_->SettingsPanelOpened();
        break;
    case WM_PROGRESS:
        WMProgress(message->wParam(), message->lParam());
        break;
    case WM_OPEN_FILE_REQUEST:
        WMOpenFileRequest();
        break;
    default:
        break;
    }
    return true;
}

void TZelMainForm::WMFigureMenu(qint64 point) {
    // Screen coordinates, 16 bits each; the signed halves keep screens left of or above the
    // primary one.
    menuPoint_ = QPoint(static_cast<qint16>(point & 0xFFFF), static_cast<qint16>(point >> 16));
    figures_->ShowMenu(menuPoint_);
}

void TZelMainForm::WMNetLineClick(qint64 kind, qint64 button) {
    if (editor_->EditorIsActive()) {
        editor_->Splash_Img2MouseDown(button == 0   ? Qt::LeftButton
                                      : button == 1 ? Qt::RightButton
                                                    : Qt::MiddleButton);
        return;
    }
    if (ProgramData != nullptr && ProgramData->ActivePage == kGamePage && HasGame())
        board_->HandleMessage(WM_NET_LINE_CLICK, kind, button);
}

void TZelMainForm::WMProgress(qint64 total, qint64 step) {
    if (step > 0) {
        // setValue repaints the bar only when what it shows changes.
        G_Progress->setValue(G_Progress->value() + 1);
    } else if (total > 0) {
        G_Progress->move((width() - G_Progress->width()) / 2,
                         (height() - G_Progress->height()) / 2);
        G_Progress->setRange(0, static_cast<int>(std::min<qint64>(total, INT_MAX)));
        G_Progress->setValue(0);
        G_Progress->setVisible(true);
        G_Progress->raise();
        G_Progress->update();
    } else {
        G_Progress->setVisible(false);
        G_Progress->lower();
        G_Progress->update();
    }
    ProcessPendingMessages();
}

void TZelMainForm::WMOpenFileRequest() {
    // Opening a game now would pull the board from under the one being built or saved, or
    // from under the flow whose question is open.
    if (busy_ || gameFlows_ > 0) {
        openRequestWaiting_ = true;
        return;
    }
    const QString valueName = QStringLiteral("OpenFileRequestName");
    QString path;
    {
        const auto request =
            std::make_unique<UREGistrySimple>(valueName, KEY_WRITE, HKEY_CURRENT_USER);
        path = request->ReadText();
        // Emptied before the game opens: opening processes events, and a request handled
        // there again, or a newer one written meanwhile, must not be lost or repeated.
        request->WriteText(QString());
    }
    if (isVisible()) {
        // Another process may not take the focus on Linux desktops: the window comes forward.
        if (isMinimized())
            showNormal();
        raise();
        activateWindow();
    }
    // The save query comes before the handed file heads the recent list: until then the head
    // is the current game's own file, which "Yes" saves into.
    if (IsGameFile(path) && QuerySaveGame()) {
        ProgramData->SetLastFile(path);
        // The handed game is what the player asked to see, also from the editor's page.
        if (ProgramData->ActivePage != kGamePage)
            SwitchPage(kGamePage);
        A_ContinueLastGameExecute(nullptr);
    }
}

#pragma once

#include "platform/dialogs.h"

#include <QMainWindow>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class ApplicationEvents;
class DelayedHints;
class Extractor;
class FigureActions;
class FinishedPictureView;
class GameDesk;
class IniFile;
class MosaicEditor;
class NetCells;
class QAction;
class QFrame;
class QLabel;
class QKeyEvent;
class QMouseEvent;
class QMenu;
class QComboBox;
class QProgressBar;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolButton;
class QWheelEvent;
class TAnySidePanel;
class TFlashingAnySidePanel;
class RecoveryCopy;
class PlayTime;
class SettingsPage;
class SkinEngine;
class TImage;
class WindowClassServer;

// The main window: the game page (Mosaic) and the editor page, the toolbars, the progress bar,
// the timers and the actions. It owns the board and the package reader, runs the idle state
// machine that keeps the caption's change marker and starts the celebration, and receives the
// program's window messages. Other processes find it by its class name "TZelMainForm".
//
// The code is split by concern: zel_main_form.cpp (creation, events, idle, keys, layout,
// dispatch, closing), zel_main_form_components.cpp (the components), zel_main_form_game_files.cpp
// (opening and saving games), zel_main_form_board.cpp (the board's mouse, pane moves,
// completion and celebration), zel_main_form_figures.cpp (the drawers, the figure actions and
// the wheel preview), zel_main_form_settings.cpp (the settings page's handlers, skins, hints);
// the editor page and the settings page are objects of their own, MosaicEditor and
// SettingsPage.
class TZelMainForm : public QMainWindow {
    Q_OBJECT

public:
    explicit TZelMainForm(QWidget* parent = nullptr);
    ~TZelMainForm() override;

    // --- the frame
    // kGamePage or kEditorPage.
    void SwitchPage(int page);
    // AppTitle, followed by " :: " and the name when there is one.
    void SetWindowCaption(const QString& name);
    // A board exists and holds at least one tile.
    bool HasGame() const;
    void ShowToolbars(bool visible);
    // Centres the toolbars at the bottom of their pages, places the hint bar and centres the
    // start and celebration pictures.
    void LayoutControls();
    // Shows the figures drawer's tab button while the board holds figures (true), else hides
    // it (false); `forceHide` always hides it.
    bool UpdateFiguresButton(bool forceHide = false);
    GameDesk* Board() const { return board_.get(); }

    // The size of the screen the window is on; the mosaic and picture size checks use it.
    QSize ScreenSize() const;
    // Makes ScreenSize() answer `size` in every window, and the screen's available area be that
    // size at (0, 0) (an empty size restores the real ones).
    static void OverrideScreenSize(const QSize& size);

    // --- the finished picture and the clock (zel_main_form_preview_and_clock.cpp)
    // The finished picture covers the board (Space is held and no drag is under way).
    bool FinishedPictureShown() const;
    // The time this game has been played, and whether its clock runs now.
    qint64 PlayedTime() const;
    bool PlayClockRunning() const;

    // The program ends without asking (a termination signal): the export setting goes into the
    // settings and a game with unsaved changes into its recovery copy.
    void EndSession();

    // --- the interface language (zel_main_form_language.cpp)
    // Fills the language list and applies the current language's captions and hints to the
    // window, once per language.
    void ApplyLanguage();
    // The player picked a language in ComB_Language: its texts replace the current ones at once.
    void ComB_LanguageChange();

    // --- games (zel_main_form_game_files.cpp)
    // Opens the saved game, or with an empty path the package MosaicFileName in the
    // repository folder as a new game, replacing the board.
    void OpenGame(const QString& savedGamePath);
    // Asks whether to save a changed game; false when the user cancels (or the save asked for
    // did not happen).
    bool QuerySaveGame();
    void A_NewGameExecute();
    void A_LoadGameExecute();
    void A_SaveGameExecute();
    void A_SaveGameAsExecute();
    void A_SaveExecute();
    void A_ResetGameExecute();
    // Opens the recent entry of the sub-item `sender`, or the head of the recent list when
    // called otherwise (start-up loading, the hand-off).
    void A_ContinueLastGameExecute(QObject* sender);
    void ToolButton1Click();
    void SetReposDir(const QString& folder);
    void SetSavedDir(const QString& folder);
    void SetImgDir(const QString& folder);
    // The kinds of PrepareOpenDialog (mosaic, saved game, picture) and of PrepareSaveDialog
    // (mosaic export, saved game).
    enum DialogKind : int {
        kDialogMosaic = 1,
        kDialogMosaicExport = 2,
        kDialogSaveGame = 3,
        kDialogLoadGame = 4,
        kDialogPicture = 5,
    };
    void PrepareOpenDialog(int kind);
    void PrepareSaveDialog(int kind);
    // A package of the repository folder chosen at random, preferring one that is not the
    // last game; empty when there is none.
    QString PickRandomMosaic() const;

    // --- the settings page, skins and hints (zel_main_form_settings.cpp)
    SettingsPage* Settings() const { return settings_; }
    SkinEngine* Skins() const { return skins_.get(); }
    // The skin list: entry 0 "Стандартный" (no skin), then the engine's skins in its order;
    // the skin combo box shows it with the built-in skins under their names of the text table.
    void FillSkinList();
    // Start-up: the skin of ActiveSkin (none for 0; the engine's first skin for -1 or an index
    // past the list, which ActiveSkin then names), shown in the combo box.
    void ApplySavedSkin();
    // The skin chosen in the combo box: ActiveSkin, the engine switched off for 0, otherwise
    // that skin on the whole application at once.
    void ComB_SkinSelectChange();
    // The index is 0 or that of a built-in skin.
    bool IsListedSkinIndex(int index) const;
    const QStringList& SkinList() const { return skinList_; }
    DelayedHints* Hints() const { return hints_; }

    // --- the board (zel_main_form_board.cpp)
    // Shifts the whole arrangement by one cell (PaneDirection).
    void MovePane(int direction);
    // Ctrl+Z and Ctrl+Shift+Z (or Ctrl+Y): the last move undone, the next one redone.
    void A_UndoExecute();
    void A_RedoExecute();

    // --- the editor page (mosaic_editor.cpp)
    // The net over the editor's picture; null until the first picture has been shown.
    const NetCells* EditorNetCells() const;
    // The settings of the open and save dialogs that PrepareOpenDialog and PrepareSaveDialog
    // made last.
    const Dialogs::FileRequest& OpenDialogRequest() const { return OFD_LoadFile; }
    const Dialogs::FileRequest& SaveDialogRequest() const { return SFD_SaveFile; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // --- the interface language (zel_main_form_language.cpp)
    QComboBox* LanguageBox() const;
    // What follows a switch of language beyond the captions: the settings page's layout, the
    // skin names.
    void LanguageChanged();

    // --- creation (zel_main_form_components.cpp)
    void CreateComponents();
    void CreateActions();
    void CreateGamePage();
    void CreatePanelsAndTimers();
    void CreateMenus();

    // --- events and the idle state machine (zel_main_form.cpp)
    void FormShow();
    void FormActivate();
    void FormResize();
    bool FormCloseQuery();
    // True when the key was used up.
    bool FormKeyDown(const QKeyEvent* key);
    void PageControl1Change();
    void ApplicationEvents1Idle();
    void SteadyIdleStep();
    // The update handlers of the actions, run at every idle pass.
    void UpdateActions();
    void A_SaveGameUpdate();
    void A_ResetGameUpdate();
    void A_ContinueLastGameUpdate();
    // Undo and redo while the game page shows a game that can take them.
    void A_UndoUpdate();
    void ApplySettingsToActions();
    void WMProgress(qint64 total, qint64 step);
    void WMFigureMenu(qint64 point);
    void WMNetLineClick(qint64 kind, qint64 button);
    // A second start has put a file path into "OpenFileRequestName".
    void WMOpenFileRequest();
    // Lets pending events run; while the window is busy, the player's input waits.
    void ProcessPendingMessages();
    // False when the window is busy already; EndBusy replays what waited meanwhile.
    bool BeginBusy();
    void EndBusy();
    // Posts the hand-off and the close that waited, once no work or game flow is under way.
    void ReplayWaitingRequests();

    // Held by a game flow that asks the player (the save query, the file dialogs) on its way:
    // a hand-off or a close arriving while a dialog is open waits until the flow has ended,
    // so the flow goes on with the game its questions were about.
    class GameFlow {
    public:
        explicit GameFlow(TZelMainForm& window) : window_(window) { ++window_.gameFlows_; }
        ~GameFlow() {
            --window_.gameFlows_;
            window_.ReplayWaitingRequests();
        }
        GameFlow(const GameFlow&) = delete;
        GameFlow& operator=(const GameFlow&) = delete;

    private:
        TZelMainForm& window_;
    };

    // --- games (zel_main_form_game_files.cpp)
    void StartUpLoading();
    // The recovery copy of the open game (ui/recovery_copy.h), made by the constructor.
    void CreateRecoveryCopy();
    // Offers to restore the game a run that ended unasked left unsaved; true when it is open.
    bool RestoreRecoveryCopy();
    // The save query, then the open dialog of the kind; a chosen file with the extension opens.
    void ChooseAndOpen(int dialogKind, const QString& extension);
    // Opens a package (".mzt") as a new game or a saved game (".smg"), any letter case.
    void OpenGameFile(const QString& path);
    // The steps of OpenGame inside its restoring block.
    void OpenGameSteps(const QString& savedGamePath);
    // Reads the package's description, fits the window and builds the board; for a saved game
    // (`savedGeometry` set) places the window and the tiles as `savedGame` says. Throws when
    // the package cannot make a board.
    void BuildBoard(const QString& packagePath, const QString& savedGamePath,
                    const IniFile& savedGame, const std::optional<QRect>& savedGeometry);
    // Makes room for a mosaic whose description gives its cell size (`cell` not empty); false
    // (after telling the player) when the screen is too small for it.
    bool FitWindowToMosaic(QSize cell);
    void MakeWindowNormal();
    // Writes the saved game; false (after telling the player) when it could not be written.
    bool SaveGameTo(const QString& filePath);
    // The mosaic package of the open game, as the saved game names it.
    QString SourcePackagePath() const;
    void ShowMessage(const QString& text, const QString& caption);

    // --- the board (zel_main_form_board.cpp)
    void WatchBoardInput(QWidget* widget);
    // The board panel's mouse handler for the window's own controls (WatchBoardInput).
    void Panel1Mouse(QWidget* sender, const QMouseEvent* event);
    void BringGameToolbarsToFront();
    void A_ShowMovePaneExecute();
    void PaneButtonClick(const QToolButton* button);
    // A move of the history undone (forward: redone), and the window brought up to date.
    void StepHistory(bool forward);
    // The game page shows a game that no drag, celebration or opening is busy with.
    bool HistoryAvailable() const;
    void StartCelebration();
    void T_CelebrationTimer();
    // Ends a running celebration at once (the board is going).
    void StopCelebration();
    void DestroyBoard();

    // --- the finished picture and the clock (zel_main_form_preview_and_clock.cpp)
    void CreatePlayerAids();
    bool FinishedPictureAllowed() const;
    // Space pressed or released on the game page; true when the key was used up.
    bool FinishedPictureKey(const QKeyEvent* key);
    // Shows or hides the finished picture as Space, the page, the window and a drag allow.
    void UpdateFinishedPicture();
    // The event is input the board must not get while the finished picture shows.
    bool HeldOffTheBoard(const QObject* watched, const QEvent* event) const;
    // Runs the game's clock while the window is active, the game page shows and the game is
    // not complete; stops it otherwise.
    void UpdatePlayClock();
    // A game was opened (a saved game when `savedGame` is given): its clock starts over.
    void StartPlayClock(const IniFile* savedGame);
    // The game was saved as `savedGame` (its recovery copy): its clock is kept for loading it
    // again.
    void PlayClockOfSavedGame(const IniFile& savedGame, bool recoveryCopy = false);
    // The picture is complete: the clock stops and the celebration tells the times.
    void ShowPlayTimes();
    void HidePlayTimes();
    // --- the settings page, skins and hints (zel_main_form_settings.cpp)
    void CreateSettingsPage();
    void A_StickButtonsExecute();
    void A_ButsFrameExecute();
    void A_ShowSplashOnStartExecute();
    void A_LoadLastGameOnStartExecute();
    void A_ShowHintsExecute();
    // The current hint changed: in the diagnostic mode the hint bar echoes it.
    void ShowHintInBar(const QString& hint);

    // --- drawers, figures and the wheel preview (zel_main_form_figures.cpp)
    void CreateFigureParts();
    // After a resize and an opened game: both drawers closed at their rest places.
    void PlaceSidePanels();
    void HostSidePanels();
    // The first idle pass: the tabs at their rest size.
    void ResetSidePanelTabs();
    void FormMouseWheel(const QWheelEvent* wheel);

    // Components, named as the window's form names them.
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* Panel1 = nullptr;
    TImage* Splash_Img1 = nullptr;
    TImage* Celeb_Img = nullptr;
    QLabel* SL_PlayTime = nullptr;
    QToolBar* sToolBar1 = nullptr;
    QToolButton* ToolButton1 = nullptr;
    QToolButton* ToolButton4 = nullptr;
    QToolBar* TBar_MovePane = nullptr;
    QFrame* P_Bottom = nullptr;
    QFrame* P_Top = nullptr;
    QFrame* P_Hint = nullptr;
    QProgressBar* G_Progress = nullptr;
    QTimer* T_ShowHint = nullptr;
    QTimer* T_Celebration = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QMenu* PopupMenu3 = nullptr;
    QMenu* MI_ContinueLastGame = nullptr;
    QAction* MI_NewGame = nullptr;
    QAction* MI_ResetGame = nullptr;
    QAction* RecentItems[10] = {};
    ApplicationEvents* ApplicationEvents1 = nullptr;

    QAction* A_NewGame = nullptr;
    QAction* A_LoadGame = nullptr;
    QAction* A_SaveGame = nullptr;
    QAction* A_SaveGameAs = nullptr;
    QAction* A_Save = nullptr;
    QAction* A_ResetGame = nullptr;
    QAction* A_ContinueLastGame = nullptr;
    QAction* A_ShowMovePane = nullptr;
    QAction* A_Undo = nullptr;
    QAction* A_Redo = nullptr;
    QAction* A_StickButtons = nullptr;
    QAction* A_ButsFrame = nullptr;
    QAction* A_ShowSplashOnStart = nullptr;
    QAction* A_LoadLastGameOnStart = nullptr;
    QAction* A_ShowHints = nullptr;
    QAction* A_MozCompressLevel = nullptr;
    QAction* A_CellsShape = nullptr;
    QAction* A_ShowFinishedPicture = nullptr;
    QAction* A_KeepPlayTimes = nullptr;
    QAction* A_OfferScaledPicture = nullptr;
    QAction* A_UndoMoves = nullptr;

    // The open and save dialogs' settings, made by PrepareOpenDialog and PrepareSaveDialog.
    Dialogs::FileRequest OFD_LoadFile;
    Dialogs::FileRequest SFD_SaveFile;

    std::unique_ptr<Extractor> extractor_;
    std::unique_ptr<GameDesk> board_;
    std::unique_ptr<MosaicEditor> editor_;
    TAnySidePanel* settingsPanel_ = nullptr;
    SettingsPage* settings_ = nullptr;
    std::unique_ptr<SkinEngine> skins_;
    QStringList skinList_;
    QList<int> builtInSkins_; // 0 and the skin list's indices of the built-in skins
    DelayedHints* hints_ = nullptr;
    TFlashingAnySidePanel* figuresPanel_ = nullptr;
    FigureActions* figures_ = nullptr;
    WindowClassServer* windowClassServer_ = nullptr;
    RecoveryCopy* recovery_ = nullptr;
    FinishedPictureView* finishedPicture_ = nullptr;
    std::unique_ptr<PlayTime> playTime_;
    bool spaceHeld_ = false;

    int tag_ = 1; // 1 until the first resize has done its one-time work
    // The idle state machine: the first pass after showing, the steady step, and a new layout
    // of the board after a real resize.
    enum IdleState : int { kIdleFirstShow = 1, kIdleSteady = 2, kIdleRelayout = 4 };
    int idleState_ = kIdleSteady;
    bool activated_ = false;
    QSize lastSize_;
    QString reposDir_;
    QString savedDir_;
    QString imgDir_;
    QPoint menuPoint_; // where the last pop-up menu of the window opened
    // Opening, saving or resetting a game processes events on its way while the board is in
    // use: another opening, a hand-off or closing waits until the work is done.
    bool busy_ = false;
    int gameFlows_ = 0; // game flows under way (GameFlow)
    bool openRequestWaiting_ = false;
    bool closeWaiting_ = false;
    bool closeQueryOpen_ = false;
    // The celebration's run: T_Celebration's tag holds the tiles still to go into it.
    int celebrationTag_ = 0;
    bool celebrationStarted_ = false;
    bool celebrationShowing_ = false;
    int celebrationCount_ = 0;
    int celebrationStep_ = 0;
};

#pragma once

#include <QLineEdit>
#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;

// A folder editor: the path of a folder as text (at most 255 characters) with a button at its
// end that browses for a folder through the program's dialogs, starting at the file system's
// root. Its label is a control of its own beside it.
class FolderEdit : public QLineEdit {
    Q_OBJECT

public:
    FolderEdit(QWidget* parent, const QString& name, const QString& hint);

    // Opens the folder dialog; a chosen folder becomes the text.
    void Browse();

    QAction* BrowseAction = nullptr;
};

// The settings page that the settings drawer hosts: the page control PageControl_SetGame filling
// P_Bottom with its sheets "Общие" (TS_SetCommon), "Мозаика" (TS_SetGame), "Редактор"
// (TS_SetEdit) and "О программе" (TS_SetAbout), every control under its component name, and
// the help button BB_ShowHelp in the top-right corner. Check boxes show their action's caption,
// hint and check mark; a click runs the action.
//
// The sheets are laid out lazily: each layout pass raises the sheet's tag (the "Tag" property),
// and a sheet whose tag has reached 3 is left as it is until ResetLayoutCounts.
class SettingsPage : public QObject {
    Q_OBJECT

public:
    // The sheets that take switches (AddSwitch).
    enum Sheet : int { kSheetCommon = 0, kSheetGame = 1 };
    static constexpr int kMaxLayoutPasses = 3;

    // The window's setting actions that the check boxes show, and what the window does for the
    // page's controls.
    struct Hooks {
        QAction* A_StickButtons = nullptr;
        QAction* A_ButsFrame = nullptr;
        QAction* A_ShowSplashOnStart = nullptr;
        QAction* A_LoadLastGameOnStart = nullptr;
        QAction* A_ShowHints = nullptr;
        QAction* A_MozCompressLevel = nullptr;
        // SetReposDir and SetSavedDir of the window.
        std::function<void(const QString&)> setReposDir;
        std::function<void(const QString&)> setSavedDir;
    };

    // Builds the page inside `bottom` (P_Bottom); the controls and the action A_ShowHelp are
    // children of `window` (the action) and of the page.
    SettingsPage(QWidget* window, QFrame* bottom, const Hooks& hooks);
    ~SettingsPage() override;
    SettingsPage(const SettingsPage&) = delete;
    SettingsPage& operator=(const SettingsPage&) = delete;

    // Adds a check box named `name` to the "Показывать" group of "Общие" (kSheetCommon) or to
    // the "Игровое поле" group of "Мозаика" (kSheetGame). It shows the checkable action's
    // caption, hint and check mark; a click runs the action. The sheet is laid out afresh.
    QCheckBox* AddSwitch(Sheet sheet, const QString& name, QAction* action);

    // The change handler of the page control: `sender` is the page control (the user changed
    // the sheet, or the drawer opened the first time) or P_Bottom (every sheet is laid out).
    void PageControl_SetGameChange(QObject* sender);
    // Lets every sheet be laid out again (new texts, another skin).
    void ResetLayoutCounts();
    // Lays out every sheet afresh: the counters from 0, then a pass for P_Bottom.
    void Relayout();
    // The layout passes a sheet (or the page control) has had since the last reset.
    static int LayoutPasses(const QObject* control);

    // The first resize of the main window: "Общие" current, every sheet laid out.
    void FirstResize();
    // The drawer opened the first time: lay out, show the help button, lay out again.
    void SettingsPanelOpened();

    // The folder editors' texts (SetReposDir, SetSavedDir).
    void ShowReposDir(const QString& folder);
    void ShowSavedDir(const QString& folder);

    QComboBox* SkinSelect() const { return ComB_SkinSelect; }
    QComboBox* Language() const { return ComB_Language; }
    QTabWidget* Pages() const { return PageControl_SetGame; }

    // Opens the help document named by text 38 when it lies beside the program's data.
    void A_ShowHelpExecute();
    // Opens the gallery page of text 34 when it is a web address.
    void B_ShareMosaicClick();
    // The help document's path: the shipped data folder and text 38, or empty when the name
    // holds folder parts or the file is not there.
    static QString HelpFilePath();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateCommonSheet();
    void CreateGameSheet();
    void CreateEditSheet();
    void CreateAboutSheet();
    QCheckBox* MakeSwitch(QWidget* parent, const QString& name, QAction* action);
    void DE_MozReposDirChange();
    void DE_SavedGameDirChange();
    void LayOutSheet(QWidget* sheet);
    void LayOutCommonSheet();
    void LayOutGameSheet();
    void LayOutEditSheet();
    void LayOutAboutSheet();

    QWidget* window_;
    Hooks hooks_;
    QFrame* P_Bottom;
    QTabWidget* PageControl_SetGame = nullptr;
    QWidget* TS_SetCommon = nullptr;
    QWidget* TS_SetGame = nullptr;
    QWidget* TS_SetEdit = nullptr;
    QWidget* TS_SetAbout = nullptr;
    QGroupBox* GB_DirsSelect = nullptr;
    QGroupBox* GB_SkinSelect = nullptr;
    QGroupBox* GB_ShowOrNot = nullptr;
    QGroupBox* GB_GameField = nullptr;
    QGroupBox* GB_OutMozSettings = nullptr;
    QLabel* SL_MozReposDir = nullptr;
    QLabel* SL_SavedGameDir = nullptr;
    FolderEdit* DE_MozReposDir = nullptr;
    FolderEdit* DE_SavedGameDir = nullptr;
    QComboBox* ComB_SkinSelect = nullptr;
    QComboBox* ComB_Language = nullptr;
    QPushButton* B_ShareMosaic = nullptr;
    QToolButton* BB_ShowHelp = nullptr;
    QAction* A_ShowHelp = nullptr;
    QLabel* SL_AboutIcon = nullptr;
    QLabel* SL_AboutName = nullptr;
    QLabel* SL_AboutVersion = nullptr;
    QLabel* SL_AboutText = nullptr;
    QLabel* SL_AboutPhotos = nullptr;
    QLabel* SL_AboutLicence = nullptr;
};

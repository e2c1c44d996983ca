// The main window's components, made once by the constructor under their component names.
#include "app/program_data.h"
#include "desk/game_desk.h"
#include "desk/undo_history.h"
#include "net/t_image.h"
#include "resources/zellora_pictures.h"
#include "ui/form_components.h"
#include "ui/mosaic_editor.h"
#include "ui/settings_page.h"
#include "ui/zel_main_form.h"

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

constexpr int kTabWidth = 130;

// Page tabs of one width, whatever their captions.
class FixedWidthTabBar : public QTabBar {
public:
    using QTabBar::QTabBar;

protected:
    QSize tabSizeHint(int index) const override {
        return QSize(kTabWidth, QTabBar::tabSizeHint(index).height());
    }
};

class PageControl : public QTabWidget {
public:
    explicit PageControl(QWidget* parent) : QTabWidget(parent) {
        // QTabWidget::setTabBar has to be called before any tab is added, so the bar is swapped
        // here in the constructor, before CreateGamePage and the editor add their pages.
        setTabBar(new FixedWidthTabBar(this));
        setTabPosition(QTabWidget::South);
    }
};

} // namespace

// The order matters: the actions come first because buttons, menus and the editor attach to them,
// and PageControl1 has to exist before the game page and the editor add pages to it.
void TZelMainForm::CreateComponents() {
    CreateActions();
    PageControl1 = new PageControl(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    setCentralWidget(PageControl1);
    CreateGamePage();
    // The editor is handed A_CellsShape and A_MozCompressLevel, so it can only be built after
    // CreateActions.
    editor_ = std::make_unique<MosaicEditor>(*this, PageControl1, A_CellsShape, A_MozCompressLevel);
    CreatePanelsAndTimers();
    CreateSettingsPage();
    CreateMenus();
    // FigureActions is handed P_Top, sToolBar1, TBar_MovePane and PopupMenu3, so this call has to
    // follow CreatePanelsAndTimers, CreateGamePage and CreateMenus.
    CreateFigureParts();
    editor_->CreateEditorTools();
    CreatePlayerAids();
    settings_->AddSwitch(SettingsPage::kSheetGame, QStringLiteral("CB_UndoMoves"), A_UndoMoves);
    // Adding the first tab to a QTabWidget emits currentChanged. Connecting only after every page
    // is built keeps PageControl1Change from running during construction.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TZelMainForm::PageControl1Change);
    // This covers the two game toolbars and the page tab bar, with the children they have at this
    // point. A control added to them later is not marked.
    for (QWidget* control : {static_cast<QWidget*>(sToolBar1), static_cast<QWidget*>(TBar_MovePane),
                             static_cast<QWidget*>(PageControl1->findChild<QTabBar*>())}) {
        WatchBoardInput(control);
        // Mouse tracking is set per widget. Without it, a child button would send move events only
        // while a mouse button is held, and a sticky tile would stop following the pointer over
        // it.
        for (QWidget* child : control->findChildren<QWidget*>())
            WatchBoardInput(child);
    }
}

void TZelMainForm::CreateActions() {
    // The new action is created with the window as its parent and written into the given field. It
    // is also returned, so a single call can both build the action and be passed to connect.
    const auto action = [this](QAction*& field, const char* name, const char* caption,
                               QStyle::StandardPixmap icon = QStyle::SP_CustomBase) {
        field = new QAction(QString::fromUtf8(caption), this);
        field->setObjectName(QString::fromLatin1(name));
        // SP_CustomBase is the default for the icon argument and acts as the "no icon" marker.
        // Actions built with it get their icon set separately, as undo and redo do below.
        if (icon != QStyle::SP_CustomBase)
            field->setIcon(style()->standardIcon(icon));
        return field;
    };
    // Setting actions are checkable, carry no icon, and get a tooltip only when a hint is given.
    const auto setting = [&](QAction*& field, const char* name, const char* caption,
                             const char* hint = nullptr) {
        action(field, name, caption)->setCheckable(true);
        if (hint != nullptr)
            field->setToolTip(QString::fromUtf8(hint));
    };
    connect(action(A_NewGame, "A_NewGame", "Новая игра", QStyle::SP_FileIcon), &QAction::triggered,
            this, &TZelMainForm::A_NewGameExecute);
    connect(action(A_LoadGame, "A_LoadGame", "Загрузить игру", QStyle::SP_DialogOpenButton),
            &QAction::triggered, this, &TZelMainForm::A_LoadGameExecute);
    connect(action(A_SaveGame, "A_SaveGame", "Сохранить игру", QStyle::SP_DialogSaveButton),
            &QAction::triggered, this, &TZelMainForm::A_SaveGameExecute);
    connect(action(A_SaveGameAs, "A_SaveGameAs", "Сохранить игру как", QStyle::SP_DialogSaveButton),
            &QAction::triggered, this, &TZelMainForm::A_SaveGameAsExecute);
    connect(action(A_Save, "A_Save", "Сохранить", QStyle::SP_DialogSaveButton), &QAction::triggered,
            this, &TZelMainForm::A_SaveExecute);
    connect(action(A_ResetGame, "A_ResetGame", "Сбросить текущую игру", QStyle::SP_BrowserReload),
            &QAction::triggered, this, &TZelMainForm::A_ResetGameExecute);
    // The handler receives the action that fired it. Here that is A_ContinueLastGame itself, while
    // each recent-game item in CreateMenus passes itself.
    connect(
        action(A_ContinueLastGame, "A_ContinueLastGame", "Продолжить игру", QStyle::SP_MediaPlay),
        &QAction::triggered, this, [this] { A_ContinueLastGameExecute(A_ContinueLastGame); });
    // This one is built by hand because its icon comes from MovePaneIcon rather than from the
    // style.
    A_ShowMovePane = new QAction(MovePaneIcon(), QStringLiteral("Переместить"), this);
    A_ShowMovePane->setObjectName(QStringLiteral("A_ShowMovePane"));
    A_ShowMovePane->setCheckable(true);
    connect(A_ShowMovePane, &QAction::triggered, this, &TZelMainForm::A_ShowMovePaneExecute);
    // The history's moves; the shortcuts work wherever the window has the focus.
    connect(action(A_Undo, "A_Undo", "Отменить ход"), &QAction::triggered, this,
            &TZelMainForm::A_UndoExecute);
    A_Undo->setIcon(UndoIcon(false));
    A_Undo->setToolTip(QStringLiteral("Отменить последний ход (Ctrl+Z)"));
    A_Undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    connect(action(A_Redo, "A_Redo", "Вернуть ход"), &QAction::triggered, this,
            &TZelMainForm::A_RedoExecute);
    A_Redo->setIcon(UndoIcon(true));
    A_Redo->setToolTip(QStringLiteral("Вернуть отменённый ход (Ctrl+Shift+Z или Ctrl+Y)"));
    A_Redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                          QKeySequence(Qt::CTRL | Qt::Key_Y)});
    // Adding undo and redo to the window itself lets their shortcuts fire without any visible
    // button or menu item. They start disabled until A_UndoUpdate finds a history step to take.
    for (QAction* history : {A_Undo, A_Redo}) {
        history->setEnabled(false);
        addAction(history);
    }
    // Save enables itself once there is something to save.
    A_SaveGame->setEnabled(false);
    A_SaveGameAs->setEnabled(false);

    // The settings page shows these; the window keeps their state.
    setting(A_StickButtons, "A_StickButtons", "Перетаскивание с прилипанием",
            "При активации - зеллорчики перетаскиваются без удерживания левой кнопки мыши");
    setting(A_ButsFrame, "A_ButsFrame", "Показывать рамки", "Отображать обрамление зеллорчиков");
    setting(A_ShowSplashOnStart, "A_ShowSplashOnStart", "Окно-заставку",
            "Отображать сплэш-экран при запуске программы");
    setting(A_LoadLastGameOnStart, "A_LoadLastGameOnStart", "Последнюю игру",
            "Восстанавливать последнее игровое поле при запуске программы");
    setting(A_ShowHints, "A_ShowHints", "Подсказки");
    // This action and A_CellsShape are the two that CreateComponents passes to the MosaicEditor.
    setting(A_MozCompressLevel, "A_MozCompressLevel", "Максимальный",
            "Создаваемые мозаики будут иметь меньший размер, но - за счёт уменьшения качества "
            "изображения отдельных зеллорчиков.");
    setting(A_CellsShape, "A_CellsShape", "Форма активной области");
    // The player's aids, each of which may be switched off.
    setting(A_ShowFinishedPicture, "A_ShowFinishedPicture", "Готовая картинка на пробеле",
            "Пока нажат пробел, поле показывает собранную картинку");
    setting(A_KeepPlayTimes, "A_KeepPlayTimes", "Время игры",
            "Считать время каждой игры и лучшее время каждой мозаики");
    setting(A_OfferScaledPicture, "A_OfferScaledPicture", "Уменьшать большие картинки",
            "Предлагать открыть картинку больше экрана уменьшенной до его размеров");
    setting(A_UndoMoves, "A_UndoMoves", "Отмена ходов",
            "Ходы можно отменять (Ctrl+Z) и возвращать (Ctrl+Shift+Z или Ctrl+Y)");
    // The switch writes its state into ProgramData and applies it to the history of the current
    // board. Both may be absent: board_ is null after DestroyBoard, so each is checked first.
    connect(A_UndoMoves, &QAction::triggered, this, [this] {
        const bool checked = A_UndoMoves->isChecked();
        if (ProgramData != nullptr)
            ProgramData->UndoMoves = checked;
        if (board_ != nullptr)
            board_->History().SetEnabled(checked);
    });
}

void TZelMainForm::CreateGamePage() {
    TabSheet1 = AddPage(PageControl1, QStringLiteral("TabSheet1"), QStringLiteral("Мозаика"),
                        Panel1, QStringLiteral("Panel1"));
    Splash_Img1 = MakePicture(Panel1, QStringLiteral("Splash_Img1"), StartPicture());
    // The celebration picture lets mouse events pass through to what lies below it. It stays
    // hidden until T_CelebrationTimer shows it.
    Celeb_Img = MakePicture(Panel1, QStringLiteral("Celeb_Img"), CelebrationPicture());
    Celeb_Img->setAttribute(Qt::WA_TransparentForMouseEvents);
    Celeb_Img->setVisible(false);

    sToolBar1 = MakeToolBar(Panel1, QStringLiteral("sToolBar1"));
    ToolButton1 = AddButton(sToolBar1, QStringLiteral("ToolButton1"));
    FollowAction(ToolButton1, A_NewGame);
    // The action only supplies this button's look. Clicks go to ToolButton1Click, not to
    // A_NewGameExecute.
    connect(ToolButton1, &QToolButton::clicked, this, &TZelMainForm::ToolButton1Click);
    AddButton(sToolBar1, QStringLiteral("ToolButton3"), A_LoadGame);
    ToolButton4 = AddButton(sToolBar1, QStringLiteral("ToolButton4"), A_Save);
    sToolBar1->addSeparator();
    // Both toolbars use the same undo and redo actions, so their buttons are enabled and disabled
    // together.
    AddButton(sToolBar1, QStringLiteral("TB_Undo"), A_Undo);
    AddButton(sToolBar1, QStringLiteral("TB_Redo"), A_Redo);
    sToolBar1->addSeparator();
    // The switch sits on both toolbars. A_ShowMovePaneExecute shows one toolbar and hides the
    // other, so each toolbar carries the way back to the other.
    AddButton(sToolBar1, QStringLiteral("TB_MovePane"), A_ShowMovePane);

    TBar_MovePane = MakeToolBar(Panel1, QStringLiteral("TBar_MovePane"));
    const struct {
        const char* name;
        const char* hint;
        QStyle::StandardPixmap icon;
    } paneButtons[] = {{"TB_PaneLeft", "Влево", QStyle::SP_ArrowLeft},
                       {"TB_PaneRight", "Вправо", QStyle::SP_ArrowRight},
                       {"TB_PaneUp", "Вверх", QStyle::SP_ArrowUp},
                       {"TB_PaneDown", "Вниз", QStyle::SP_ArrowDown}};
    // Tags follow the table order, from 0 for left to 3 for down. PaneButtonClick uses a tag as
    // the direction only if it lies between kPaneLeft and kPaneDown, so this order has to match
    // those constants.
    int tag = 0;
    for (const auto& pane : paneButtons) {
        QToolButton* button = AddButton(TBar_MovePane, QString::fromLatin1(pane.name));
        button->setProperty("Tag", tag++);
        button->setIcon(style()->standardIcon(pane.icon));
        button->setToolTip(QString::fromUtf8(pane.hint));
        // The raw button pointer is captured by value. The button belongs to TBar_MovePane, so it
        // exists for as long as the toolbar does.
        connect(button, &QToolButton::clicked, this, [this, button] { PaneButtonClick(button); });
    }
    // Moves made here are undone here too.
    TBar_MovePane->addSeparator();
    AddButton(TBar_MovePane, QStringLiteral("TB_PaneUndo"), A_Undo);
    AddButton(TBar_MovePane, QStringLiteral("TB_PaneRedo"), A_Redo);
    // The way back to the game toolbar, which this toolbar replaces while it shows.
    TBar_MovePane->addSeparator();
    AddButton(TBar_MovePane, QStringLiteral("TB_HideMovePane"), A_ShowMovePane);
}

void TZelMainForm::CreatePanelsAndTimers() {
    P_Bottom = MakeHiddenPanel(this, QStringLiteral("P_Bottom"));
    P_Top = MakeHiddenPanel(this, QStringLiteral("P_Top"));
    P_Top->setProperty("Tag", 1);
    // The hint is set up through its QLabel type, for the alignment call, before being stored in
    // P_Hint.
    auto* hint = new QLabel(this);
    hint->setObjectName(QStringLiteral("P_Hint"));
    hint->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    hint->setVisible(false);
    P_Hint = hint;

    G_Progress = new QProgressBar(this);
    G_Progress->setObjectName(QStringLiteral("G_Progress"));
    G_Progress->setTextVisible(false);
    G_Progress->resize(300, 18);
    G_Progress->setVisible(false);

    // The hint timer waits 1500 ms and is not connected here.
    T_ShowHint = MakeTimer(this, QStringLiteral("T_ShowHint"), 1500);
    // Each tick takes 30 ms, and a celebration of n tiles runs 2n + 2 ticks. For 100 tiles that is
    // 202 ticks, about 6 seconds.
    T_Celebration = MakeTimer(this, QStringLiteral("T_Celebration"), 30);
    connect(T_Celebration, &QTimer::timeout, this, &TZelMainForm::T_CelebrationTimer);
}

void TZelMainForm::CreateMenus() {
    const auto menu = [this](const char* name) {
        auto* popup = new QMenu(this);
        popup->setObjectName(QString::fromLatin1(name));
        return popup;
    };
    // A menu item of its own that runs the action, so that the item can be enabled apart.
    const auto item = [](QMenu* popup, const char* name, QAction* action) {
        QAction* entry = popup->addAction(QString());
        FollowAction(entry, action);
        entry->setObjectName(QString::fromLatin1(name));
        // Triggering the entry triggers the action, so the action's own handler runs once and the
        // entry needs no handler of its own.
        QObject::connect(entry, &QAction::triggered, action, &QAction::trigger);
        return entry;
    };
    PopupMenu1 = menu("PopupMenu1");
    MI_NewGame = item(PopupMenu1, "MI_NewGame", A_NewGame);
    MI_ResetGame = item(PopupMenu1, "MI_ResetGame", A_ResetGame);
    // The submenu's own action mirrors A_ContinueLastGame, while the items inside it list recent
    // games.
    MI_ContinueLastGame = PopupMenu1->addMenu(QString());
    FollowAction(MI_ContinueLastGame->menuAction(), A_ContinueLastGame);
    MI_ContinueLastGame->setObjectName(QStringLiteral("MI_ContinueLastGame"));
    // There are ten recent-game slots, hidden until filled, and RecentItems needs room for all
    // ten. Each slot passes itself to A_ContinueLastGameExecute.
    for (int i = 0; i < 10; ++i) {
        QAction* recent = MI_ContinueLastGame->addAction(QString());
        // Each name is "N", then the slot number, then "1": i = 0 gives "N11" and i = 9 gives
        // "N101".
        recent->setObjectName(QStringLiteral("N%1").arg(i + 1) + QLatin1Char('1'));
        recent->setVisible(false);
        connect(recent, &QAction::triggered, this,
                [this, recent] { A_ContinueLastGameExecute(recent); });
        RecentItems[i] = recent;
    }

    PopupMenu2 = menu("PopupMenu2");
    // The save actions themselves are added here, not follower items, so the menu shares their
    // enabled state. Both start disabled in CreateActions.
    PopupMenu2->addAction(A_SaveGameAs);
    PopupMenu2->addAction(A_SaveGame);

    // This menu stays empty here and is handed to FigureActions in CreateFigureParts.
    PopupMenu3 = menu("PopupMenu3");
}

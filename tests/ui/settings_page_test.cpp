// The settings page in its drawer, as a player uses it: every control under its name, the
// options and folders through the real settings file and a restart, sticky dragging switched
// off, the skins, the delayed hints, the lazy layout of the sheets, help, gallery and the
// About sheet.
#include "app/program_data.h"
#include "app/start_up.h"
#include "app/u_registry.h"
#include "desk/game_desk.h"
#include "desk/t_my_bit_btn.h"
#include "game_window.h"
#include "lang/dynamic_text.h"
#include "opened_urls.h"
#include "platform/standard_folders.h"
#include "resources/builtin_texts.h"
#include "support/main_window_watcher.h"
#include "support/recording_dialogs.h"
#include "support/temporary_session.h"
#include "ui/hint_balloon.h"
#include "ui/settings_page.h"
#include "ui/side_panel.h"
#include "ui/skins.h"
#include "ui/zel_main_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Counts the showings of a widget.
class ShowCounter : public QObject {
public:
    // Installs itself as an event filter on the widget when it is made. From then on, each Show
    // event the widget gets adds one to count, which starts at zero.
    explicit ShowCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    // Returning false lets every event, Show included, go on to the widget; the filter only
    // counts.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show)
            ++count;
        return false;
    }
};

// Restores the built-in texts when a test changed them.
struct BuiltInTexts {
    // A test that calls SetDynamicTexts keeps one of these as a local. Its destruction at the end
    // of the test puts the built-in table back, so later tests see the unchanged texts.
    ~BuiltInTexts() { SetDynamicTexts(BuiltinDynamicTexts()); }
};

// Reads a skin's style sheet from the ":/skins/" resources. A missing or unreadable file gives an
// empty string. The tests compare the result with qApp->styleSheet() to learn which skin is
// applied.
QString skinSheet(const char* file) {
    QFile sheet(QStringLiteral(":/skins/") + QLatin1String(file));
    return sheet.open(QIODevice::ReadOnly) ? QString::fromUtf8(sheet.readAll()) : QString();
}

// The program as start-up makes it, over a session of its own: the settings read from the
// settings file, the main window, the saved skin; Stop closes the window and writes the
// settings file as the end of the program does, so a second Start is a restart.
class SettingsPageTest : public ::testing::Test {
protected:
    // Calling Stop here means a test that left the program running still ends with the window
    // closed and the settings file written. This runs before the members are destroyed, so the
    // session folder and the recorded dialogs still exist.
    ~SettingsPageTest() override { Stop(); }

    // The global ProgramData is pointed at the new data before the store loads the settings file
    // into it and before the window is made. The saved skin is applied only once the window
    // exists. With show false the method returns before showing anything, so there is no wait for
    // exposure or for the toolbar.
    void Start(bool show = true) {
        data = std::make_unique<ProgramDATA>();
        ProgramData = data.get();
        store = std::make_unique<UREGistry>(data.get(), HKEY_CURRENT_USER, KEY_WRITE);
        store->Load();
        data->SetAppTitle(DynamicText(kTextProductName));
        window = std::make_unique<TZelMainForm>();
        window->ApplySavedSkin();
        if (!show)
            return;
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Waiting for the toolbar as well as for exposure lets tests act only on a window whose
        // parts are visible.
        ASSERT_TRUE(RunUntil([&] { return Find<QToolBar>("sToolBar1")->isVisible(); }));
    }

    // Does nothing when no window is up, so a test's own Stop followed by the destructor's closes
    // and saves only once. The order follows the program's end: the save question is answered, the
    // window closed, the settings written. The objects then go, and ProgramData is cleared before
    // the data it points at is destroyed.
    void Stop() {
        if (window == nullptr)
            return;
        // The answer is queued before the close, because closing with a changed game asks whether
        // to save it.
        AnswerNoToSaving();
        window->close();
        store->Save();
        window.reset();
        store.reset();
        ProgramData = nullptr;
        data.reset();
    }

    // The pointer over the middle of the board panel, away from the controls with hints (the
    // pointer stays where an earlier test left it, and a move to where it is enters nothing).
    void MovePointerAway() {
        // The point is half-way across the panel and 5 px from its top.
        QWidget* panel = Find("Panel1");
        QTest::mouseMove(panel, QPoint(panel->width() / 2, 5));
    }

    // The next question whether to save the changed game is answered "No".
    void AnswerNoToSaving() {
        // Queues "No" only when a changed game is open. Otherwise no question comes, and a spare
        // answer would be left for some later dialog.
        if (window->HasGame() && window->Board()->Modified)
            dialogs.answers << Dialogs::No;
    }

    // Finds a descendant of the main window by object name. It returns null when there is none,
    // and callers assert on that where it matters.
    template <typename T = QWidget> T* Find(const char* name) const {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    // The drawer, the tab widget and the skin combo are looked up afresh on each call, so they
    // follow a window made by a later Start.
    TAnySidePanel* Drawer() const { return Find<TAnySidePanel>("SettingsSidePanel"); }
    QTabWidget* Pages() const { return Find<QTabWidget>("PageControl_SetGame"); }
    QComboBox* SkinCombo() const { return Find<QComboBox>("ComB_SkinSelect"); }

    // Slides the settings drawer open. A resize of the window closes an open drawer at once
    // (a game that opened may still bring one): the drawer is then opened again.
    void OpenDrawer() {
        // At most three attempts. An attempt returns once the drawer is open, no longer sliding
        // and its bottom panel is visible. Otherwise it clicks the settings button only if the
        // drawer is closed, waits for the slide timer to stop, then runs events for 50 ms so that
        // a resize that shuts the drawer happens before the next look.
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (Drawer()->Opened && !Drawer()->SlideTimer->isActive() &&
                Find("P_Bottom")->isVisible())
                return;
            if (!Drawer()->Opened)
                QTest::mouseClick(Find<QPushButton>("B_Settings"), Qt::LeftButton);
            ASSERT_TRUE(RunUntil([&] { return !Drawer()->SlideTimer->isActive(); }));
            RunFor(50);
        }
        // Reached only after three attempts without a settled open drawer, and then it fails the
        // test.
        ASSERT_TRUE(Find("P_Bottom")->isVisible());
    }
    // A click on the sheet's tab.
    void ShowSheet(const char* name) {
        // The switch goes through a click at the centre of the tab's rectangle, as a user's click
        // would. The assert checks that the clicked tab's sheet became current.
        QTabBar* tabs = Pages()->tabBar();
        const int index = Pages()->indexOf(Find(name));
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(index).center());
        ASSERT_EQ(Pages()->currentWidget(), Find(name));
    }
    // Opens the drawer and the sheet holding the control, and clicks it.
    void Click(const char* name) {
        OpenDrawer();
        QWidget* control = Find(name);
        ASSERT_NE(control, nullptr) << name;
        // Walks up from the control through its parents. Any ancestor that is a page of the tab
        // widget and not current is shown. This brings a control on a hidden sheet into view; a
        // control outside the sheets passes with no tab change.
        for (QWidget* sheet = control; sheet != nullptr; sheet = sheet->parentWidget())
            if (Pages()->indexOf(sheet) >= 0 && Pages()->currentWidget() != sheet)
                ShowSheet(sheet->objectName().toLatin1().constData());
        // A click on a hidden widget would not reach it as a user's click does, hence the check
        // first.
        ASSERT_TRUE(control->isVisible()) << name;
        QTest::mouseClick(control, Qt::LeftButton);
    }
    // Picks a skin in the combo box with a key, as the keyboard does.
    void ChooseSkin(Qt::Key key, int downs = 0) {
        OpenDrawer();
        ShowSheet("TS_SetCommon");
        // Focus goes to the combo first so the keys reach it. The first key (Home or End) jumps to
        // an end of the list, and each Page Down after it steps one item on.
        SkinCombo()->setFocus();
        QTest::keyClick(SkinCombo(), key);
        for (int i = 0; i < downs; ++i)
            QTest::keyClick(SkinCombo(), Qt::Key_PageDown);
    }
    // The settings file decoded as UTF-8, for the contains checks on its "dword" lines.
    QString StoreText() const {
        return QString::fromUtf8(TemporarySession::ReadFile(session.StoreFile()));
    }

    // A session of its own for each test: the settings file and the folders the tests make live
    // under it.
    TemporarySession session;
    RecordingDialogs dialogs;
    std::unique_ptr<ProgramDATA> data;
    std::unique_ptr<UREGistry> store;
    std::unique_ptr<TZelMainForm> window;
};

} // namespace

// --- the controls

TEST_F(SettingsPageTest, EveryControlCarriesItsNameCaptionAndHint) {
    Start();
    const struct {
        const char* name;
        const char* property; // where the caption is, or null
        const char* caption;
        const char* hint;
    } controls[] = {
        {"GB_DirsSelect", "title", "Каталоги", ""},
        {"GB_SkinSelect", "title", "Вариант оформления и язык", ""},
        {"GB_ShowOrNot", "title", "Показывать", ""},
        {"GB_GameField", "title", "Игровое поле", ""},
        {"GB_OutMozSettings", "title", "Уровень сжатия", ""},
        {"DE_MozReposDir", nullptr, "", "Каталог содержащий файлы мозаик"},
        {"DE_SavedGameDir", nullptr, "", "Каталог содержащий сохраненные игры"},
        {"SL_MozReposDir", "text", "Мозаики", ""},
        {"SL_SavedGameDir", "text", "Сохраненные игры", ""},
        {"ComB_SkinSelect", nullptr, "", "Выбор активного скина"},
        {"ComB_Language", nullptr, "", "Выбор языка интерфейса"},
        {"CB_ShowSplashOnStart", "text", "Окно-заставку",
         "Отображать сплэш-экран при запуске программы"},
        {"CB_LoadLastGameOnStart", "text", "Последнюю игру",
         "Восстанавливать последнее игровое поле при запуске программы"},
        {"CB_ShowHints", "text", "Подсказки", nullptr},
        {"CB_StickButtons", "text", "Перетаскивание с прилипанием",
         "При активации - зеллорчики перетаскиваются без удерживания левой кнопки мыши"},
        {"CB_ButsFrame", "text", "Показывать рамки", "Отображать обрамление зеллорчиков"},
        {"B_ShareMosaic", "text", "Опубликовать свою мозаику", ""},
        {"CB_MozSizeLevel", "text", "Максимальный",
         "Создаваемые мозаики будут иметь меньший размер, но - за счёт уменьшения качества "
         "изображения отдельных зеллорчиков."},
        {"BB_ShowHelp", nullptr, "", "Справка"},
    };
    for (const auto& c : controls) {
        const QWidget* control = Find(c.name);
        ASSERT_NE(control, nullptr) << c.name;
        // A null property means the caption is not checked. An empty caption string is still
        // compared.
        if (c.property != nullptr) {
            EXPECT_EQ(control->property(c.property).toString(), QString::fromUtf8(c.caption))
                << c.name;
        }
        // A null hint (CB_ShowHints) skips the tooltip check. An empty one requires the tooltip to
        // be empty.
        if (c.hint != nullptr) {
            EXPECT_EQ(control->toolTip(), QString::fromUtf8(c.hint)) << c.name;
        }
    }
    const struct {
        const char* name;
        const char* caption;
    } sheets[] = {{"TS_SetCommon", "Общие"},
                  {"TS_SetGame", "Мозаика"},
                  {"TS_SetEdit", "Редактор"},
                  {"TS_SetAbout", "О программе"}};
    // Exactly four sheets, in the order of the table, each with its object name and tab caption.
    ASSERT_EQ(Pages()->count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Pages()->widget(i)->objectName(), QLatin1String(sheets[i].name));
        EXPECT_EQ(Pages()->tabText(i), QString::fromUtf8(sheets[i].caption));
    }
    EXPECT_EQ(Pages()->parentWidget(), Find("P_Bottom"));
    auto* help = window->findChild<QAction*>(QStringLiteral("A_ShowHelp"));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->text(), QStringLiteral("Показать справку"));
    // The language list stays empty without a language package.
    EXPECT_EQ(Find<QComboBox>("ComB_Language")->count(), 0);

    // The help button comes with the first opening, in the top-right corner.
    EXPECT_FALSE(Find("BB_ShowHelp")->isVisibleTo(Find("P_Bottom")));
    // Before the first opening the help button is hidden inside the bottom panel. Opening the
    // drawer lays out the pages and shows the button.
    OpenDrawer();
    EXPECT_EQ(Pages()->geometry(), Find("P_Bottom")->rect());
    const QWidget* button = Find("BB_ShowHelp");
    EXPECT_TRUE(button->isVisible());
    // 16 by 16 px, 4 px from the top and 2 px from the right edge. With a tab widget 400 px wide
    // it sits at x = 382.
    EXPECT_EQ(button->geometry(), QRect(Pages()->width() - 16 - 2, 4, 16, 16));
}

TEST_F(SettingsPageTest, AddedSwitchesShowTheirActionAndFitTheirGroup) {
    Start();
    QAction first(QStringLiteral("Первый переключатель"), window.get());
    first.setCheckable(true);
    first.setToolTip(QStringLiteral("Подсказка первого"));
    QAction second(QStringLiteral("Второй переключатель с длинным названием"), window.get());
    second.setCheckable(true);
    int triggered = 0;
    QObject::connect(&first, &QAction::triggered, [&] { ++triggered; });
    SettingsPage* page = window->Settings();
    // AddSwitch returns the check box it makes on the named sheet, under the given object name,
    // with the action's text and tooltip.
    QCheckBox* one = page->AddSwitch(SettingsPage::kSheetGame, QStringLiteral("CB_First"), &first);
    QCheckBox* two =
        page->AddSwitch(SettingsPage::kSheetCommon, QStringLiteral("CB_Second"), &second);
    EXPECT_EQ(Find<QCheckBox>("CB_First"), one);
    EXPECT_EQ(one->text(), first.text());
    EXPECT_EQ(one->toolTip(), QStringLiteral("Подсказка первого"));

    // Click opens the drawer and the game sheet first. The click checks the action, and the box
    // follows it; triggered fires once.
    Click("CB_First");
    EXPECT_TRUE(first.isChecked());
    EXPECT_TRUE(one->isChecked());
    EXPECT_EQ(triggered, 1);
    // Changes made on the action afterwards, to its check state and its text, show in the box at
    // once.
    first.setChecked(false);
    EXPECT_FALSE(one->isChecked());
    first.setText(QStringLiteral("Новое имя"));
    EXPECT_EQ(one->text(), QStringLiteral("Новое имя"));

    // Every switch of a group lies inside it, none over another.
    ShowSheet("TS_SetCommon");
    // For each group, every direct check box child lies inside the group's rectangle, and no two
    // of them overlap. The a != b guard keeps a box from being compared with itself.
    for (const char* group : {"GB_GameField", "GB_ShowOrNot"}) {
        const auto* box = Find<QGroupBox>(group);
        const auto switches = box->findChildren<QCheckBox*>(Qt::FindDirectChildrenOnly);
        for (const QCheckBox* a : switches) {
            EXPECT_TRUE(box->rect().contains(a->geometry())) << a->objectName().toStdString();
            for (const QCheckBox* b : switches) {
                if (a != b) {
                    EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                        << a->objectName().toStdString() << " " << b->objectName().toStdString();
                }
            }
        }
    }
    // The switch added to the common sheet is visible now that this sheet is shown.
    EXPECT_TRUE(two->isVisible());
}

// --- options and folders through the settings file

TEST_F(SettingsPageTest, EveryOptionAndBothFoldersSurviveARestart) {
    Start();
    const struct {
        const char* box;
        const char* action;
        // A pointer to a bool member of ProgramDATA, so one loop can read and compare each
        // option's value in the data.
        bool ProgramDATA::*setting;
    } options[] = {
        {"CB_ShowSplashOnStart", "A_ShowSplashOnStart", &ProgramDATA::ShowSplashOnStart},
        {"CB_LoadLastGameOnStart", "A_LoadLastGameOnStart", &ProgramDATA::AutoLoadLastGame},
        {"CB_ShowHints", "A_ShowHints", &ProgramDATA::ShowHints},
        {"CB_StickButtons", "A_StickButtons", &ProgramDATA::MsStickInput},
        {"CB_ButsFrame", "A_ButsFrame", &ProgramDATA::ButsFrame},
        {"CB_MozSizeLevel", "A_MozCompressLevel", &ProgramDATA::CompressLevel},
    };
    std::vector<bool> before;
    for (const auto& o : options) {
        // Each option's starting value is kept. A click must flip the data member and the matching
        // action together.
        before.push_back(data.get()->*o.setting);
        EXPECT_EQ(Find<QCheckBox>(o.box)->isChecked(), before.back()) << o.box;
        Click(o.box);
        EXPECT_EQ(data.get()->*o.setting, !before.back()) << o.box;
        EXPECT_EQ(window->findChild<QAction*>(QLatin1String(o.action))->isChecked(), !before.back())
            << o.box;
    }
    const QString mosaics = session.Path(QStringLiteral("my mosaics"));
    const QString saved = session.Path(QStringLiteral("my games"));
    QDir().mkpath(mosaics);
    QDir().mkpath(saved);
    const std::pair<const char*, QString> folders[] = {{"DE_MozReposDir", mosaics},
                                                       {"DE_SavedGameDir", saved}};
    // Each editor is clicked, its text selected and replaced by typing the whole path. The data
    // takes it as the typing goes.
    for (const auto& [name, path] : folders) {
        auto* editor = Find<QLineEdit>(name);
        Click(name);
        editor->selectAll();
        QTest::keyClicks(editor, path);
    }
    EXPECT_EQ(data->Path_to_repos, mosaics);
    EXPECT_EQ(data->Path_to_saved, saved);
    // Stop writes the settings file and the next Start reads it back, so every option must come
    // back flipped from its starting value and both folders must be kept.
    Stop();

    Start();
    for (size_t i = 0; i < std::size(options); ++i) {
        EXPECT_EQ(data.get()->*options[i].setting, !before[i]) << options[i].box;
        EXPECT_EQ(Find<QCheckBox>(options[i].box)->isChecked(), !before[i]) << options[i].box;
    }
    EXPECT_EQ(data->Path_to_repos, mosaics);
    EXPECT_EQ(data->Path_to_saved, saved);
    EXPECT_EQ(Find<QLineEdit>("DE_MozReposDir")->text(), mosaics);
    EXPECT_EQ(Find<QLineEdit>("DE_SavedGameDir")->text(), saved);
}

TEST_F(SettingsPageTest, TypingAFolderLetterByLetterTakesOnlyTheExistingFolders) {
    Start();
    const QString base = session.Path(QStringLiteral("typed"));
    QDir().mkpath(base + QStringLiteral("/ab/abc"));
    const QString target = base + QStringLiteral("/ab/abc");
    auto* editor = Find<QLineEdit>("DE_MozReposDir");
    Click("DE_MozReposDir");
    editor->selectAll();
    // Delete empties the editor. taken starts as the folder held before, since nothing typed is a
    // folder yet.
    QTest::keyClick(editor, Qt::Key_Delete);
    QString taken = data->Path_to_repos;
    QStringList takenPrefixes;
    // Types the target one character at a time. After each key the data must hold the longest
    // typed prefix that is an existing folder. For example, ".../typed/a" is no folder, so the
    // path stays ".../typed"; ".../typed/ab" is one, and it is taken.
    for (int i = 1; i <= target.size(); ++i) {
        QTest::keyClick(editor, target.at(i - 1).toLatin1());
        const QString typed = target.left(i);
        ASSERT_EQ(editor->text(), typed);
        if (QFileInfo(typed).isDir()) {
            taken = typed;
            takenPrefixes << typed;
        }
        ASSERT_EQ(data->Path_to_repos, taken) << typed.toStdString();
    }
    // "…/typed/a" was no folder on the way, "…/typed/ab" was.
    EXPECT_FALSE(takenPrefixes.contains(base + QStringLiteral("/a")));
    EXPECT_TRUE(takenPrefixes.contains(base + QStringLiteral("/ab")));
    EXPECT_EQ(data->Path_to_repos, target);

    // The browse button takes the folder the dialog gives.
    const QString chosen = session.Path(QStringLiteral("chosen"));
    QDir().mkpath(chosen);
    // The recorded dialogs answer the browse request with this folder.
    dialogs.fileNames << chosen;
    auto* saved = Find<FolderEdit>("DE_SavedGameDir");
    saved->BrowseAction->trigger();
    // A folder from the browse dialog is kept with a trailing '/', unlike the typed paths above,
    // which are kept as typed.
    EXPECT_EQ(data->Path_to_saved, chosen + QLatin1Char('/'));
    ASSERT_FALSE(dialogs.fileRequests.isEmpty());
    // The dialog was asked to start at the root folder.
    EXPECT_EQ(dialogs.fileRequests.last().folder, QDir::rootPath());
}

// --- sticky dragging

TEST_F(SettingsPageTest, StickyDraggingSwitchedOffDropsADraggedTileAtOnceAlsoAfterARestart) {
    const QString folder = session.Path(QStringLiteral("games/"));
    QDir().mkpath(folder);
    // Each call writes the small package again, answers "No" to saving a changed game and opens
    // the package through A_NewGame. It then drags the tile at (0, 0) onto cell (2, 2) by a press,
    // a move and a release. The pointer is held 10 px into the tile, and by is the distance from
    // the tile's position to the target cell's top-left corner.
    const auto playOneDrag = [&](bool expectDropped) {
        // A small test package in the repository folder, opened through "Новая игра".
        WriteTestPackage(folder + QStringLiteral("sticky.mzt"), {3, 3, 60, 40});
        dialogs.fileNames << folder + QStringLiteral("sticky.mzt");
        AnswerNoToSaving();
        window->findChild<QAction*>(QStringLiteral("A_NewGame"))->trigger();
        ASSERT_TRUE(RunUntil([&] { return window->HasGame(); }));
        GameDesk* board = window->Board();
        TMyBitBtn* tile = board->CellAt(0, 0)->Occupant;
        const TGameCell* target = board->CellAt(2, 2);
        const TMyBitBtn* there = target->Occupant;
        const QPoint grip(10, 10);
        const QPoint by = QPoint(target->Left, target->Top) - tile->pos();
        QTest::mousePress(tile, Qt::LeftButton, Qt::NoModifier, grip);
        QTest::mouseMove(tile, grip + by);
        QTest::mouseRelease(tile, Qt::LeftButton, Qt::NoModifier, grip + by);
        if (expectDropped) {
            EXPECT_EQ(board->HeldTile, nullptr);
            EXPECT_EQ(target->Occupant, tile);
            // A dropped tile swaps places: it takes the target cell, and the tile that was there
            // moves to (0, 0).
            EXPECT_EQ(board->CellAt(0, 0)->Occupant, there);
        } else {
            // Sticky dragging keeps the tile on the pointer after the release; a second click
            // puts it down.
            EXPECT_EQ(board->HeldTile, tile);
            EXPECT_TRUE(tile->Stuck);
            QTest::mouseClick(tile, Qt::LeftButton, Qt::NoModifier, grip);
            EXPECT_EQ(board->HeldTile, nullptr);
        }
    };
    Start();
    // The package folder becomes the mosaic folder before the first game is opened.
    window->SetReposDir(folder);
    // Sticky dragging is on by default, so the first run and the restart after it both keep the
    // tile held.
    ASSERT_TRUE(data->MsStickInput);
    playOneDrag(false);
    Stop();

    Start();
    playOneDrag(false);
    Click("CB_StickButtons");
    EXPECT_FALSE(data->MsStickInput);
    // The open game follows at once.
    QTest::mouseClick(Find<QPushButton>("B_Settings"), Qt::LeftButton);
    ASSERT_TRUE(RunUntil([&] { return !Drawer()->SlideTimer->isActive(); }));
    EXPECT_FALSE(window->Board()->StickMode);
    playOneDrag(true);
    Stop();

    // The switch, saved by Stop, is still off after the restart.
    Start();
    EXPECT_FALSE(data->MsStickInput);
    playOneDrag(true);
}

// --- skins

TEST_F(SettingsPageTest, AFirstStartShowsMetallicAndTheListKeepsTheSkinsInOrder) {
    Start();
    // With no saved skin the index is 1, the metallic skin. Its sheet from the resources is
    // applied to the whole application.
    EXPECT_EQ(data->ActiveSkin, 1);
    EXPECT_EQ(SkinCombo()->currentText(), QStringLiteral("Металлик"));
    EXPECT_EQ(qApp->styleSheet(), skinSheet("metallic.qss"));
    // Ten built-in skins, listed under their texts from kTextFirstSkinName on. IsListedSkinIndex
    // accepts 0 to 9 and rejects 10 and -1.
    ASSERT_EQ(SkinCombo()->count(), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(SkinCombo()->itemText(i), DynamicText(kTextFirstSkinName + i)) << i;
        EXPECT_TRUE(window->IsListedSkinIndex(i)) << i;
    }
    EXPECT_FALSE(window->IsListedSkinIndex(10));
    EXPECT_FALSE(window->IsListedSkinIndex(-1));
    Stop();
    // Stop takes the application's style sheet away again, and the settings file holds index 1.
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    EXPECT_TRUE(StoreText().contains(QStringLiteral("\"ActiveSkin\"=dword:00000001")));
}

TEST_F(SettingsPageTest, SacredGroveIsStoredAsNineAndShowsAgainAfterARestart) {
    Start();
    // End picks the last entry. This session has no skins of its own, so that is index 9.
    ChooseSkin(Qt::Key_End);
    EXPECT_EQ(data->ActiveSkin, 9);
    EXPECT_EQ(SkinCombo()->currentText(), QStringLiteral("Священная роща"));
    EXPECT_EQ(qApp->styleSheet(), skinSheet("sacred_grove.qss"));
    Stop();
    EXPECT_TRUE(StoreText().contains(QStringLiteral("\"ActiveSkin\"=dword:00000009")));
    Start();
    EXPECT_EQ(data->ActiveSkin, 9);
    EXPECT_EQ(SkinCombo()->currentText(), QStringLiteral("Священная роща"));
    EXPECT_EQ(qApp->styleSheet(), skinSheet("sacred_grove.qss"));
}

TEST_F(SettingsPageTest, StandardIsStoredAsZeroAndTheNextStartAppliesNoSkin) {
    Start();
    ASSERT_FALSE(qApp->styleSheet().isEmpty());
    // Home picks index 0, the standard look, which applies an empty style sheet, and the empty
    // sheet stays after a restart.
    ChooseSkin(Qt::Key_Home);
    EXPECT_EQ(data->ActiveSkin, 0);
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    Stop();
    EXPECT_TRUE(StoreText().contains(QStringLiteral("\"ActiveSkin\"=dword:00000000")));
    Start();
    EXPECT_EQ(data->ActiveSkin, 0);
    EXPECT_EQ(SkinCombo()->currentText(), QStringLiteral("Стандартный"));
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
}

TEST_F(SettingsPageTest, ASkinIndexPastTheListStartsWithTheFirstSkin) {
    // The settings file names an ActiveSkin far past the ten-entry list, with FirstRun 0.
    ASSERT_TRUE(TemporarySession::WriteFile(
        session.StoreFile(), "[HKEY_CURRENT_USER\\Software\\Vintaroft\\Zellora]\n"
                             "\"ActiveSkin\"=dword:00000039\n\"FirstRun\"=dword:00000000\n"));
    QString comboText;
    QString styleSheet;
    // The watcher's callback sees the main window that RunFirstInstance makes, and records the
    // combo's text and the application's sheet at that point.
    const MainWindowWatcher watcher([&](TZelMainForm& started) {
        comboText = started.findChild<QComboBox*>(QStringLiteral("ComB_SkinSelect"))->currentText();
        styleSheet = qApp->styleSheet();
        return true;
    });
    RunFirstInstance({QStringLiteral("zellora")});
    EXPECT_EQ(comboText, QStringLiteral("Металлик"));
    EXPECT_EQ(styleSheet, skinSheet("metallic.qss"));
    // The out-of-range index was replaced by 1, and the program wrote that back to the settings
    // file.
    EXPECT_TRUE(StoreText().contains(QStringLiteral("\"ActiveSkin\"=dword:00000001")));
}

TEST_F(SettingsPageTest, ASkinChangeRepaintsTheWholeWindowAtOnce) {
    const QString folder = session.Path(QStringLiteral("games/"));
    QDir().mkpath(folder);
    Start();
    window->SetReposDir(folder);
    // Tile frames are switched on and a game is opened, so the board has something drawn that a
    // skin can change.
    Click("CB_ButsFrame");
    WriteTestPackage(folder + QStringLiteral("look.mzt"), {3, 3, 60, 40});
    dialogs.fileNames << folder + QStringLiteral("look.mzt");
    window->findChild<QAction*>(QStringLiteral("A_NewGame"))->trigger();
    ASSERT_TRUE(RunUntil([&] { return window->HasGame(); }));
    OpenDrawer();
    ShowSheet("TS_SetCommon");
    // Four pictures: the whole window, the toolbar, the bottom panel and the board panel. Each
    // must differ from its picture under the previous skin.
    const auto shots = [&] {
        return std::vector<QImage>{window->grab().toImage(), Find("sToolBar1")->grab().toImage(),
                                   Find("P_Bottom")->grab().toImage(),
                                   Find("Panel1")->grab().toImage()};
    };
    std::vector<QImage> before = shots();
    // From Металлик to each other skin and to none: every part looks different at once. (The
    // arrow keys move the board's pane while a game is open; Page Down steps through the list.)
    const struct {
        int downs;
        const char* sheet;
    } steps[] = {{1, "fantasy.qss"},     {1, "light_grey.qss"},  {1, "sky.qss"},
                 {1, "light_sky.qss"},   {1, "starship.qss"},    {1, "snowy_day.qss"},
                 {1, "night_watch.qss"}, {1, "sacred_grove.qss"}};
    SkinCombo()->setFocus();
    // The walk starts from the metallic skin at index 1. Each Page Down moves one entry, so the
    // eight steps end at index 9.
    ASSERT_EQ(SkinCombo()->currentIndex(), 1);
    for (const auto& step : steps) {
        QTest::keyClick(SkinCombo(), Qt::Key_PageDown);
        ASSERT_EQ(qApp->styleSheet(), skinSheet(step.sheet)) << step.sheet;
        const std::vector<QImage> after = shots();
        for (size_t i = 0; i < after.size(); ++i)
            EXPECT_NE(after[i], before[i]) << step.sheet << " part " << i;
        before = after;
    }
    // Home returns to the standard look with no sheet. Then at least the whole window must look
    // different from the last skin.
    QTest::keyClick(SkinCombo(), Qt::Key_Home);
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    EXPECT_NE(shots()[0], before[0]);
}

TEST_F(SettingsPageTest, SkinsOfTheUsersDataFolderFollowTheBuiltInOnes) {
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    // XDG_DATA_HOME is pointed into the session, so the user's skins are read from
    // data/zellora/skins under it.
    qputenv("XDG_DATA_HOME", session.Path(QStringLiteral("data")).toUtf8());
    const QString skins = session.Path(QStringLiteral("data/zellora/skins/"));
    ASSERT_TRUE(TemporarySession::WriteFile(skins + QStringLiteral("aqua.qss"),
                                            "QMainWindow { background: #00ffff; }"));
    ASSERT_TRUE(TemporarySession::WriteFile(skins + QStringLiteral("0 first.qss"),
                                            "QMainWindow { background: #ff00ff; }"));
    // A built-in's name is not the user's to take, and a huge file is not read.
    ASSERT_TRUE(TemporarySession::WriteFile(skins + QStringLiteral("fake (internal).qss"), "x"));
    ASSERT_TRUE(TemporarySession::WriteFile(skins + QStringLiteral("huge.qss"),
                                            QByteArray(SkinEngine::kMaxSkinBytes + 1, ' ')));
    ASSERT_TRUE(TemporarySession::WriteFile(skins + QStringLiteral("notes.txt"), "x"));
    Start();
    QStringList items;
    for (int i = 0; i < SkinCombo()->count(); ++i)
        items << SkinCombo()->itemText(i);
    EXPECT_EQ(items.mid(0, 10).join(QLatin1Char('|')),
              QStringLiteral("Стандартный|Металлик|Фэнтази|Светло-серый|Небесный|Светло-небесный|"
                             "Звездолёт|Снежный день|Ночное бдение|Священная роща"));
    // After the ten built-ins come the user's skins, by file name without ".qss": "0 first",
    // "aqua", "huge".
    EXPECT_EQ(items.mid(10), (QStringList{QStringLiteral("0 first"), QStringLiteral("aqua"),
                                          QStringLiteral("huge")}));
    // End reaches "huge", the last entry, at index 12. One Page Up goes back to "aqua", stored as
    // index 11.
    ChooseSkin(Qt::Key_End, 0);
    QTest::keyClick(SkinCombo(), Qt::Key_PageUp);
    EXPECT_EQ(SkinCombo()->currentText(), QStringLiteral("aqua"));
    EXPECT_EQ(data->ActiveSkin, 11);
    EXPECT_EQ(qApp->styleSheet(), QStringLiteral("QMainWindow { background: #00ffff; }"));
    QTest::keyClick(SkinCombo(), Qt::Key_PageDown);
    // Choosing "huge" applies an empty sheet, because the file is too large to read.
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    QTest::keyClick(SkinCombo(), Qt::Key_PageUp);
    Stop();
    // After the restart, the user's skin stored as 11 is found and applied again.
    Start();
    EXPECT_EQ(SkinCombo()->currentText(), QStringLiteral("aqua"));
    EXPECT_EQ(qApp->styleSheet(), QStringLiteral("QMainWindow { background: #00ffff; }"));
    Stop();
    qputenv("XDG_DATA_HOME", dataHome);
}

// --- hints

TEST_F(SettingsPageTest, AHintShowsOncePerChangeAndHidesAgain) {
    Start();
    DelayedHints* hints = window->Hints();
    // Counts every time the hint balloon is shown.
    ShowCounter shown(hints->Balloon());
    auto* tab = Find<QPushButton>("B_Settings");
    // The pointer is first moved to a neutral spot. A move onto the tab then counts as entering
    // it, whatever an earlier test left under the pointer.
    MovePointerAway();
    QTest::mouseMove(tab, tab->rect().center());
    ASSERT_TRUE(
        RunUntil([&] { return hints->CurrentHint() == QStringLiteral("Панель настроек"); }));
    auto* timer = window->findChild<QTimer*>(QStringLiteral("T_ShowHint"));
    // The balloon waits 1500 ms after the pointer comes over a control, and the timer stops once
    // the balloon is up.
    EXPECT_EQ(timer->interval(), 1500);
    ASSERT_TRUE(RunUntil([&] { return hints->Balloon()->isVisible(); }));
    EXPECT_EQ(hints->Balloon()->Text(), QStringLiteral("Панель настроек"));
    EXPECT_FALSE(timer->isActive());
    // The balloon is placed fully inside the screen's available area.
    EXPECT_TRUE(window->screen()->availableGeometry().contains(hints->Balloon()->geometry()));
    // Qt's own hint pause ending later changes nothing: the change had its hint.
    QHelpEvent again(QEvent::ToolTip, tab->rect().center(), tab->mapToGlobal(tab->rect().center()));
    // Qt's own tooltip request for the same control, coming later, does not show the balloon a
    // second time.
    QApplication::sendEvent(tab, &again);
    EXPECT_EQ(shown.count, 1);
    // Hidden after its time.
    ASSERT_TRUE(RunUntil([&] { return !hints->Balloon()->isVisible(); }, 60'000));
    EXPECT_EQ(shown.count, 1);

    // Another control, another change, one more showing.
    auto* pages = Find<QTabWidget>("PageControl1");
    pages->setToolTip(QStringLiteral("Страницы"));
    // A different control with a tooltip is a new change, which gives exactly one more showing,
    // with that control's text.
    QTest::mouseMove(pages, QPoint(pages->width() / 2, pages->height() / 2));
    ASSERT_TRUE(RunUntil([&] { return shown.count == 2; }));
    EXPECT_EQ(hints->Balloon()->Text(), QStringLiteral("Страницы"));
}

TEST_F(SettingsPageTest, NoHintShowsWithHintsSwitchedOffAlsoNotOneThatIsWaiting) {
    Start();
    DelayedHints* hints = window->Hints();
    ShowCounter shown(hints->Balloon());
    auto* timer = window->findChild<QTimer*>(QStringLiteral("T_ShowHint"));
    OpenDrawer();
    ShowSheet("TS_SetCommon");
    // The pointer comes over the check box: its hint waits; the click switches hints off.
    auto* box = Find<QCheckBox>("CB_ShowHints");
    QTest::mouseMove(box, box->rect().center());
    // By now the hint over the check box is either waiting on the timer or already shown.
    ASSERT_TRUE(timer->isActive() || shown.count == 1);
    const int before = shown.count;
    // The click switches hints off. It hides the balloon and cancels the hint that was waiting.
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_FALSE(data->ShowHints);
    EXPECT_FALSE(hints->Balloon()->isVisible());
    // Neither the waiting hint, nor Qt's own pause, nor a new control shows one.
    auto* tab = Find<QPushButton>("B_Settings");
    QTest::mouseMove(tab, tab->rect().center());
    QHelpEvent request(QEvent::ToolTip, QPoint(2, 2), tab->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(tab, &request);
    // Four seconds pass without a new showing, although the pointer entered another control and Qt
    // asked for a tooltip. The timer is not running either.
    EXPECT_FALSE(RunUntil([&] { return shown.count > before; }, 4'000));
    EXPECT_FALSE(timer->isActive());
}

TEST_F(SettingsPageTest, TheHintBarEchoesHintsInTheDiagnosticModeWhileHintsAreOn) {
    Start();
    // Diagnostic mode is set straight in the data, with no control, before the pointer moves.
    data->DiagnosticMode = true;
    auto* bar = Find<QLabel>("P_Hint");
    auto* tab = Find<QPushButton>("B_Settings");
    MovePointerAway();
    QTest::mouseMove(tab, tab->rect().center());
    // The hint bar shows the current hint after three spaces.
    ASSERT_TRUE(RunUntil([&] { return bar->text() == QStringLiteral("   Панель настроек"); }))
        << bar->text().toStdString();
    EXPECT_TRUE(bar->isVisible());
    Click("CB_ShowHints");
    // Switching hints off hides the bar too, although diagnostic mode stays on.
    EXPECT_FALSE(bar->isVisible());
}

// --- layout

TEST_F(SettingsPageTest, TheSheetsAreLaidOutAtMostThreeTimesUntilTheCountIsReset) {
    Start();
    SettingsPage* page = window->Settings();
    const char* sheets[] = {"TS_SetCommon", "TS_SetGame", "TS_SetEdit", "TS_SetAbout"};
    // The first resize lays out every sheet once, the first opening "Общие" twice more.
    for (const char* sheet : sheets)
        EXPECT_EQ(SettingsPage::LayoutPasses(Find(sheet)), 1) << sheet;
    OpenDrawer();
    EXPECT_EQ(SettingsPage::LayoutPasses(Find("TS_SetCommon")), 3);
    // Three rounds of showing every sheet bring each sheet to three passes and no further. The tab
    // widget itself also stops at three.
    for (int round = 0; round < 3; ++round)
        for (const char* sheet : sheets)
            ShowSheet(sheet);
    for (const char* sheet : sheets)
        EXPECT_EQ(SettingsPage::LayoutPasses(Find(sheet)), 3) << sheet;
    EXPECT_EQ(SettingsPage::LayoutPasses(Pages()), 3);

    // The combo boxes stand with three equal gaps, the folder editors one below the other.
    const QRect skin = Find("ComB_SkinSelect")->geometry();
    const QRect language = Find("ComB_Language")->geometry();
    // The group's inner width is its width less 8 px, and the first combo's gap is measured from a
    // 4 px margin. QRect::right() is left + width - 1, hence the -1 terms. For example, an inner
    // width of 300 with two 90 px combos leaves 120 px, or three 40 px gaps: skin from 44 to 133,
    // language from 174 to 263, and the gap after it 300 + 4 - 263 - 1 = 40.
    const int groupWidth = Find<QGroupBox>("GB_SkinSelect")->width() - 8;
    const int gapBefore = skin.left() - 4;
    const int gapBetween = language.left() - skin.right() - 1;
    const int gapAfter = groupWidth + 4 - language.right() - 1;
    // One or two pixels of slack allow for the rounding when the spare width does not divide by
    // three.
    EXPECT_LE(std::abs(gapBefore - gapBetween), 1);
    EXPECT_LE(std::abs(gapAfter - gapBetween), 2);
    // The saved-games folder editor stands 3 px below the mosaic folder editor, at the same x.
    EXPECT_EQ(Find("DE_SavedGameDir")->y(), Find("DE_MozReposDir")->geometry().bottom() + 3);
    EXPECT_EQ(Find("DE_SavedGameDir")->x(), Find("DE_MozReposDir")->x());

    // Relayout resets the counts. Each sheet is then laid out once more and stands at one pass.
    page->Relayout();
    for (const char* sheet : sheets)
        EXPECT_EQ(SettingsPage::LayoutPasses(Find(sheet)), 1) << sheet;
}

// --- help, gallery and the About sheet

TEST_F(SettingsPageTest, HelpOpensTheDocumentBesideTheProgramsDataOnlyWhenItIsThere) {
    BuiltInTexts restore;
    Start();
    OpenedUrls opened;
    // A name with this process's id, so that runs of the tests at the same time do not find each
    // other's file.
    const QString name =
        QStringLiteral("zellora-help-%1.html").arg(QCoreApplication::applicationPid());
    QStringList texts = BuiltinDynamicTexts();
    texts[kTextHelpFile] = name;
    SetDynamicTexts(texts);
    OpenDrawer();
    auto* button = Find<QToolButton>("BB_ShowHelp");
    QTest::mouseClick(button, Qt::LeftButton);
    // While no file by that name is in the data folder, a click opens nothing.
    EXPECT_TRUE(opened.urls.isEmpty());

    const QString path = ShippedDataFolder() + name;
    ASSERT_TRUE(TemporarySession::WriteFile(path, "<html>Помощь</html>"));
    QTest::mouseClick(button, Qt::LeftButton);
    // The file is removed straight after the click. The click has already opened it as a local
    // file address.
    QFile::remove(path);
    ASSERT_EQ(opened.urls.size(), 1);
    EXPECT_EQ(opened.urls.first(), QUrl::fromLocalFile(path));

    // A name with folder parts never leaves the program's folder.
    for (const char* hostile : {"../../../../../../bin/sh", "/bin/sh", "..", "sub/../x", ""}) {
        texts[kTextHelpFile] = QString::fromLatin1(hostile);
        SetDynamicTexts(texts);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    EXPECT_EQ(opened.urls.size(), 1);
}

TEST_F(SettingsPageTest, TheGalleryOpensOnlyAWebAddress) {
    BuiltInTexts restore;
    Start();
    OpenedUrls opened;
    const struct {
        const char* address;
        // Only http and https addresses with a host open, whatever the case of the scheme. A file
        // address, a bare path, mailto, an https with no host and an empty text open nothing.
        bool opens;
    } cases[] = {{"https://vintaroft.com/soft/zellorchiki/gallery.html", true},
                 {"http://example.org/soft/zellorchiki/gallery.html", true},
                 {"HTTPS://example.org/g.html", true},
                 {"file:///bin/sh", false},
                 {"/usr/bin/xterm", false},
                 {"mailto:someone@example.org", false},
                 {"https://", false},
                 {"", false}};
    QStringList texts = BuiltinDynamicTexts();
    for (const auto& c : cases) {
        texts[kTextGalleryAddress] = QString::fromLatin1(c.address);
        SetDynamicTexts(texts);
        opened.urls.clear();
        Click("B_ShareMosaic");
        ASSERT_EQ(opened.urls.size(), c.opens ? 1 : 0) << c.address;
        if (c.opens) {
            // What opens is the address as QUrl parses it from the text.
            EXPECT_EQ(opened.urls.first(), QUrl(QString::fromLatin1(c.address))) << c.address;
        }
    }
}

TEST_F(SettingsPageTest, TheAboutSheetNamesTheProgramItsVersionPhotographsAndLicence) {
    Start();
    OpenDrawer();
    ShowSheet("TS_SetAbout");
    EXPECT_EQ(Find<QLabel>("SL_AboutName")->text(), QStringLiteral("Зеллорчики"));
    EXPECT_TRUE(Find<QLabel>("SL_AboutVersion")->text().startsWith(QStringLiteral("Версия ")));
    const QString photos = Find<QLabel>("SL_AboutPhotos")->text();
    // The photograph credits list each of these names.
    for (const char* author : {"Derek Jensen", "John Severns", "Wikimedia Commons"})
        EXPECT_TRUE(photos.contains(QLatin1String(author))) << author;
    EXPECT_TRUE(Find<QLabel>("SL_AboutLicence")
                    ->text()
                    .contains(QStringLiteral("GNU General Public License")));
    const QPixmap icon = Find<QLabel>("SL_AboutIcon")->pixmap();
    const qreal ratio = Find("TS_SetAbout")->devicePixelRatioF();
    EXPECT_EQ(icon.devicePixelRatio(), ratio);
    // The icon is 64 by 64 logical pixels at the sheet's device pixel ratio. At a ratio of 2 the
    // pixmap is 128 by 128 with ratio 2.
    EXPECT_EQ(icon.size(), QSize(64, 64) * ratio);
    // The icon is drawn, not empty.
    const QImage picture = icon.toImage();
    // The centre pixel is not fully transparent, so the pixmap holds a picture.
    EXPECT_GT(qAlpha(picture.pixel(picture.width() / 2, picture.height() / 2)), 0);
    // Every label of the About sheet lies inside the sheet's rectangle.
    for (const QLabel* label : Find("TS_SetAbout")->findChildren<QLabel*>())
        EXPECT_TRUE(Find("TS_SetAbout")->rect().contains(label->geometry()))
            << label->objectName().toStdString();
}

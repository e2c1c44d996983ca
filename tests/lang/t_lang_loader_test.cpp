// Applying a static file to a window: which control a section reaches, and which of its texts
// change.
#include "lang/t_lang_loader.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A window with one control of every kind a static file reaches.
struct SmallWindow {
    // The texts start in Russian so every change the loader makes is visible; the object names
    // carry the names the sections use.
    SmallWindow() {
        window.setObjectName(QStringLiteral("SmallForm"));
        window.setWindowTitle(QStringLiteral("Окно"));
        action = new QAction(QStringLiteral("Новая игра"), &window);
        action->setObjectName(QStringLiteral("A_NewGame"));
        action->setToolTip(QStringLiteral("Начать"));
        menu = new QMenu(QStringLiteral("Меню"), &window);
        menu->setObjectName(QStringLiteral("MI_Menu"));
        label = new QLabel(QStringLiteral("Метка"), &window);
        label->setObjectName(QStringLiteral("SL_Label"));
        label->setToolTip(QStringLiteral("Подсказка"));
        box = new QGroupBox(QStringLiteral("Группа"), &window);
        box->setObjectName(QStringLiteral("GB_Box"));
        link = new QPushButton(QStringLiteral("Ссылка"), &window);
        link->setObjectName(QStringLiteral("B_Link"));
        // The URL lives in a dynamic property, which a section can replace.
        link->setProperty("URL", QStringLiteral("https://example.org/"));
        pages = new QTabWidget(&window);
        page = new QWidget;
        page->setObjectName(QStringLiteral("TS_Page"));
        pages->addTab(page, QStringLiteral("Лист"));
    }

    QWidget window;
    QAction* action;
    QMenu* menu;
    QLabel* label;
    QGroupBox* box;
    QPushButton* link;
    QTabWidget* pages;
    QWidget* page;
};

// Turns UTF-8 literals into the lines Apply reads.
QStringList lines(std::initializer_list<const char*> texts) {
    QStringList result;
    for (const char* text : texts)
        result << QString::fromUtf8(text);
    return result;
}

// Each section sets the texts it names and empties the ones it lacks: SL_Label names only Hint, so
// its text becomes empty, while NoSuchControl matches no control and is skipped.
TEST(TLangLoader, ASectionGivesItsControlEveryTextItHasAndEmptiesTheOnesItLacks) {
    SmallWindow w;
    TLangLoader::Apply(&w.window,
                       lines({"[A_NewGame]", "Caption=New game", "[mi_menu]", "Caption=Menu",
                              "[SL_Label]", "Hint=A hint", "[GB_Box]", "Caption=Group",
                              "Hint=Box hint", "[B_Link]", "Caption=Link",
                              "URL=https://example.com/gallery.html", "[TS_Page]",
                              "Caption=Sheet", "Hint=Sheet hint", "[SmallForm]",
                              "Caption=Window", "[NoSuchControl]", "Caption=Nothing"}));
    // Only Caption: the hint goes, and the action keeps no tip of its caption's either.
    EXPECT_EQ(w.action->text(), QStringLiteral("New game"));
    // The action's hint is read through ActionHint, and with no Hint line it is empty.
    EXPECT_EQ(TLangLoader::ActionHint(w.action), QString());
    EXPECT_EQ(w.menu->title(), QStringLiteral("Menu")); // names are found ignoring case
    // Emptied because its section has no Caption line.
    EXPECT_EQ(w.label->text(), QString());
    EXPECT_EQ(w.label->toolTip(), QStringLiteral("A hint"));
    EXPECT_EQ(w.box->title(), QStringLiteral("Group"));
    EXPECT_EQ(w.box->toolTip(), QStringLiteral("Box hint"));
    EXPECT_EQ(w.link->text(), QStringLiteral("Link"));
    EXPECT_EQ(w.link->property("URL").toString(),
              QStringLiteral("https://example.com/gallery.html"));
    // A tab page's Caption and Hint go to its tab in the QTabWidget, not to the page itself.
    EXPECT_EQ(w.pages->tabText(0), QStringLiteral("Sheet"));
    EXPECT_EQ(w.pages->tabToolTip(0), QStringLiteral("Sheet hint"));
    // The SmallForm section names the window itself, and its Caption becomes the window title.
    EXPECT_EQ(w.window.windowTitle(), QStringLiteral("Window"));
    // A control without a URL gets none.
    EXPECT_FALSE(w.label->property("URL").isValid());
}

// Controls are found ignoring case, but the window's own name must match exactly, so "[smallform]"
// changes nothing; both A_NewGame sections are applied, and the second, having no Hint, empties
// the hint the first set.
TEST(TLangLoader, TheWindowIsNamedExactlyAndTheFirstSectionOfANameDoesNotStopTheNext) {
    SmallWindow w;
    TLangLoader::Apply(&w.window, lines({"[smallform]", "Caption=not me", "[A_NewGame]",
                                         "Caption=First", "Hint=one", "[A_NewGame]",
                                         "Caption=Second"}));
    EXPECT_EQ(w.window.windowTitle(), QStringLiteral("Окно"));
    // Every section is applied in order, so the later one of a name leaves its texts.
    EXPECT_EQ(w.action->text(), QStringLiteral("Second"));
    EXPECT_EQ(TLangLoader::ActionHint(w.action), QString());
}

TEST(TLangLoader, AFileOfAHundredThousandSectionsIsAppliedOnceThrough) {
    SmallWindow w;
    // Three hundred labels give Apply a window about the size of the main one to search.
    for (int i = 0; i < 300; ++i) // a window of a few hundred controls, as the main one
        (new QLabel(&w.window))->setObjectName(QStringLiteral("SL_%1").arg(i));
    QStringList file;
    constexpr int kSections = 100'000;
    // Three lines per section.
    file.reserve(kSections * 3);
    // Names repeat every thousand sections, and only SL_0 to SL_299 exist, so most sections name
    // no control.
    for (int i = 0; i < kSections; ++i)
        file << QStringLiteral("[SL_%1]").arg(i % 1000) << QStringLiteral("Caption=c%1").arg(i)
             << QStringLiteral("Hint=h");
    file << QStringLiteral("[A_NewGame]") << QStringLiteral("Caption=Last");
    TLangLoader::Apply(&w.window, file);
    // The last section for SL_299 is the one with i = 99299, that is 100000 - 1000 + 299, so the
    // latest section of a name wins.
    EXPECT_EQ(w.window.findChild<QLabel*>(QStringLiteral("SL_299"))->text(),
              QStringLiteral("c%1").arg(kSections - 1000 + 299));
    EXPECT_EQ(w.action->text(), QStringLiteral("Last"));
}

} // namespace

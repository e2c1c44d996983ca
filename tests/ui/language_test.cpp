// The interface language on the real main window: the language package's captions and hints
// reach every control, action and menu, Qt's own dialogs speak the same language, and the
// Russian file of the package gives back exactly the texts the window is built with.
#include "game_window.h"
#include "lang/dynamic_text.h"
#include "lang/lang_param.h"
#include "lang/t_lang_loader.h"
#include "app/u_registry.h"
#include "language_texts.h"
#include "lang_package.h"
#include "opened_urls.h"
#include "platform/standard_folders.h"
#include "ui/settings_page.h"

#include <QComboBox>
#include <QTest>
#include <QFileDialog>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

class LanguageTest : public GameWindowTest {
protected:
    ~LanguageTest() override {
        window.reset();
        delete LangParam;
        LangParam = nullptr;
    }
    // The language parameters of start-up over the package, with the language selected.
    void SelectLanguage(const QString& package, const QString& key) {
        delete LangParam;
        LangParam = new LangPARAM(package);
        ASSERT_TRUE(LangParam->Loaded) << package.toStdString();
        data->Last_language = key;
        ASSERT_TRUE(LangParam->SelectLanguage(key));
        data->SetAppTitle(DynamicText(kTextProductName));
    }
    // A package of one language, "Test", whose static file is `lines`.
    QString TestPackage(const QStringList& lines) {
        const QString path = session.Path(QStringLiteral("lang.pkg"));
        LangPackage package;
        package.Description({QStringLiteral("Test=t\\")}, {QStringLiteral("Test=Test")})
            .Text(QStringLiteral("t\\static.txt"), lines);
        EXPECT_TRUE(package.Write(path));
        return path;
    }
};

TEST_F(LanguageTest, ASectionOfOnlyACaptionEmptiesTheHintOfTheActionAndOfWhatShowsIt) {
    SelectLanguage(TestPackage({QStringLiteral("[A_NewGame]"), QStringLiteral("Caption=Begin"),
                                QStringLiteral("[NoSuchControl]"), QStringLiteral("Caption=x"),
                                QStringLiteral("[a_loadgame]"), QStringLiteral("Caption=Load"),
                                QStringLiteral("Hint=Load a game")}),
                   QStringLiteral("Test"));
    OpenWindow();
    QAction* newGame = Action(QStringLiteral("A_NewGame"));
    EXPECT_EQ(newGame->text(), QStringLiteral("Begin"));
    EXPECT_EQ(TLangLoader::ActionHint(newGame), QString());
    EXPECT_EQ(Action(QStringLiteral("MI_NewGame"))->text(), QStringLiteral("Begin"));
    EXPECT_EQ(Find<QToolButton>(QStringLiteral("ToolButton1"))->toolTip(), QString());
    // Component names are found without regard to case; the tool button shows the hint.
    EXPECT_EQ(Find<QToolButton>(QStringLiteral("ToolButton3"))->toolTip(),
              QStringLiteral("Load a game"));
    // Controls no section names keep their texts.
    EXPECT_EQ(Action(QStringLiteral("A_ResetGame"))->text(),
              QStringLiteral("Сбросить текущую игру"));
    EXPECT_TRUE(LangParam->IsApplied(LangPARAM::kMainWindow));
    EXPECT_FALSE(LangParam->IsApplied(LangPARAM::kSplashWindow));
}

TEST_F(LanguageTest, InEnglishNoRussianTextIsLeftOnTheWindow) {
    SelectLanguage(BuiltLanguagePackage(), QStringLiteral("English"));
    OpenWindow();
    const QString package = WritePackage(QStringLiteral("Лес.mzt"));
    NewGame(package);
    ASSERT_NE(Board(), nullptr);
    QStringList left = CyrillicTexts(VisibleTexts(window.get()));
    // The mosaic's own name is the player's, and the language list names each language in
    // its own tongue.
    left.removeIf([](const QString& text) {
        return text.contains(QStringLiteral("Лес")) ||
               text == QStringLiteral("ComB_Language: item: Русский");
    });
    EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Action(QStringLiteral("A_NewGame"))->text(), QStringLiteral("New game"));
}

TEST_F(LanguageTest, TheRussianFileOfThePackageGivesBackTheTextsTheWindowIsBuiltWith) {
    OpenWindow();
    const QStringList built = VisibleTexts(window.get());
    ASSERT_FALSE(CyrillicTexts(built).isEmpty());
    LangPARAM lang(BuiltLanguagePackage());
    ASSERT_TRUE(lang.SelectLanguage(QStringLiteral("English")));
    TLangLoader::Apply(window.get(), lang.StaticTexts);
    EXPECT_NE(VisibleTexts(window.get()), built);
    ASSERT_TRUE(lang.SelectLanguage(QStringLiteral("Russian")));
    TLangLoader::Apply(window.get(), lang.StaticTexts);
    const QStringList back = VisibleTexts(window.get());
    for (qsizetype i = 0; i < std::max(built.size(), back.size()); ++i)
        EXPECT_EQ(back.value(i), built.value(i)) << i;
}

TEST_F(LanguageTest, QtsOwnDialogsAndMenusSpeakTheInterfacesLanguage) {
    // What Qt's file dialog and a text field's menu say, in the language in force.
    const auto qtTexts = [] {
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        const auto* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
        QLineEdit field;
        std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
        return QStringList{lookIn != nullptr ? lookIn->text() : QString(),
                           menu->actions().value(0)->text().section(QLatin1Char('\t'), 0, 0)};
    };
    SelectLanguage(BuiltLanguagePackage(), QStringLiteral("English"));
    const QStringList english = qtTexts();
    EXPECT_EQ(english, (QStringList{QStringLiteral("Look in:"), QStringLiteral("&Undo")}));
    ASSERT_TRUE(LangParam->SelectLanguage(QStringLiteral("Russian")));
    const QStringList russian = qtTexts();
    for (const QString& text : russian)
        EXPECT_FALSE(CyrillicTexts({text}).isEmpty()) << text.toStdString();
}

// The language list of the settings page, driven as the player does: with the keyboard.
class LanguageSwitch : public LanguageTest {
protected:
    QComboBox* Languages() const { return window->Settings()->Language(); }
    void Choose(int index) {
        QComboBox* list = Languages();
        ASSERT_LT(index, list->count());
        list->setCurrentIndex(index);
        Q_EMIT list->activated(index);
    }
    // A click on an item of the open list, also on the one shown already.
    void Pick(int index) {
        Languages()->setCurrentIndex(index);
        Q_EMIT Languages()->activated(index);
    }
    // Texts that are no interface text: the language names in the list name themselves.
    static QStringList Interface(QStringList texts) {
        texts.removeIf([](const QString& text) {
            return text.startsWith(QLatin1String("ComB_Language: item: "));
        });
        return texts;
    }
};

TEST_F(LanguageSwitch, WithoutAPackageTheListIsEmptyAndTheTextsAreTheBuiltInOnes) {
    LangParam = new LangPARAM(session.Path(QStringLiteral("no/lang.pkg")));
    OpenWindow();
    EXPECT_EQ(Languages()->count(), 0);
    EXPECT_EQ(Action(QStringLiteral("A_NewGame"))->text(), QStringLiteral("Новая игра"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Зеллорчики"));
}

TEST_F(LanguageSwitch, EnglishAndBackChangeEveryTextAtOnceQtsDialogsToo) {
    SelectLanguage(BuiltLanguagePackage(), QStringLiteral("Russian"));
    OpenWindow();
    window->ApplySavedSkin(); // as start-up does: the skin list is filled
    NewGame(WritePackage(QStringLiteral("Лес.mzt")));
    ASSERT_NE(Board(), nullptr);
    ASSERT_EQ(Languages()->count(), 2);
    EXPECT_EQ(Languages()->currentText(), QStringLiteral("Русский"));
    // The settings drawer is open, as the player has it when choosing.
    QTest::mouseClick(Find<QPushButton>(QStringLiteral("B_Settings")), Qt::LeftButton);
    const QStringList russian = VisibleTexts(window.get());

    Choose(1);
    EXPECT_EQ(data->Last_language, QStringLiteral("English"));
    EXPECT_EQ(Languages()->currentText(), QStringLiteral("English"));
    QStringList left = CyrillicTexts(Interface(VisibleTexts(window.get())));
    left.removeIf([](const QString& text) { return text.contains(QStringLiteral("Лес")); });
    EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Zellora :: Лес"));
    EXPECT_EQ(data->AppTitle, QStringLiteral("Zellora"));
    EXPECT_EQ(window->Settings()->SkinSelect()->itemText(0), QStringLiteral("Standard"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));

    Choose(0);
    EXPECT_EQ(data->Last_language, QStringLiteral("Russian"));
    const QStringList back = VisibleTexts(window.get());
    for (qsizetype i = 0; i < std::max(russian.size(), back.size()); ++i)
        EXPECT_EQ(back.value(i), russian.value(i)) << i;
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
}

TEST_F(LanguageSwitch, ThePickedNameSelectsTheKeyAtItsPositionInStuff) {
    // Trans lists the languages in another order than Stuff: the position decides.
    const QString path = session.Path(QStringLiteral("lang.pkg"));
    LangPackage package;
    package.Description({QStringLiteral("A=a\\"), QStringLiteral("B=b\\")},
                        {QStringLiteral("B=Bee"), QStringLiteral("A=Ay")});
    for (const char* language : {"a", "b"})
        package.Text(QString::fromLatin1(language) + QStringLiteral("\\static.txt"),
                     {QStringLiteral("[A_NewGame]"),
                      QStringLiteral("Caption=from ") + QLatin1String(language)});
    ASSERT_TRUE(package.Write(path));
    SelectLanguage(path, QStringLiteral("B"));
    OpenWindow();
    EXPECT_EQ(Action(QStringLiteral("A_NewGame"))->text(), QStringLiteral("from b"));
    // The list marks the Trans line named like the current key: "Bee" at 0.
    EXPECT_EQ(Languages()->currentIndex(), 0);
    Pick(0); // "Bee" is line 0 of Trans, and line 0 of Stuff is A
    EXPECT_EQ(data->Last_language, QStringLiteral("A"));
    EXPECT_EQ(Action(QStringLiteral("A_NewGame"))->text(), QStringLiteral("from a"));
    EXPECT_EQ(Languages()->currentIndex(), 1); // "Ay", named A
    Pick(1); // "Ay": line 1 of Stuff, B
    EXPECT_EQ(data->Last_language, QStringLiteral("B"));
    EXPECT_EQ(Action(QStringLiteral("A_NewGame"))->text(), QStringLiteral("from b"));
}

TEST_F(LanguageSwitch, ANewProductNameReplacesTheOldOneEverywhereInTheCaption) {
    const QString path = session.Path(QStringLiteral("lang.pkg"));
    LangPackage package;
    package.Description({QStringLiteral("Russian=ru\\"), QStringLiteral("Other=o\\")},
                        {QStringLiteral("Russian=Русский"), QStringLiteral("Other=Other")})
        .Text(QStringLiteral("o\\dynamic.txt"), {QStringLiteral("Zed")});
    ASSERT_TRUE(package.Write(path));
    SelectLanguage(path, QStringLiteral("Russian"));
    OpenWindow();
    // A mosaic named like the program, in other letters' case.
    NewGame(WritePackage(QStringLiteral("зеллорчики.mzt")));
    ASSERT_EQ(window->windowTitle(), QStringLiteral("Зеллорчики :: зеллорчики"));
    Choose(1);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Zed :: Zed"));
}

TEST_F(LanguageSwitch, TheChoiceSurvivesARestart) {
    SelectLanguage(BuiltLanguagePackage(), QStringLiteral("Russian"));
    OpenWindow();
    Choose(1);
    window->close();
    UREGistry(data.get(), HKEY_CURRENT_USER, KEY_WRITE).Save();
    window.reset();

    // The next start: the settings, the language parameters, the window.
    data = std::make_unique<ProgramDATA>();
    ProgramData = data.get();
    data->FirstRun = false;
    data->AutoLoadLastGame = false;
    UREGistry(data.get(), HKEY_CURRENT_USER, KEY_WRITE).Load();
    EXPECT_EQ(data->Last_language, QStringLiteral("English"));
    SelectLanguage(BuiltLanguagePackage(), data->Last_language);
    OpenWindow();
    EXPECT_EQ(Languages()->currentText(), QStringLiteral("English"));
    EXPECT_EQ(Action(QStringLiteral("A_NewGame"))->text(), QStringLiteral("New game"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Zellora"));
}

TEST_F(LanguageSwitch, AHostilePackageOpensNothingButWebPagesAndOurOwnManual) {
    const QString path = session.Path(QStringLiteral("lang.pkg"));
    const struct {
        const char* gallery;
        const char* help;
        bool galleryOpens;
        bool helpOpens;
    } cases[] = {
        {"https://example.org/gallery.html", "Zellorchiki-en.html", true, true},
        {"http://example.org/", "Zellorchiki.html", true, true},
        {"file:///etc/passwd", "../../../../etc/passwd", false, false},
        {"javascript:alert(1)", "/etc/passwd", false, false},
        {"ftp://example.org/x", "help\\..\\..\\x.html", false, false},
        {"mailto:someone@example.org", "..", false, false},
        {"https:///no-host", "", false, false},
    };
    for (const auto& c : cases) {
        QStringList texts(kTextHelpFile + 2);
        texts[kTextGalleryAddress] = QString::fromUtf8(c.gallery);
        texts[kTextHelpFile] = QString::fromUtf8(c.help);
        texts.back() = QStringLiteral("end");
        LangPackage package;
        package.Description({QStringLiteral("Evil=e\\")}, {QStringLiteral("Evil=Evil")})
            .Text(QStringLiteral("e\\dynamic.txt"), texts);
        ASSERT_TRUE(package.Write(path));
        SelectLanguage(path, QStringLiteral("Evil"));
        if (window == nullptr)
            OpenWindow();
        OpenedUrls opened;
        Find<QPushButton>(QStringLiteral("B_ShareMosaic"))->click();
        ASSERT_EQ(opened.urls.size(), c.galleryOpens ? 1 : 0) << c.gallery;
        Action(QStringLiteral("A_ShowHelp"))->trigger();
        ASSERT_EQ(opened.urls.size(), (c.galleryOpens ? 1 : 0) + (c.helpOpens ? 1 : 0)) << c.help;
        if (c.helpOpens) {
            EXPECT_EQ(opened.urls.back(), QUrl::fromLocalFile(ShippedDataFolder() +
                                                              QString::fromUtf8(c.help)));
        }
    }
}

} // namespace

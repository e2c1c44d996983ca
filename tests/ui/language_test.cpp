// The interface language on the real main window: the language package's captions and hints
// reach every control, action and menu, Qt's own dialogs speak the same language, and the
// Russian file of the package gives back exactly the texts the window is built with.
#include "game_window.h"
#include "lang/lang_param.h"
#include "lang/t_lang_loader.h"
#include "language_texts.h"
#include "lang_package.h"

#include <QFileDialog>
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
    // The mosaic's own name is the player's, in whatever language it was given.
    left.removeIf([](const QString& text) { return text.contains(QStringLiteral("Лес")); });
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
                           menu->actions().value(0)->text()};
    };
    SelectLanguage(BuiltLanguagePackage(), QStringLiteral("English"));
    const QStringList english = qtTexts();
    EXPECT_EQ(english, (QStringList{QStringLiteral("Look in:"), QStringLiteral("&Undo")}));
    ASSERT_TRUE(LangParam->SelectLanguage(QStringLiteral("Russian")));
    const QStringList russian = qtTexts();
    for (const QString& text : russian)
        EXPECT_FALSE(CyrillicTexts({text}).isEmpty()) << text.toStdString();
}

} // namespace

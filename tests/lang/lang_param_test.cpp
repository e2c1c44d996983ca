// The language package: loading its description, selecting a language, the texts that fall
// back to the built-in ones, and packages that try to cost too much.
#include "lang/dynamic_text.h"
#include "lang/lang_param.h"
#include "lang_package.h"
#include "resources/builtin_texts.h"
#include "support/recording_dialogs.h"

#include <QLibraryInfo>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The display names both packages and the built-in description use to select a language.
const QString kRussian = QStringLiteral("Russian");
const QString kEnglish = QStringLiteral("English");

// Each test gets its own temporary directory for the package and a RecordingDialogs that collects
// every message the player would see.
class LangParamTest : public ::testing::Test {
protected:
    // Every package path lies inside the temporary directory, so nothing outlives the test.
    QString Path(const QString& name = QStringLiteral("lang.pkg")) const {
        return dir.filePath(name);
    }
    // A package of two languages: Russian with two dynamic lines, English with three.
    LangPackage TwoLanguages() const {
        // The first list is the name=prefix lines and the second the display names; each
        // language's files are its prefix followed by a file name.
        LangPackage package;
        package.Description({QStringLiteral("Russian=ru\\"), QStringLiteral("English=en\\")},
                            {QStringLiteral("Russian=Русский"), QStringLiteral("English=English")});
        package.Text(QStringLiteral("ru\\dynamic.txt"), {QStringLiteral("Зеллорчики"), {}})
            .Text(QStringLiteral("ru\\static.txt"), {QStringLiteral("[A_NewGame]"),
                                                      QStringLiteral("Caption=Новая игра")})
            .Text(QStringLiteral("en\\dynamic.txt"),
                  {QStringLiteral("Zellorchiki"), QStringLiteral("one"), QStringLiteral("two")})
            .Text(QStringLiteral("en\\static.txt"),
                  {QStringLiteral("[A_NewGame]"), QStringLiteral("Caption=New game")});
        return package;
    }

    QTemporaryDir dir;
    RecordingDialogs dialogs;
};

// A missing package leaves Loaded false, PackagePath empty, no language names and the dynamic
// texts equal to the built-in table, and it shows no message.
TEST_F(LangParamTest, WithoutAPackageTheBuiltInTextsServeAndNoLanguageCanBeChosen) {
    const LangPARAM lang(Path(QStringLiteral("missing.pkg")));
    EXPECT_FALSE(lang.Loaded);
    EXPECT_TRUE(lang.PackagePath.isEmpty());
    EXPECT_EQ(lang.DynamicTexts, BuiltinDynamicTexts());
    EXPECT_TRUE(lang.LanguageNames.isEmpty());
    // SelectLanguage is not const, and the object was declared const, hence the cast; with no
    // language names it refuses every name.
    EXPECT_FALSE(const_cast<LangPARAM&>(lang).SelectLanguage(kRussian));
    // The free DynamicText function serves the texts of the language parameters that are alive,
    // here the built-in Russian ones.
    EXPECT_EQ(DynamicText(kTextProductName), QStringLiteral("Зеллорчики"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(LangParamTest, SelectingALanguageReplacesTheTextsAndTheBuiltInOnesFillTheRest) {
    // The package is written to disk first, because LangPARAM reads it by path in its constructor.
    ASSERT_TRUE(TwoLanguages().Write(Path()));
    {
        LangPARAM lang(Path());
        ASSERT_TRUE(lang.Loaded);
        EXPECT_EQ(lang.PackagePath, Path());
        // The file names come from the package's description; the prefix "en\\" joined with
        // "dynamic.txt" gives the entry "en\\dynamic.txt".
        EXPECT_EQ(lang.DynamicFile, QStringLiteral("dynamic.txt"));
        EXPECT_EQ(lang.StaticFile, QStringLiteral("static.txt"));
        // Languages keeps the name=prefix lines exactly as the description holds them.
        EXPECT_EQ(lang.Languages, (QStringList{QStringLiteral("Russian=ru\\"),
                                               QStringLiteral("English=en\\")}));
        EXPECT_TRUE(lang.StaticTexts.isEmpty()); // no language yet

        ASSERT_TRUE(lang.SelectLanguage(QStringLiteral("english"))); // names ignore case
        EXPECT_EQ(lang.LanguagePrefix, QStringLiteral("en\\"));
        // Indices 0 to 2 come from the three lines of en\dynamic.txt, in order.
        EXPECT_EQ(lang.DynamicText(0), QStringLiteral("Zellorchiki"));
        EXPECT_EQ(lang.DynamicText(2), QStringLiteral("two"));
        // Beyond the file's three lines every index keeps its built-in text.
        const QStringList builtin = BuiltinDynamicTexts();
        // The table keeps the built-in size whatever the file holds, so every index a caller uses
        // stays valid.
        ASSERT_EQ(lang.DynamicTexts.size(), builtin.size());
        for (int i = 3; i < builtin.size(); ++i)
            EXPECT_EQ(lang.DynamicText(i), builtin.at(i)) << i;
        EXPECT_EQ(DynamicText(kTextProductName), QStringLiteral("Zellorchiki"));
        EXPECT_EQ(DynamicText(kTextFileMissing), builtin.at(kTextFileMissing));
        // StaticTexts holds the lines of en\static.txt, so index 1 is the line after its head.
        EXPECT_EQ(lang.StaticTexts.value(1), QStringLiteral("Caption=New game"));

        // A stale key changes nothing.
        EXPECT_FALSE(lang.SelectLanguage(QStringLiteral("Klingon")));
        EXPECT_EQ(lang.LanguagePrefix, QStringLiteral("en\\"));
        // The refused selection leaves the English texts in place for the free DynamicText
        // function as well.
        EXPECT_EQ(DynamicText(kTextProductName), QStringLiteral("Zellorchiki"));
    }
    // Gone, the language parameters leave the built-in texts behind.
    EXPECT_EQ(DynamicText(kTextProductName), QStringLiteral("Зеллорчики"));
}

// Bare has only a static file, so selecting it replaces the static texts while the dynamic texts
// stay as English left them.
TEST_F(LangParamTest, ALanguageWithoutAFileOfAKindKeepsThePreviousTextsOfThatKind) {
    LangPackage package = TwoLanguages();
    package.Description({QStringLiteral("English=en\\"), QStringLiteral("Bare=bare\\")},
                        {QStringLiteral("English=English"), QStringLiteral("Bare=Bare")});
    // The first description counts: write the package with only the second one.
    package.entries.erase(package.entries.begin());
    package.Text(QStringLiteral("bare\\static.txt"), {QStringLiteral("[X]")});
    ASSERT_TRUE(package.Write(Path()));
    LangPARAM lang(Path());
    ASSERT_TRUE(lang.SelectLanguage(kEnglish));
    // English is selected first, so the dynamic texts that must survive are English ones and not
    // the built-in ones.
    ASSERT_TRUE(lang.SelectLanguage(QStringLiteral("Bare")));
    // Text 0 is still the English product name, not the built-in Russian one.
    EXPECT_EQ(lang.DynamicText(0), QStringLiteral("Zellorchiki")); // no bare\dynamic.txt
    EXPECT_EQ(lang.StaticTexts, QStringList{QStringLiteral("[X]")});
}

// Each description is written as desc.txt; loading needs the Files, Stuff and Trans heads to be
// present, and a Files head with an empty body is enough.
TEST_F(LangParamTest, ADescriptionLackingASectionCountsAsNoPackage) {
    const struct {
        const char* name;
        QStringList description;
        bool loaded;
    } cases[] = {
        {"complete",
         {"[Files]", "dynamic=d.txt", "[Stuff]", "en=en\\", "[Trans]", "en=English"},
         true},
        {"no Files", {"[Stuff]", "en=en\\", "[Trans]", "en=English"}, false},
        {"no Stuff", {"[Files]", "dynamic=d.txt", "[Trans]", "en=English"}, false},
        {"no Trans", {"[Files]", "dynamic=d.txt", "[Stuff]", "en=en\\"}, false},
        {"empty Files still counts", {"[Files]", "[Stuff]", "en=en\\", "[Trans]", "en=E"}, true},
        // A line holding a bracket heads a section: x[y] is the section xy, Fi[les] is Files.
        {"bracket inside a line", {"Fi[les]", "dynamic=d.txt", "S[tuff", "en=en\\", "[Trans]"},
         true},
        {"no description at all", {}, false},
    };
    for (const auto& c : cases) {
        LangPackage package;
        // Without a description the package still gets an unrelated entry, so the archive exists
        // but holds no desc.txt.
        if (!c.description.isEmpty())
            package.Text(QStringLiteral("desc.txt"), c.description);
        else
            package.Text(QStringLiteral("other.txt"), {QStringLiteral("x")});
        ASSERT_TRUE(package.Write(Path())) << c.name;
        const LangPARAM lang(Path());
        EXPECT_EQ(lang.Loaded, c.loaded) << c.name;
        // PackagePath is set exactly when the package loaded.
        EXPECT_EQ(lang.PackagePath.isEmpty(), !c.loaded) << c.name;
    }
}

// Qt's own texts follow the selected language through the dynamic text at kTextQtTranslation: the
// built-in one selects Qt's Russian translation, and an empty one leaves Qt in English.
TEST_F(LangParamTest, ThePackageChoosesQtsOwnTranslation) {
    const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Without Qt's Russian file nothing could turn Qt's buttons Russian, so the test cannot tell
    // anything apart.
    if (!QFile::exists(translations + QStringLiteral("/qtbase_ru.qm")))
        GTEST_SKIP() << "Qt's Russian translation is not installed";
    // Asks Qt for the text of its own Cancel button through whatever translators are installed
    // now.
    const auto qtText = [] {
        return QCoreApplication::translate("QPlatformTheme", "Cancel");
    };
    {
        // The built-in language is Russian, and so are Qt's own buttons.
        const LangPARAM builtIn(Path(QStringLiteral("missing.pkg")));
        EXPECT_EQ(qtText(), QStringLiteral("Отмена"));
    }
    // Once the built-in language parameters are destroyed, their Qt translation goes with them.
    EXPECT_EQ(qtText(), QStringLiteral("Cancel"));
    // An empty text at the very end of a file would be no line: one more follows.
    QStringList english(kTextQtTranslation + 2);
    // Every line but the first and last stays empty, so English leaves the text at
    // kTextQtTranslation empty and Qt shows its own English.
    english[0] = QStringLiteral("Zellorchiki");
    english.back() = QStringLiteral("after");
    QStringList hostile = english;
    // The hostile text reaches out of the translations folder; the test expects it to load
    // nothing, so Qt's texts stay English.
    hostile[kTextQtTranslation] = QStringLiteral("../../../etc/qtbase_ru");
    LangPackage package;
    package
        .Description({QStringLiteral("Russian=ru\\"), QStringLiteral("English=en\\"),
                      QStringLiteral("Evil=evil\\")},
                     {QStringLiteral("Russian=Русский"), QStringLiteral("English=English"),
                      QStringLiteral("Evil=Evil")})
        .Text(QStringLiteral("ru\\dynamic.txt"), {QStringLiteral("Зеллорчики")})
        .Text(QStringLiteral("en\\dynamic.txt"), english)
        .Text(QStringLiteral("evil\\dynamic.txt"), hostile);
    ASSERT_TRUE(package.Write(Path()));
    LangPARAM lang(Path());
    ASSERT_TRUE(lang.SelectLanguage(kEnglish));
    // English's empty text removes the Russian translation the built-in texts had installed.
    EXPECT_EQ(qtText(), QStringLiteral("Cancel"));
    ASSERT_TRUE(lang.SelectLanguage(kRussian)); // one line of its own: the rest built in
    EXPECT_EQ(qtText(), QStringLiteral("Отмена"));
    // A name with folder parts loads nothing.
    ASSERT_TRUE(lang.SelectLanguage(QStringLiteral("Evil")));
    // Selecting Evil removes Russian's translation even though it loads none of its own.
    EXPECT_EQ(qtText(), QStringLiteral("Cancel"));
}

// Each case counts the messages the player sees and checks text 0 after selecting English; a
// productNameSize of -2 checks neither its text nor its size, only that the table keeps its
// built-in size.
TEST_F(LangParamTest, HostilePackagesAreRefusedOrReadWithinBounds) {
    const QByteArray bom("\xEF\xBB\xBF");
    // Four times the length bound, so a text that is cut cannot be mistaken for one that happened
    // to fit.
    const QByteArray hugeLine = QByteArray(LangPARAM::kMaxTextLength * 4, 'x');
    // The description case exceeds kMaxDescriptionBytes by its head lines and is refused with one
    // message; an oversized dynamic file shows one message and keeps the built-in text 0; the odd
    // UTF-16 length and the invalid UTF-8 must be read without failing or any message.
    const struct {
        const char* name;
        LangPackage package;
        bool loaded;
        int messages;         // messages the player sees
        int productNameSize;  // of text 0 after selecting "English", -1 for the built-in one
    } cases[] = {
        {"description beyond its bound",
         LangPackage().Bytes(QStringLiteral("desc.txt"),
                             "[Files]\r\n[Stuff]\r\nEnglish=en\\\r\n[Trans]\r\n" +
                                 QByteArray(LangPARAM::kMaxDescriptionBytes, '\n')),
         false, 1, -1},
        {"dynamic file beyond its bound",
         LangPackage()
             .Description({QStringLiteral("English=en\\")}, {QStringLiteral("English=E")})
             .Bytes(QStringLiteral("en\\dynamic.txt"),
                    QByteArray(LangPARAM::kMaxDynamicFileBytes + 1, 'y')),
         true, 1, -1},
        {"a huge text is cut",
         LangPackage()
             .Description({QStringLiteral("English=en\\")}, {QStringLiteral("English=E")})
             .Bytes(QStringLiteral("en\\dynamic.txt"), hugeLine),
         true, 0, LangPARAM::kMaxTextLength},
        {"invalid UTF-8 after its mark",
         LangPackage()
             .Description({QStringLiteral("English=en\\")}, {QStringLiteral("English=E")})
             .Bytes(QStringLiteral("en\\dynamic.txt"), bom + "\xC3\x28\xFF\xFE\xED\xA0\x80"),
         true, 0, -2},
        {"UTF-16 of an odd length",
         LangPackage()
             .Description({QStringLiteral("English=en\\")}, {QStringLiteral("English=E")})
             .Bytes(QStringLiteral("en\\dynamic.txt"), QByteArray("\xFF\xFEZ\0e\0l", 7)),
         true, 0, -2},
        // The reader takes what it finds of an archive: here nothing, so no description.
        {"junk in place of an archive", LangPackage(), false, 0, -1},
    };
    for (const auto& c : cases) {
        dialogs.messages.clear();
        // A case without entries stands for the junk file: it starts with an archive's signature
        // but holds nothing readable, and the reader shows no message for it.
        if (c.package.entries.empty()) {
            QFile junk(Path());
            ASSERT_TRUE(junk.open(QIODevice::WriteOnly | QIODevice::Truncate));
            junk.write("PK\x03\x04 this is no archive");
        } else {
            ASSERT_TRUE(c.package.Write(Path())) << c.name;
        }
        LangPARAM lang(Path());
        EXPECT_EQ(lang.Loaded, c.loaded) << c.name;
        // The result is not checked, since several packages hold no English at all; what matters
        // is what the selection leaves behind.
        lang.SelectLanguage(kEnglish);
        EXPECT_EQ(dialogs.messages.size(), c.messages) << c.name;
        // -1 means the built-in text 0 must still serve.
        if (c.productNameSize == -1) {
            EXPECT_EQ(lang.DynamicText(0), BuiltinDynamicTexts().at(0)) << c.name;
        } else if (c.productNameSize >= 0) {
            EXPECT_EQ(lang.DynamicText(0).size(), c.productNameSize) << c.name;
        }
        // Whatever the package holds, every index of the table stays valid.
        EXPECT_EQ(lang.DynamicTexts.size(), BuiltinDynamicTexts().size()) << c.name;
    }
}

} // namespace

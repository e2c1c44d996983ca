// The language files the build packs: the English run-time texts cover the whole text table
// with the same placeholders as the Russian ones, and both static files name the same controls
// with the same texts.
#include "lang/ini_procceder.h"
#include "platform/code_page.h"
#include "resources/builtin_texts.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Reads a source language file from the data folder as UTF-8 and splits it into lines; a file that
// cannot be opened gives an empty list, which the tests treat as a failure.
QStringList sourceLines(const char* relative) {
    QFile file(QStringLiteral(ZELLORA_DATA_SOURCE "/lang/") + QLatin1String(relative));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return SplitTextLines(QString::fromUtf8(file.readAll()));
}

// Collects every %-digit marker, sorted, so "%2 of %1" and "%1 of %2" compare equal, while
// duplicates are kept, so the counts must match too.
QStringList placeholders(const QString& text) {
    static const QRegularExpression marker(QStringLiteral("%\\d"));
    QStringList found;
    for (auto match = marker.globalMatch(text); match.hasNext();)
        found << match.next().captured();
    found.sort();
    return found;
}

// Lines are "index=text"; empty lines and lines starting with # are skipped, and the text is
// everything after the first equals sign, equals signs included.
TEST(LanguageFiles, EveryRunTimeTextHasOneEnglishLineWithTheSamePlaceholders) {
    const QStringList russian = BuiltinDynamicTexts();
    QList<int> count(russian.size(), 0);
    const QStringList lines = sourceLines("en/dynamic.txt");
    ASSERT_FALSE(lines.isEmpty());
    for (const QString& line : lines) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        bool ok = false;
        const int index = line.section(QLatin1Char('='), 0, 0).toInt(&ok);
        // An index that is not a number or lies outside the table fails at once, before it could
        // index count.
        ASSERT_TRUE(ok && index >= 0 && index < russian.size()) << line.toStdString();
        ++count[index];
        const QString english = line.section(QLatin1Char('='), 1);
        EXPECT_EQ(placeholders(english), placeholders(russian.at(index))) << index;
        // A text the program leaves empty stays empty, and one it shows is never empty.
        if (index != kTextQtTranslation) {
            EXPECT_EQ(english.isEmpty(), russian.at(index).isEmpty()) << index;
        }
    }
    // Exactly one line per index: a missing text and a text given twice both fail.
    for (int i = 0; i < russian.size(); ++i)
        EXPECT_EQ(count.at(i), 1) << "English lines for index " << i;
}

TEST(LanguageFiles, BothStaticFilesNameTheSameControlsWithTheSameKindsOfText) {
    // Outlines a static file as one "section:key,key" string per head, in file order, with the
    // line index taken after the index entry's last equals sign; the texts themselves are not
    // compared, only the section names and the names of their keys.
    const auto outline = [](const QStringList& lines) {
        QStringList index;
        IniProcceder::IndexSections(lines, index);
        QStringList sections;
        for (const QString& entry : index) {
            QStringList body;
            IniProcceder::ReadSection(lines, body, entry.section(QLatin1Char('='), -1).toInt());
            QStringList names;
            for (const QString& line : body)
                names << line.section(QLatin1Char('='), 0, 0);
            sections << entry.section(QLatin1Char('='), 0, 0) + QLatin1Char(':') +
                            names.join(QLatin1Char(','));
        }
        return sections;
    };
    const QStringList russian = sourceLines("ru/static.txt");
    const QStringList english = sourceLines("en/static.txt");
    // Only the Russian file is checked for emptiness; an empty English file fails the comparison
    // anyway.
    ASSERT_FALSE(russian.isEmpty());
    EXPECT_EQ(outline(english), outline(russian));
}

} // namespace

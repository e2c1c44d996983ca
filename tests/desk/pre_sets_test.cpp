// The head of a saved game, PreSets, read and written in one place; the window's geometry goes
// in as it is handed over, and a game that does not fit its board says why.
#include "desk/pre_sets.h"
#include "desk_fixture.h"
#include "lang/dynamic_text.h"
#include "platform/ini_file.h"
#include "support/file_bytes.h"

#include <gtest/gtest.h>

// Writing a PreSets head into an empty file must succeed and produce exactly these bytes, and
// reading them back must return the same source path and window rectangle.
TEST(PreSets, WritesTheHeadAndReadsItBack) {
    IniFile game;
    ASSERT_TRUE((PreSets{QStringLiteral("/m/cat.mzt"), QRect(-20, 30, 1024, 700)}.Write(game)));
    // The bytes fix the key order, the Version line first, and the CRLF line ends; Left and Top
    // take the rectangle's x and y, so an x of -20 is written as is.
    EXPECT_EQ(game.ToBytes(), "[PreSets]\r\nVersion=2.2\r\nSrcFile=/m/cat.mzt\r\nLeft=-20\r\n"
                              "Top=30\r\nWindowWidth=1024\r\nWindowHeight=700\r\n");
    const PreSets back = PreSets::Read(game);
    EXPECT_EQ(back.SrcFile, QStringLiteral("/m/cat.mzt"));
    EXPECT_EQ(back.Window, QRect(-20, 30, 1024, 700));
    // A path no line can hold is refused.
    IniFile broken;
    // A newline in the path makes Write return false instead of writing a line that would split in
    // two.
    EXPECT_FALSE((PreSets{QStringLiteral("/m/two\nlines.mzt"), QRect()}.Write(broken)));
}

// A missing key, or a value that is not a number (Left=x), falls back to an empty source and the
// window (1, 1, 800, 600).
TEST(PreSets, ValuesTheFileLacksTakeTheirDefaults) {
    const struct {
        QByteArray lines;
        QString source;
        QRect window;
    } cases[] = {
        {"", QString(), QRect(1, 1, 800, 600)},
        {"[PreSets]\r\nSrcFile=a.mzt\r\nTop=40\r\n", QStringLiteral("a.mzt"),
         QRect(1, 40, 800, 600)},
        {"[PreSets]\r\nLeft=x\r\nWindowWidth=900\r\nWindowHeight=5\r\n", QString(),
         QRect(1, 1, 900, 5)},
        {"[Main]\r\nLeft=7\r\n", QString(), QRect(1, 1, 800, 600)},
    };
    // Each case parses into a fresh IniFile, so no key carries over from an earlier case; the last
    // case shows that keys outside the [PreSets] section are ignored.
    for (const auto& c : cases) {
        IniFile game;
        game.Parse(c.lines);
        const PreSets head = PreSets::Read(game);
        EXPECT_EQ(head.SrcFile, c.source) << c.lines.constData();
        EXPECT_EQ(head.Window, c.window) << c.lines.constData();
    }
}

TEST_F(BoardTest, ASavedGameHoldsTheGeometryTheWindowHandsIn) {
    Build(2, 2, 90, 60);
    const QString path = dir.filePath("game.smg");
    ASSERT_TRUE(desk->SaveGame(path, PreSets{QStringLiteral("/m/a.mzt"), QRect(5, 6, 970, 710)}));
    IniFile game;
    ASSERT_TRUE(game.Load(path));
    EXPECT_EQ(PreSets::Read(game).Window, QRect(5, 6, 970, 710));
    // [Main] holds four keys, one for each tile of the 2 x 2 board.
    EXPECT_EQ(game.Keys(QStringLiteral("Main")).size(), 4);
}

// LoadGame returns false and names the offending key and value; "2_0" fails because column 2 lies
// outside columns 0 and 1.
TEST_F(BoardTest, AGameThatDoesNotFitTheBoardSaysWhy) {
    Build(2, 2, 90, 60);
    // "GameBut_" plus 60 sevens makes 68 characters; the message keeps the first 40 and adds an
    // ellipsis.
    const QString longName = QStringLiteral("GameBut_") + QString(60, QLatin1Char('7'));
    const struct {
        QByteArray lines;
        QString error;
    } cases[] = {
        {"[Main]\r\nGameBut_5_5=0_0\r\n",
         DynamicText(kTextSavedGameUnknownTile).arg(QStringLiteral("GameBut_5_5"))},
        {"[Main]\r\nGameBut_0_0=2_x\r\n",
         DynamicText(kTextSavedGameBadPlace)
             .arg(QStringLiteral("GameBut_0_0"), QStringLiteral("2_x"))},
        {"[Main]\r\nGameBut_1_1=2_0\r\n",
         DynamicText(kTextSavedGameBadPlace)
             .arg(QStringLiteral("GameBut_1_1"), QStringLiteral("2_0"))},
        {"[Dock]\r\nGameBut_1_0=0\r\n",
         DynamicText(kTextSavedGameBadPlace)
             .arg(QStringLiteral("GameBut_1_0"), QStringLiteral("0"))},
        // A name longer than a message has room for is cut.
        {"[Main]\r\n" + longName.toLatin1() + "=0_0\r\n",
         DynamicText(kTextSavedGameUnknownTile).arg(longName.left(40) + QChar(0x2026))},
    };
    for (const auto& c : cases) {
        IniFile game;
        game.Parse(c.lines);
        QString error;
        EXPECT_FALSE(desk->LoadGame(game, &error)) << c.lines.constData();
        EXPECT_EQ(error, c.error) << c.lines.constData();
    }
    // If either text were empty, an error left empty would match the expected message and the
    // cases above would pass for nothing.
    ASSERT_FALSE(DynamicText(kTextSavedGameUnknownTile).isEmpty());
    ASSERT_FALSE(DynamicText(kTextSavedGameBadPlace).isEmpty());
}

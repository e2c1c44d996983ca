/*
 * Tests the text codec, which reads Windows-1251 unless a byte-order mark says otherwise and
 * writes UTF-8 with a mark when the text does not fit the code page. It also tests the line
 * splitter, and the two pseudo-random generators against values worked out by hand from their
 * recurrences.
 */
#include "platform/code_page.h"
#include "platform/random.h"

#include <gtest/gtest.h>

TEST(CodePage, ReadersFollowTheByteOrderMarkElseWindows1251) {
    const QString name = QStringLiteral("Мозаика");
    EXPECT_EQ(DecodeAnsiText(QByteArray("\xCC\xEE\xE7\xE0\xE8\xEA\xE0")), name);
    EXPECT_EQ(DecodeAnsiText(QByteArray("\xEF\xBB\xBF") + name.toUtf8()), name);
    // Both UTF-16 marks are honoured: little-endian after FF FE, big-endian after FE FF.
    EXPECT_EQ(DecodeAnsiText(QByteArray("\xFF\xFE\x1C\x04\x3E\x04", 6)), QStringLiteral("Мо"));
    EXPECT_EQ(DecodeAnsiText(QByteArray("\xFE\xFF\x04\x1C\x04\x3E", 6)), QStringLiteral("Мо"));
    // 0x98 has no character in Windows-1251; the rest of the text survives.
    EXPECT_EQ(DecodeAnsiText(QByteArray("a\x98"
                                        "b")),
              QStringLiteral("a\uFFFDb"));
    // Every other byte is one character, and writing it gives the byte back.
    QByteArray codePage;
    for (int byte = 0; byte < 256; ++byte)
        if (byte != 0x98)
            codePage.append(static_cast<char>(byte));
    const QString decoded = DecodeAnsiText(codePage);
    // Equal sizes show that each byte decoded to exactly one character.
    EXPECT_EQ(decoded.size(), codePage.size());
    EXPECT_FALSE(decoded.contains(QChar::ReplacementCharacter));
    EXPECT_EQ(EncodeAnsiText(decoded), codePage);
}

TEST(CodePage, WritersKeepEveryCharacter) {
    EXPECT_EQ(EncodeAnsiText(QStringLiteral("Name=Мозаика")),
              QByteArray("Name=\xCC\xEE\xE7\xE0\xE8\xEA\xE0"));
    const QString chinese = QStringLiteral("Name=马赛克");
    // These characters have no place in the code page, yet the round trip through encoding must
    // not lose them.
    EXPECT_FALSE(FitsAnsiCodePage(chinese));
    EXPECT_EQ(DecodeAnsiText(EncodeAnsiText(chinese)), chinese);
}

TEST(CodePage, LinesBreakAtCrLfLoneLfAndLoneCr) {
    EXPECT_EQ(SplitTextLines(QStringLiteral("a\r\nb\nc\rd\r\n")),
              (QStringList{"a", "b", "c", "d"}));
    // A blank line between two breaks is kept as an empty string, while an empty text gives no
    // lines at all rather than one empty line.
    EXPECT_EQ(SplitTextLines(QStringLiteral("a\n\nb")), (QStringList{"a", "", "b"}));
    EXPECT_TRUE(SplitTextLines(QString()).isEmpty());
}

TEST(Random, GeneratorsFollowTheirRecurrences) {
    Random15 random;
    random.Seed(1);
    // 1 * 22695477 + 1 = 22695478 = 0x015A4E36: bits 16..30 are 0x015A.
    EXPECT_EQ(random.Next(), 0x015A);
    EXPECT_EQ(random.State(), 22695478u);

    ShuffleRandom shuffle;
    shuffle.Seed(0);
    EXPECT_EQ(shuffle.Draw(16), 0u); // seed 1
    EXPECT_EQ(shuffle.State(), 1u);
    shuffle.Seed(0xFFFFFFFFu);
    // 0xFFFFFFFF * 134775813 + 1 = -134775812 mod 2^32 = 0xF7F771FC; * 16 >> 32 = 15.
    EXPECT_EQ(shuffle.Draw(16), 15u);
}

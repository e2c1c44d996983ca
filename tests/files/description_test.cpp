/*
 * Tests how desc.txt lines are read. DescriptionValue and DescriptionHasKey pick the last line
 * whose key matches without regard to case. DescriptionInt accepts only plain decimal ints and
 * throws ConvertError otherwise. The last test runs the same reads on text that Extractor takes
 * out of a written package.
 */
#include "archive_fixture.h"
#include "files/description.h"
#include "files/extractor.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

TEST(Description, LastLineWithTheKeyCountsWithoutRegardToCase) {
    const QStringList lines = {
        "Version=2.2",        "x_size=3", "X_SIZE=5",      "no key on this line", "Name= a = b ",
        "=value without key", "Empty=",   "NamePattern=p", "namepattern=tile_2",
    };
    struct Case {
        const char* key;
        const char* value;
        bool present;
    };
    // X_SIZE=5 comes after x_size=3, so 5 wins. A line without "=" has no key, even when the whole
    // line is looked up. An empty key matches the line that starts with "=".
    const Case cases[] = {
        {"X_Size", "5", true},
        {"Name", " a = b ", true}, // everything after the first "=", blanks included
        {"NamePattern", "tile_2", true},
        {"Empty", "", true},
        {"", "value without key", true},
        {"Shape", "", false},
        {"no key on this line", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(DescriptionValue(lines, c.key), QString::fromUtf8(c.value));
        EXPECT_EQ(DescriptionHasKey(lines, c.key), c.present);
    }
}

TEST(Description, IntegersAreDecimalWithLeadingBlanksAndASign) {
    struct Case {
        const char* value;
        std::optional<int> result; // nothing: ConvertError
    };
    // Leading blanks and tabs and one sign are allowed; trailing blanks, hex, fractions and
    // non-ASCII digits are not. The range is exactly int's, so 2147483648 throws while -2147483648
    // reads.
    const Case cases[] = {
        {"4", 4},
        {" 4", 4},
        {" \t 26", 26},
        {"+7", 7},
        {"-12", -12},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"4 ", std::nullopt},
        {"-", std::nullopt},
        {"+-4", std::nullopt},
        {"- 4", std::nullopt},
        {"4x", std::nullopt},
        {"0x10", std::nullopt},
        {"3.0", std::nullopt},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"\xd9\xa4", std::nullopt}, // ARABIC-INDIC DIGIT FOUR
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const QStringList lines = {QStringLiteral("X_Size=") + QString::fromUtf8(c.value)};
        if (c.result) {
            EXPECT_EQ(DescriptionInt(lines, "X_Size"), *c.result);
        } else {
            EXPECT_THROW(DescriptionInt(lines, "X_Size"), ConvertError);
        }
    }
    // With no line holding the key, DescriptionInt also throws rather than giving a default.
    EXPECT_THROW(DescriptionInt({}, "X_Size"), ConvertError);
}

// The open flow reads "desc.txt" from the package and converts the sizes.
TEST(Description, ReadFromAPackage) {
    QTemporaryDir dir;
    struct Case {
        const char* what;
        QByteArray description;
        std::optional<int> columns;
    };
    // The CRLF endings come back without the "\r", since "X_Size=4\r\n" gives 4; a blank left
    // before the line end still makes the value fail.
    const Case cases[] = {
        {"as the editor writes it", "Version=2.2\r\nX_Size=4\r\nY_Size=4\r\n", 4},
        {"lower-case key", "x_size=6\r\n", 6},
        {"two lines, the second counts", "X_Size=3\r\nY_Size=3\r\nX_Size=5\r\n", 5},
        {"blank after the equals sign", "X_Size= 4\r\n", 4},
        {"blank at the end", "X_Size=4 \r\n", std::nullopt},
        {"key missing", "Y_Size=4\r\n", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath("package.mzt");
        // Each case overwrites the same package path and opens it with a fresh Extractor.
        WriteArchive(path, {{"desc.txt", c.description}});
        Extractor extractor;
        ASSERT_TRUE(extractor.SetSource(path));
        QStringList lines;
        ASSERT_TRUE(extractor.ReadText(lines, "desc.txt"));
        if (c.columns) {
            EXPECT_EQ(DescriptionInt(lines, "X_Size"), *c.columns);
        } else {
            EXPECT_THROW(DescriptionInt(lines, "X_Size"), ConvertError);
        }
    }
}

// The section reader of the language package: section heads and names, section bodies.
#include "lang/ini_procceder.h"

#include <gtest/gtest.h>

// From the expected index, a head's name is its line with brackets, spaces, tabs and control
// characters taken out, paired with the line's index: "x[y]" gives xy, "]odd[" gives odd, "[]"
// gives an empty name. Lines without a bracket add no entry.
TEST(IniProcceder, IndexesEveryLineThatHoldsABracket) {
    const QStringList lines = {
        QStringLiteral("before=1"),   QStringLiteral("[Files]"),
        QStringLiteral("dynamic=d.txt"), QStringLiteral("  [ Stuff ]\t"),
        QStringLiteral("x[y]"),       QStringLiteral("[Trans"),
        QStringLiteral("]odd["),      QStringLiteral("\x01[ctl]\x02"),
        QStringLiteral("[]"),
    };
    // The stale entry must be gone afterwards, so IndexSections replaces the index instead of
    // appending to it.
    QStringList index = {QStringLiteral("stale=9")};
    IniProcceder::IndexSections(lines, index);
    EXPECT_EQ(index, (QStringList{QStringLiteral("Files=1"), QStringLiteral("Stuff=3"),
                                  QStringLiteral("xy=4"), QStringLiteral("Trans=5"),
                                  QStringLiteral("odd=6"), QStringLiteral("ctl=7"),
                                  QStringLiteral("=8")}));
    // An empty list of lines leaves an empty index, not the previous result.
    IniProcceder::IndexSections({}, index);
    EXPECT_TRUE(index.isEmpty());
}

// A body is every line after the head up to the next line holding a bracket; an empty line stays
// in it as an empty string, and a line without an equals sign is kept as it is.
TEST(IniProcceder, ReadsTheBodyUpToTheNextHead) {
    const QStringList lines = {
        QStringLiteral("[Stuff]"),     QStringLiteral("en=en\\"),
        QStringLiteral("no equals"),   QStringLiteral(""),
        QStringLiteral("[Trans]"),     QStringLiteral("en=English"),
        QStringLiteral("a=b [c]"),     QStringLiteral("after=1"),
    };
    // Header 7 is the last line, so its body is empty; -1 and 100 lie outside the lines and also
    // give an empty body instead of failing.
    const struct {
        int header;
        QStringList body;
    } cases[] = {
        {0, {QStringLiteral("en=en\\"), QStringLiteral("no equals"), QString()}},
        {4, {QStringLiteral("en=English")}},
        // A body line with a bracket heads a section of its own.
        {6, {QStringLiteral("after=1")}},
        {7, {}},
        {-1, {}},
        {100, {}},
    };
    for (const auto& c : cases) {
        // Each case starts from a stale body, so the expected lists show that ReadSection clears
        // it first.
        QStringList body = {QStringLiteral("stale")};
        IniProcceder::ReadSection(lines, body, c.header);
        EXPECT_EQ(body, c.body) << c.header;
    }
}

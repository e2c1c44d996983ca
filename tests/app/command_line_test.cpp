/*
 * Tests of the command-line parsing: which paths count as game files, and how the first argument
 * after the program name picks a request to open a file or to make a random mosaic.
 */
#include "app/command_line.h"
#include "support/temporary_session.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(CommandLine, OnlyAnExistingGameFileWithTheExactExtensionCounts) {
    TemporarySession session;
    // Five plain files are written, but only the lower-case .mzt and .smg names should pass, so
    // letter case and a trailing extra suffix are both checked on files that really exist.
    for (const char* name : {"a.mzt", "b.smg", "C.MZT", "d.txt", "e.mzt.bak"})
        ASSERT_TRUE(TemporarySession::WriteFile(session.Path(QString::fromLatin1(name)), "x"));
    // A folder carrying the game extension must be rejected, so a path that exists is not enough
    // on its own.
    ASSERT_TRUE(QDir().mkpath(session.Path(QStringLiteral("folder.mzt"))));

    const struct {
        const char* name;
        bool accepted;
    } cases[] = {{"a.mzt", true},      {"b.smg", true},      {"C.MZT", false},
                 {"d.txt", false},     {"e.mzt.bak", false}, {"missing.mzt", false},
                 {"folder.mzt", false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsGameFile(session.Path(QString::fromLatin1(c.name))), c.accepted) << c.name;
}

TEST(CommandLine, TheFirstArgumentAsksForAFileOrARandomMosaic) {
    TemporarySession session;
    ASSERT_TRUE(TemporarySession::WriteFile(session.Path(QStringLiteral("a.mzt")), "x"));
    const QString previous = QDir::currentPath();
    // The current folder moves into the session so that the relative "a.mzt" resolves to the
    // session's file; it is restored at the end so later tests see the old folder.
    ASSERT_TRUE(QDir::setCurrent(session.Path(QString())));

    const CommandLine relative = CommandLine::Parse({"zellora", "a.mzt", "ignored"});
    EXPECT_EQ(relative.GetRequest(), CommandLine::Request::OpenFile);
    EXPECT_EQ(relative.FilePath(), session.Path(QStringLiteral("a.mzt")));
    EXPECT_EQ(CommandLine::Parse({"zellora", "random"}).GetRequest(),
              CommandLine::Request::RandomMosaic);
    // Only the first argument counts: a capitalised word, or a game file in second place, leaves
    // no request.
    for (const QStringList& ignored : {QStringList{"zellora"}, QStringList{"zellora", "Random"},
                                       QStringList{"zellora", "x", "a.mzt"}})
        EXPECT_EQ(CommandLine::Parse(ignored).GetRequest(), CommandLine::Request::None)
            << ignored.join(' ').toStdString();
    ASSERT_TRUE(QDir::setCurrent(previous));
}

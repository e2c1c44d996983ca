// A saved game that does not fit its mosaic's board is refused with the reason the board gives,
// after the file's path.
#include "game_window.h"
#include "lang/dynamic_text.h"
#include "support/temporary_session.h"

#include <gtest/gtest.h>

using SavedGameRefusal = GameWindowTest;

// Each case writes a saved game whose [PreSets] SrcFile names a freshly written, valid package,
// then loads it through A_LoadGame with the recorded dialogs supplying the path. Only the [Main]
// line differs, so the refusal comes from the board and not from the package.
TEST_F(SavedGameRefusal, TheMessageSaysWhatTheBoardDoesNotHave) {
    OpenWindow();
    const QString package = WritePackage(QStringLiteral("good.mzt"));
    const struct {
        const char* name;
        QByteArray lines;
        QString reason;
    } cases[] = {
        {"place.smg", "[Main]\r\nGameBut_0_0=2_x\r\n",
         DynamicText(kTextSavedGameBadPlace)
             .arg(QStringLiteral("GameBut_0_0"), QStringLiteral("2_x"))},
        {"tile.smg", "[Main]\r\nGameBut_7_7=0_0\r\n",
         DynamicText(kTextSavedGameUnknownTile).arg(QStringLiteral("GameBut_7_7"))},
    };
    for (const auto& c : cases) {
        const QString path = data->Path_to_saved + QLatin1String(c.name);
        TemporarySession::WriteFile(path,
                                    "[PreSets]\r\nSrcFile=" + package.toUtf8() + "\r\n" + c.lines);
        dialogs.messages.clear();
        dialogs.fileNames << path;
        Action(QStringLiteral("A_LoadGame"))->trigger();
        // A refused load leaves no game open and raises exactly one message, under the cannot-read
        // caption.
        EXPECT_FALSE(window->HasGame()) << c.name;
        ASSERT_EQ(dialogs.messages.size(), 1) << c.name;
        EXPECT_EQ(dialogs.messages[0].caption, DynamicText(kTextCannotRead)) << c.name;
        // The expected text is the path, a newline, then the board's reason with the key
        // substituted: for "place.smg" that is the bad-place text filled with GameBut_0_0 and 2_x.
        EXPECT_EQ(dialogs.messages[0].text, path + QLatin1Char('\n') + c.reason) << c.name;
    }
}

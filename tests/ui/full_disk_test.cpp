// Saving a game on a disk that is full, through the real main window.
#include "game_window.h"
#include "support/file_bytes.h"
#include "support/small_disk.h"

#include <QDir>
#include <cerrno>
#include <cstring>

namespace {

using FullDisk = GameWindowTest;

} // namespace

TEST_F(FullDisk, AGameThatCannotBeSavedStaysChangedTheOldFileStaysAndThePlayerIsTold) {
    RUN_ON_SMALL_DISK();
    OpenWindow();
    NewGame(WritePackage(QStringLiteral("full.mzt"), {3, 3, 90, 60}));
    // The saved game goes into the small disk's folder, so that filling that disk afterwards
    // leaves no room to write it again.
    const QString saved = QDir(SmallDiskFolder()).filePath(QStringLiteral("full.smg"));
    dialogs.fileNames << saved;
    Trigger(QStringLiteral("A_SaveGameAs"));
    // The bytes of the first save are kept so the failed save can be shown to have left them as
    // they were.
    const QByteArray before = ReadFileBytes(saved);
    ASSERT_FALSE(before.isEmpty());
    // The disk is filled only after the first save, which still needs room.
    FillSmallDisk();

    Drag(TileIn(0, 0), QPoint(0, 65));
    ASSERT_TRUE(Board()->Modified);
    ASSERT_TRUE(RunUntil([&] { return window->windowTitle().endsWith(QStringLiteral(" *")); }));
    // Earlier messages are dropped so the count below covers the failed save alone.
    dialogs.messages.clear();
    Trigger(QStringLiteral("A_SaveGame"));

    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Сохранение игры"));
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("Игра не сохранена: файл «%1» не удалось записать.\n"
                             "На диске не осталось места.\n%2")
                  .arg(saved, QString::fromLocal8Bit(std::strerror(ENOSPC))));
    EXPECT_TRUE(Board()->Modified);
    RunFor(100);
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" *")));
    EXPECT_EQ(ReadFileBytes(saved), before);
    // Only the filler and the old save are in the folder: the failed save leaves no other file
    // behind.
    EXPECT_EQ(QDir(SmallDiskFolder()).entryList(QDir::Files), QStringList({"filler", "full.smg"}));
}

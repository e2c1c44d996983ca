/*
 * Runs the whole first-instance start-up against a temporary session, then checks what the main
 * window showed, which dialogs appeared and what the settings store holds afterwards. A watcher
 * notes the window's title, visibility and active skin from inside the event loop and closes it,
 * so each run returns. RecordingDialogs collects the messages in place of showing them. The cases
 * are a normal save at exit, a save blocked by a folder where the store file belongs, and a save
 * on a full disk that must leave the old file as it was.
 */
#include "app/command_line.h"
#include "app/program_data.h"
#include "app/start_up.h"
#include "app/u_registry.h"
#include "support/main_window_watcher.h"
#include "support/recording_dialogs.h"
#include "support/small_disk.h"
#include "support/temporary_session.h"
#include "ui/zel_main_form.h"

#include <QDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Filled while the window is up; the global program data is already gone when the run returns, so
// the values it held have to be copied here.
struct SeenInTheLoop {
    bool visible = false;
    QString caption;
    int activeSkin = 0;
};

// Notes what the main window of the running start-up shows, then closes it.
MainWindowWatcher noteWindow(SeenInTheLoop& seen) {
    // The lambda captures the record by reference, so the SeenInTheLoop must outlive the watcher;
    // in each test both live in the same body.
    return MainWindowWatcher([&seen](TZelMainForm& window) {
        seen = {true, window.windowTitle(), ProgramData->ActiveSkin};
        return true;
    });
}

} // namespace

TEST(StartUp, RunsTheWindowWithTheLoadedSettingsAndSavesThemAtTheEnd) {
    TemporarySession session;
    RecordingDialogs dialogs;
    // A stored ActiveSkin of 2 has to reach the running window and come back unchanged in the file
    // saved at exit.
    ASSERT_TRUE(TemporarySession::WriteFile(session.StoreFile(),
                                            "[HKEY_CURRENT_USER\\Software\\Vintaroft\\Zellora]\n"
                                            "\"ActiveSkin\"=dword:00000002\n"));
    SeenInTheLoop seen;
    const MainWindowWatcher watcher = noteWindow(seen);

    EXPECT_EQ(RunFirstInstance({"zellora", "random"}), 0);
    EXPECT_TRUE(seen.visible);
    EXPECT_EQ(seen.caption, QStringLiteral("Зеллорчики"));
    EXPECT_EQ(seen.activeSkin, 2);
    EXPECT_EQ(CommandLine::Start().GetRequest(), CommandLine::Request::RandomMosaic);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // The tear-down has cleared both globals once the run ends.
    EXPECT_EQ(ProgramData, nullptr);
    EXPECT_EQ(ProgramRegistry, nullptr);

    const QByteArray store = TemporarySession::ReadFile(session.StoreFile());
    EXPECT_TRUE(store.contains("\"ActiveSkin\"=dword:00000002\n"));
    // The language was not in the store before, yet the save at exit writes the loaded value back.
    EXPECT_TRUE(store.contains("\"Last_language\"=\"Russian\"\n"));
    // The first run is over once the window has been activated.
    EXPECT_TRUE(store.contains("\"FirstRun\"=dword:00000000\n"));
}

TEST(StartUp, AFailedSaveIsShownAndTheTearDownStillRuns) {
    TemporarySession session;
    RecordingDialogs dialogs;
    // With a folder at the store path the save at exit fails with EISDIR, the error whose system
    // text the expected message ends with.
    ASSERT_TRUE(QDir().mkpath(session.StoreFile())); // a folder where the file belongs
    SeenInTheLoop seen;
    const MainWindowWatcher watcher = noteWindow(seen);

    EXPECT_EQ(RunFirstInstance({"zellora"}), 0);
    EXPECT_TRUE(seen.visible);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].icon, Dialogs::Icon::Error);
    EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Зеллорчики"));
    // The player's language says what failed and why; the system's words follow.
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("Настройки не сохранены: файл «%1» не удалось записать.\n"
                             "Это папка, а не файл.\n%2")
                  .arg(session.StoreFile(), QString::fromLocal8Bit(std::strerror(EISDIR))));
    EXPECT_EQ(ProgramData, nullptr);
    EXPECT_EQ(ProgramRegistry, nullptr);
}

TEST(StartUp, SettingsThatCannotBeSavedOnAFullDiskAreShownAndTheOldFileStays) {
    RUN_ON_SMALL_DISK();
    TemporarySession session;
    RecordingDialogs dialogs;
    // The config home points into the small disk, so the store file the registry chooses lies
    // there.
    qputenv("XDG_CONFIG_HOME", QDir(SmallDiskFolder()).filePath(QStringLiteral("config")).toUtf8());
    const QString store = Registry::StoreFile(HKEY_CURRENT_USER);
    const QByteArray before = "[HKEY_CURRENT_USER\\Software\\Vintaroft\\Zellora]\n"
                              "\"ActiveSkin\"=dword:00000002\n";
    ASSERT_TRUE(TemporarySession::WriteFile(store, before));
    // Once the disk is full nothing more can be written, and since the first run ends with this
    // start the changed settings must be saved and fail with ENOSPC.
    FillSmallDisk();
    SeenInTheLoop seen;
    const MainWindowWatcher watcher = noteWindow(seen);

    // The first run ends with this start: the settings change and cannot be written.
    EXPECT_EQ(RunFirstInstance({"zellora"}), 0);
    EXPECT_TRUE(seen.visible);
    EXPECT_EQ(seen.activeSkin, 2);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Зеллорчики"));
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("Настройки не сохранены: файл «%1» не удалось записать.\n"
                             "На диске не осталось места.\n%2")
                  .arg(store, QString::fromLocal8Bit(std::strerror(ENOSPC))));
    // The failed save leaves the earlier file exactly as it was, not a truncated or empty one.
    EXPECT_EQ(TemporarySession::ReadFile(store), before);
}

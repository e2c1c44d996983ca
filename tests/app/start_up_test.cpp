#include "app/command_line.h"
#include "app/program_data.h"
#include "app/start_up.h"
#include "app/u_registry.h"
#include "support/recording_dialogs.h"
#include "support/small_disk.h"
#include "support/temporary_session.h"
#include "ui/zel_main_form.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

namespace {

struct SeenInTheLoop {
    bool visible = false;
    QString caption;
    int activeSkin = 0;
};

// Watches for the main window of the running start-up, notes what it shows and closes it as
// a user would. Gives up (ending the loop) after ten seconds.
class WindowCloser {
public:
    WindowCloser() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { closeWhenShown(); });
        timer_.start();
    }

    SeenInTheLoop seen;

private:
    void closeWhenShown() {
        if (++ticks_ > 1000) {
            QCoreApplication::exit(1);
            return;
        }
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* window = qobject_cast<TZelMainForm*>(widget);
            if (window == nullptr || !window->isVisible())
                continue;
            seen = {true, window->windowTitle(), ProgramData->ActiveSkin};
            timer_.stop();
            window->close();
        }
    }

    QTimer timer_;
    int ticks_ = 0;
};

} // namespace

TEST(StartUp, RunsTheWindowWithTheLoadedSettingsAndSavesThemAtTheEnd) {
    TemporarySession session;
    RecordingDialogs dialogs;
    ASSERT_TRUE(TemporarySession::WriteFile(session.StoreFile(),
                                            "[HKEY_CURRENT_USER\\Software\\Vintaroft\\Zellora]\n"
                                            "\"ActiveSkin\"=dword:00000002\n"));
    WindowCloser closer;

    EXPECT_EQ(RunFirstInstance({"zellora", "random"}), 0);
    EXPECT_TRUE(closer.seen.visible);
    EXPECT_EQ(closer.seen.caption, QStringLiteral("Зеллорчики"));
    EXPECT_EQ(closer.seen.activeSkin, 2);
    EXPECT_EQ(CommandLine::Start().GetRequest(), CommandLine::Request::RandomMosaic);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(ProgramData, nullptr);
    EXPECT_EQ(ProgramRegistry, nullptr);

    const QByteArray store = TemporarySession::ReadFile(session.StoreFile());
    EXPECT_TRUE(store.contains("\"ActiveSkin\"=dword:00000002\n"));
    EXPECT_TRUE(store.contains("\"Last_language\"=\"Russian\"\n"));
    // The first run is over once the window has been activated.
    EXPECT_TRUE(store.contains("\"FirstRun\"=dword:00000000\n"));
}

TEST(StartUp, AFailedSaveIsShownAndTheTearDownStillRuns) {
    TemporarySession session;
    RecordingDialogs dialogs;
    ASSERT_TRUE(QDir().mkpath(session.StoreFile())); // a folder where the file belongs
    WindowCloser closer;

    EXPECT_EQ(RunFirstInstance({"zellora"}), 0);
    EXPECT_TRUE(closer.seen.visible);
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
    qputenv("XDG_CONFIG_HOME", QDir(SmallDiskFolder()).filePath(QStringLiteral("config")).toUtf8());
    const QString store = Registry::StoreFile(HKEY_CURRENT_USER);
    const QByteArray before = "[HKEY_CURRENT_USER\\Software\\Vintaroft\\Zellora]\n"
                              "\"ActiveSkin\"=dword:00000002\n";
    ASSERT_TRUE(TemporarySession::WriteFile(store, before));
    FillSmallDisk();
    WindowCloser closer;

    // The first run ends with this start: the settings change and cannot be written.
    EXPECT_EQ(RunFirstInstance({"zellora"}), 0);
    EXPECT_TRUE(closer.seen.visible);
    EXPECT_EQ(closer.seen.activeSkin, 2);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Зеллорчики"));
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("Настройки не сохранены: файл «%1» не удалось записать.\n"
                             "На диске не осталось места.\n%2")
                  .arg(store, QString::fromLocal8Bit(std::strerror(ENOSPC))));
    EXPECT_EQ(TemporarySession::ReadFile(store), before);
}

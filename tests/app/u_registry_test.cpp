/*
 * Tests of the settings store: how UREGistry saves the program data as a text file of
 * registry-style sections and loads it back, how mistyped or damaged content is read, how
 * machine-wide defaults and the recent-file list merge in, and when the file is replaced. Each
 * test runs in its own TemporarySession, so the store and defaults files belong to it alone. The
 * fixture helpers write a store with the header put in front, load a fresh program data as at
 * start, and save through a new UREGistry. ReplaceCounter watches the store's folder with inotify
 * to count the renames that replace the file.
 */
#include "app/program_data.h"
#include "app/u_registry.h"
#include "app/u_registry_simple.h"
#include "support/temporary_session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// Every store file starts with this header and a blank line; writeStore and writeDefaults add it,
// so the tests give only the sections.
const QByteArray kHeader = "Windows Registry Editor Version 5.00\n\n";
const QByteArray kSettings = "[HKEY_CURRENT_USER\\Software\\Vintaroft\\Zellora]\n";
const QByteArray kRecent = "[HKEY_CURRENT_USER\\Software\\Vintaroft\\Zellora\\recent_files]\n";
const QByteArray kDefaults = "[HKEY_USERS\\.DEFAULT\\Software\\Vintaroft\\Zellora]\n";

// Copies the recent list in its own order, head first, so whole lists can be compared.
QStringList recentFiles(const ProgramDATA& data) {
    QStringList list;
    for (int i = 0; i < data.RecentFiles->Count(); ++i)
        list << data.RecentFiles->Item(i);
    return list;
}

class Settings : public ::testing::Test {
protected:
    void writeStore(const QByteArray& text) {
        ASSERT_TRUE(TemporarySession::WriteFile(session.StoreFile(), kHeader + text));
    }
    void writeDefaults(const QByteArray& values) {
        ASSERT_TRUE(
            TemporarySession::WriteFile(session.DefaultsFile(), kHeader + kDefaults + values));
    }
    QByteArray store() const { return TemporarySession::ReadFile(session.StoreFile()); }
    // A fresh program data loaded from the store, as at start.
    std::unique_ptr<ProgramDATA> load() const {
        auto data = std::make_unique<ProgramDATA>();
        UREGistry(data.get(), HKEY_CURRENT_USER, KEY_WRITE).Load();
        return data;
    }
    void save(ProgramDATA& data) const { UREGistry(&data, HKEY_CURRENT_USER, KEY_WRITE).Save(); }

    TemporarySession session;
};

} // namespace

TEST_F(Settings, EveryValueIsSavedWithItsTypeAndLoadsBack) {
    ProgramDATA data;
    data.Path_to_repos = QStringLiteral("/mosaics/");
    data.Path_to_saved = QStringLiteral("/saved");
    data.Path_to_img = QStringLiteral("/Картинки/");
    // Three files are opened in turn, so the last, /a.mzt, becomes the head and File_last, and the
    // list is saved newest first.
    for (const char* path : {"/c.smg", "/b.mzt", "/a.mzt"})
        data.SetLastFile(QString::fromLatin1(path));
    data.Last_language = QStringLiteral("English");
    data.ActiveSkin = 7;
    data.MsStickInput = false;
    data.ButsFrame = true;
    data.ShowSplashOnStart = false;
    data.AutoLoadLastGame = false;
    data.ShowHints = false;
    // Turning compression off also sets the extension pattern, which is checked as .bmp after
    // loading.
    data.SetCompressLevel(false);
    data.FirstRun = false;
    data.UndoMoves = false;
    save(data);

    // The expected text fixes the order of the values and the eight-digit hex dword form of every
    // integer and boolean; the recent list follows in its own section after a blank line.
    EXPECT_EQ(store().toStdString(), (kHeader + kSettings +
                                      "\"Path_to_repos\"=\"/mosaics/\"\n"
                                      "\"Path_to_saved\"=\"/saved\"\n" +
                                      QStringLiteral("\"Path_to_img\"=\"/Картинки/\"\n").toUtf8() +
                                      "\"File_last\"=\"/a.mzt\"\n"
                                      "\"Last_language\"=\"English\"\n"
                                      "\"ActiveSkin\"=dword:00000007\n"
                                      "\"MsStickInput\"=dword:00000000\n"
                                      "\"ButsFrame\"=dword:00000001\n"
                                      "\"ShowSplashOnStart\"=dword:00000000\n"
                                      "\"AutoLoadLastGame\"=dword:00000000\n"
                                      "\"ShowHints\"=dword:00000000\n"
                                      "\"CompressLevel\"=dword:00000000\n"
                                      "\"FirstRun\"=dword:00000000\n"
                                      "\"UndoMoves\"=dword:00000000\n"
                                      "\n" +
                                      kRecent +
                                      "\"0\"=\"/a.mzt\"\n"
                                      "\"1\"=\"/b.mzt\"\n"
                                      "\"2\"=\"/c.smg\"\n")
                                         .toStdString());

    const auto loaded = load();
    EXPECT_EQ(loaded->Path_to_repos, data.Path_to_repos);
    EXPECT_EQ(loaded->Path_to_saved, data.Path_to_saved);
    EXPECT_EQ(loaded->Path_to_img, data.Path_to_img);
    EXPECT_EQ(recentFiles(*loaded), (QStringList{"/a.mzt", "/b.mzt", "/c.smg"}));
    EXPECT_EQ(loaded->Last_language, data.Last_language);
    EXPECT_EQ(loaded->ActiveSkin, 7);
    EXPECT_FALSE(loaded->MsStickInput);
    EXPECT_TRUE(loaded->ButsFrame);
    EXPECT_FALSE(loaded->ShowSplashOnStart);
    EXPECT_FALSE(loaded->AutoLoadLastGame);
    EXPECT_FALSE(loaded->ShowHints);
    EXPECT_FALSE(loaded->CompressLevel);
    EXPECT_EQ(loaded->ExtPattern, QStringLiteral(".bmp"));
    EXPECT_FALSE(loaded->FirstRun);
    EXPECT_FALSE(loaded->UndoMoves);
}

// Any non-zero dword loads as true, all bits set included, and the compress flag also picks the
// extension: .jpg when on, .bmp when off.
TEST_F(Settings, BooleansAreAnyNonZeroInteger) {
    const struct {
        const char* stored;
        bool compress;
        const char* extension;
    } cases[] = {{"00000000", false, ".bmp"},
                 {"00000001", true, ".jpg"},
                 {"ffffffff", true, ".jpg"},
                 {"00000100", true, ".jpg"}};
    for (const auto& c : cases) {
        writeStore(kSettings + "\"CompressLevel\"=dword:" + c.stored + "\n");
        const auto data = load();
        EXPECT_EQ(data->CompressLevel, c.compress) << c.stored;
        EXPECT_EQ(data->ExtPattern, QString::fromLatin1(c.extension)) << c.stored;
    }
}

TEST_F(Settings, AValueOfTheWrongTypeEndsTheLoadingThere) {
    // ActiveSkin stored as a string stops the loading at that value: ActiveSkin keeps -1, and the
    // values after it keep their initial state, ButsFrame off and ShowHints on, whatever the store
    // says.
    writeDefaults("\"Default_language\"=\"English\"\n");
    writeStore(kSettings +
               "\"Path_to_repos\"=\"/mosaics/\"\n"
               "\"File_last\"=\"/a.mzt\"\n"
               "\"ActiveSkin\"=\"3\"\n"
               "\"ButsFrame\"=dword:00000001\n"
               "\"ShowHints\"=dword:00000000\n"
               "\n" +
               kRecent + "\"1\"=\"/b.mzt\"\n");
    const auto data = load();
    EXPECT_EQ(data->Path_to_repos, QStringLiteral("/mosaics/"));
    EXPECT_EQ(data->ActiveSkin, -1);
    EXPECT_FALSE(data->ButsFrame);
    EXPECT_TRUE(data->ShowHints);
    // Neither the machine-wide defaults nor the recent list were reached.
    EXPECT_EQ(data->Last_language, QStringLiteral("Russian"));
    // File_last came before the stop, so the list holds only that head; the recent section's "1"
    // was never read.
    EXPECT_EQ(recentFiles(*data), QStringList{"/a.mzt"});
}

TEST_F(Settings, MachineDefaultsServeOnlyForAnAbsentFolderOrLanguage) {
    // The initial repos folder of a fresh program data is also the expected Path_to_saved, which
    // the defaults file must not change.
    const QString documents = ProgramDATA().Path_to_repos;
    ASSERT_FALSE(documents.isEmpty());
    const struct {
        QByteArray user;
        const char* repos;
        const char* language;
    } cases[] = {
        {"", "/usr/share/zellora/mosaics/", "English"},
        {"\"Last_language\"=\"Deutsch\"\n", "/usr/share/zellora/mosaics/", "Deutsch"},
        {"\"Path_to_repos\"=\"/mine/\"\n", "/mine/", "English"},
        {"\"Path_to_repos\"=\"\"\n\"Last_language\"=\"Deutsch\"\n", "", "Deutsch"},
    };
    // In each case the defaults fill in the repos folder and the language only where the user
    // store lacks them; an empty repos string still counts as present and stays empty.
    for (const auto& c : cases) {
        writeDefaults("\"Path_to_repos\"=\"/usr/share/zellora/mosaics/\"\n"
                      "\"Default_language\"=\"English\"\n"
                      "\"Path_to_saved\"=\"/not/for/users/\"\n");
        writeStore(kSettings + c.user);
        const auto data = load();
        EXPECT_EQ(data->Path_to_repos, QString::fromLatin1(c.repos)) << c.user.constData();
        EXPECT_EQ(data->Last_language, QString::fromLatin1(c.language)) << c.user.constData();
        EXPECT_EQ(data->Path_to_saved, documents);
    }

    // Without a defaults file the initial values stay.
    ASSERT_TRUE(QFile::remove(session.DefaultsFile()));
    writeStore(kSettings);
    const auto data = load();
    EXPECT_EQ(data->Path_to_repos, documents);
    EXPECT_EQ(data->Last_language, QStringLiteral("Russian"));
}

TEST_F(Settings, RecentValuesBeyondTheSavedOnesComeBackBehindThem) {
    // The store holds four entries; saving two new ones overwrites "0" and "1", and the old "2"
    // and "3" come back after them on loading.
    writeStore(kSettings + "\n" + kRecent +
               "\"0\"=\"/x0.mzt\"\n\"1\"=\"/x1.mzt\"\n\"2\"=\"/x2.mzt\"\n\"3\"=\"/x3.mzt\"\n");
    ProgramDATA data;
    data.SetLastFile(QStringLiteral("/b.mzt"));
    data.SetLastFile(QStringLiteral("/a.mzt"));
    save(data);
    EXPECT_EQ(recentFiles(*load()), (QStringList{"/a.mzt", "/b.mzt", "/x2.mzt", "/x3.mzt"}));
}

TEST_F(Settings, AnEmptyRecentListLeavesTheStoredOneAlone) {
    // "0" is the head and is never read: the head comes back through "File_last".
    const QByteArray recent = kRecent + "\"0\"=\"/zero.mzt\"\n\"1\"=\"/one.mzt\"\n";
    writeStore(kSettings + "\n" + recent);
    ProgramDATA empty;
    // Saving empty data writes an empty File_last but leaves the stored recent section untouched,
    // so the load gives only "/one.mzt".
    save(empty);
    EXPECT_TRUE(store().contains("\"File_last\"=\"\"\n"));
    EXPECT_TRUE(store().endsWith(recent));
    EXPECT_EQ(recentFiles(*load()), QStringList{"/one.mzt"});
}

TEST_F(Settings, ADamagedStoreLoadsWhatItCanAndDefaultsTheRest) {
    static const char junkBytes[] = "\x00\xff\xfe[\x01\"ShowHints\"=dword:00000000\n\x7f\x80";
    const QByteArray junk(junkBytes, sizeof junkBytes - 1);
    writeStore(junk + "\n" + kSettings + "\"ActiveSkin\"=dword:00000005\n" + junk +
               "\n\"ButsFrame\"=dword:1234567890\n");
    // The junk before the section and between its values must be skipped without stopping the
    // load, so ActiveSkin 5 is still read.
    const auto data = load();
    EXPECT_EQ(data->ActiveSkin, 5);
    EXPECT_TRUE(data->ShowHints);
    // The ButsFrame dword has too many digits to load and keeps its initial off, and the ShowHints
    // value inside the junk is not taken.
    EXPECT_FALSE(data->ButsFrame);
    // Saving what was loaded and loading it again keeps the value read from the damaged file.
    save(*data);
    EXPECT_EQ(load()->ActiveSkin, 5);
}

TEST_F(Settings, ErrorsOfTheSavePropagateThoseOfTheSimpleValueNever) {
    // The simple value reads back what it wrote, while a dword stored under the same name reads as
    // empty text.
    UREGistrySimple request(QStringLiteral("OpenFileRequestName"), KEY_WRITE, HKEY_CURRENT_USER);
    request.WriteText(QStringLiteral("/games/a.mzt"));
    EXPECT_EQ(request.ReadText(), QStringLiteral("/games/a.mzt"));
    writeStore(kSettings + "\"OpenFileRequestName\"=dword:00000001\n");
    EXPECT_EQ(request.ReadText(), QString());

    // A folder in place of the store file: nothing can be read or written.
    ASSERT_TRUE(QFile::remove(session.StoreFile()));
    ASSERT_TRUE(QDir().mkpath(session.StoreFile()));
    // With a folder in place of the store file the simple value lets the failure pass, the full
    // save throws ERegistryException, and loading throws nothing.
    EXPECT_NO_THROW(request.WriteText(QStringLiteral("/games/b.mzt")));
    EXPECT_EQ(request.ReadText(), QString());
    ProgramDATA data;
    EXPECT_THROW(save(data), ERegistryException);
    EXPECT_NO_THROW(load());
}

namespace {

// Counts the times a file of the folder is replaced by a rename, as the store replaces it.
class ReplaceCounter {
public:
    // Watches the whole folder for IN_MOVED_TO events without blocking, and keeps only the file's
    // name to match events against.
    explicit ReplaceCounter(const QString& file)
        : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), name_(QFileInfo(file).fileName()) {
        ::inotify_add_watch(fd_, QFile::encodeName(QFileInfo(file).absolutePath()).constData(),
                            IN_MOVED_TO);
    }
    ~ReplaceCounter() { ::close(fd_); }

    // Reads the pending events until read returns nothing; each event is a fixed header followed
    // by len bytes of name, so the offset moves on by both. The count builds up across calls.
    int Count() {
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0)
                return count_;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // Events for other files of the same folder are not counted.
                if (event->len > 0 && QString::fromLocal8Bit(event->name) == name_)
                    ++count_;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int fd_;
    QString name_;
    int count_ = 0;
};

} // namespace

TEST_F(Settings, TheSaveAtExitReplacesTheFileOnceAndOnlyWhenAValueChanged) {
    {
        ProgramDATA data;
        for (const char* path : {"/c.smg", "/b.mzt", "/a.mzt"})
            data.SetLastFile(QString::fromLatin1(path));
        save(data);
    }
    const QByteArray saved = store();
    // The counter starts after the first save, so only the saves below are counted.
    ReplaceCounter replaces(session.StoreFile());

    // Started and ended with nothing changed: the file is left alone.
    save(*load());
    // Loading and saving unchanged data must not replace the file: the count stays 0 and the
    // content stays the same.
    EXPECT_EQ(replaces.Count(), 0);
    EXPECT_EQ(store(), saved);

    // A game opened and a setting changed: every value that moved, in one replace.
    const auto data = load();
    // Two changes together must make exactly one replace; the new head pushes the earlier entries
    // down, so /c.smg moves from "2" to "3".
    data->SetLastFile(QStringLiteral("/d.smg"));
    data->ShowHints = false;
    save(*data);
    EXPECT_EQ(replaces.Count(), 1);
    const QByteArray after = store();
    for (const char* line : {"\"File_last\"=\"/d.smg\"\n", "\"ShowHints\"=dword:00000000\n",
                             "\"0\"=\"/d.smg\"\n", "\"3\"=\"/c.smg\"\n"})
        EXPECT_TRUE(after.contains(line)) << line;
}

// The switches of the player's aids are new values of the settings: a store in which none was
// ever turned off keeps its layout; one turned off is kept, and kept when turned on again.
TEST_F(Settings, TheAidsSwitchesAreStoredOnceTurnedOff) {
    // All three switches start on, and a save leaves them out of the store until one of them is
    // off.
    const char* names[] = {"ShowFinishedPicture", "KeepPlayTimes", "OfferScaledPicture"};
    {
        ProgramDATA data;
        EXPECT_TRUE(data.ShowFinishedPicture && data.KeepPlayTimes && data.OfferScaledPicture);
        save(data);
    }
    for (const char* name : names)
        EXPECT_FALSE(store().contains(name)) << name;

    {
        auto data = load();
        data->KeepPlayTimes = false;
        data->OfferScaledPicture = false;
        // Turning two off adds just those two, right after FirstRun; ShowFinishedPicture, still
        // on, stays absent.
        UREGistry(data.get(), HKEY_CURRENT_USER, KEY_WRITE).Save();
    }
    EXPECT_FALSE(store().contains("ShowFinishedPicture"));
    EXPECT_TRUE(store().contains("\"FirstRun\"=dword:00000001\n"
                                 "\"KeepPlayTimes\"=dword:00000000\n"
                                 "\"OfferScaledPicture\"=dword:00000000\n"));

    // Loaded and saved by the same store, as a run does: a switch turned on again is kept on.
    auto data = std::make_unique<ProgramDATA>();
    // One UREGistry both loads and saves here, so a switch turned back on is written as 1 and not
    // dropped.
    UREGistry registry(data.get(), HKEY_CURRENT_USER, KEY_WRITE);
    registry.Load();
    EXPECT_TRUE(data->ShowFinishedPicture);
    EXPECT_FALSE(data->KeepPlayTimes);
    EXPECT_FALSE(data->OfferScaledPicture);
    data->KeepPlayTimes = true;
    registry.Save();
    EXPECT_TRUE(store().contains("\"KeepPlayTimes\"=dword:00000001\n"));
    EXPECT_EQ(load()->KeepPlayTimes, true);
    EXPECT_EQ(load()->OfferScaledPicture, false);
}

// Reading only regular files, replacing files only once the new version is on the disk, and
// telling the player why a file failed, also on a disk that is full.
#include "lang/file_failure_text.h"
#include "platform/atomic_file.h"
#include "platform/file_access.h"
#include "platform/ini_file.h"
#include "platform/registry.h"
#include "support/file_bytes.h"
#include "support/small_disk.h"
#include "support/temporary_session.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Cause = FileFailure::Cause;

// Key path of the program's settings under the registry root, used for the user's store and,
// behind .DEFAULT, for the machine-wide defaults.
const QString kProgramKey = QStringLiteral("\\Software\\Vintaroft\\Zellora");

// Returns the file's inode number, or 0 when stat fails, so that a replaced file can be told apart
// from one written over in place.
ino_t inodeOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// A folder with one of each kind of thing a path can name instead of a file.
class SpecialFiles : public ::testing::Test {
protected:
    // Any failing step aborts the test before the cases run, so every case can rely on all six
    // entries being present.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(WriteFileBytes(path("plain"), "[Main]\r\nA=1\r\n"));
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
        // POSIX mkfifo with mode 0600 gives the owner read and write access only.
        ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo")).constData(), 0600), 0);
        // A reader that opened /dev/zero would be fed zero bytes without end.
        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path("zero")));
        ASSERT_TRUE(QFile::link(path("fifo"), path("link-to-fifo")));
        ASSERT_TRUE(QFile::link(path("plain"), path("link-to-plain")));
    }

    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // What the readers are given, and what they must make of it.
    struct Case {
        const char* name;
        bool readable;
        Cause cause;
    };
    // The cause of the two readable rows is never checked. "missing" is never created, so it
    // yields the absent-file cause.
    static constexpr Case kCases[] = {
        {"plain", true, Cause::Other},          {"link-to-plain", true, Cause::Other},
        {"missing", false, Cause::FileMissing}, {"folder", false, Cause::IsFolder},
        {"fifo", false, Cause::NotRegularFile}, {"link-to-fifo", false, Cause::NotRegularFile},
        {"zero", false, Cause::NotRegularFile},
    };

    QTemporaryDir dir;
};

} // namespace

TEST_F(SpecialFiles, OnlyRegularFilesAreOpenedAndNothingElseBlocksOrFeedsTheReader) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        QFile file;
        FileFailure failure;
        // A named pipe without a writer would block an ordinary open for ever.
        EXPECT_EQ(OpenRegularFile(file, path(c.name), &failure), c.readable);
        // A refused open must leave the file closed as well as return false.
        EXPECT_EQ(file.isOpen(), c.readable);
        if (c.readable) {
            EXPECT_EQ(file.readAll(), QByteArray("[Main]\r\nA=1\r\n"));
            continue;
        }
        EXPECT_EQ(failure.cause, c.cause);
        EXPECT_FALSE(failure.detail.isEmpty());

        // The INI reader: a missing file is an empty profile, anything else not a file is
        // refused with the reason.
        IniFile ini;
        FileFailure iniFailure;
        // Load returns true only for the missing file.
        EXPECT_EQ(ini.Load(path(c.name), &iniFailure), c.cause == Cause::FileMissing);
        if (c.cause != Cause::FileMissing) {
            EXPECT_EQ(iniFailure.cause, c.cause);
        }
    }
}

TEST_F(SpecialFiles, TheSettingsStoreNeitherReadsNorReplacesWhatIsNoFile) {
    // Each of the three non-files is put where the settings store belongs, in a fresh session.
    for (const char* name : {"folder", "fifo", "zero"}) {
        SCOPED_TRACE(name);
        TemporarySession session;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(session.StoreFile()).absolutePath()));
        // If the rename fails, a symbolic link to the entry takes the store's place instead.
        ASSERT_TRUE(QFile::rename(path(name), session.StoreFile()) ||
                    QFile::link(path(name), session.StoreFile()));
        Registry registry;
        // Opening with create set must still fail, not replace the non-file with a new store.
        EXPECT_FALSE(registry.OpenKey(kProgramKey, true));
        ASSERT_TRUE(registry.LastFileFailure().has_value());
        EXPECT_NE(registry.LastFileFailure()->cause, Cause::Other);
        const QFileInfo after(session.StoreFile());
        EXPECT_FALSE(after.isFile());
        // Whatever stood at the store path is still there after the failed open, and it is still
        // not a file.
        EXPECT_TRUE(after.exists());

        // The machine-wide defaults are read through the same door.
        ASSERT_TRUE(QFile::link(session.StoreFile(), session.DefaultsFile()));
        // Read-only access to the defaults under HKEY_USERS, whose file has just been made a link
        // to the same non-file.
        Registry defaults(KEY_READ);
        defaults.SetRootKey(HKEY_USERS);
        EXPECT_FALSE(defaults.OpenKey(QStringLiteral("\\.DEFAULT") + kProgramKey, false));
        EXPECT_TRUE(defaults.LastFileFailure().has_value());
    }
}

TEST_F(SpecialFiles, ANewVersionReplacesOnlyARegularFileAndKeepsItsLinkAndRights) {
    // Through a link the file it names is replaced; the link stays a link.
    ASSERT_TRUE(QFile::setPermissions(
        path("plain"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    const QFileDevice::Permissions rights = QFileInfo(path("plain")).permissions();
    // Remembered so the check below can tell a swapped file from one overwritten in place.
    const ino_t oldFile = inodeOf(path("plain"));
    ASSERT_TRUE(WriteFileAtomically(path("link-to-plain"), "new"));
    EXPECT_TRUE(QFileInfo(path("link-to-plain")).isSymLink());
    EXPECT_EQ(ReadFileBytes(path("plain")), QByteArray("new"));
    EXPECT_NE(inodeOf(path("plain")), oldFile); // replaced, not written over
    // The new file keeps the old file's permission bits, set above to owner read-write and group
    // read.
    EXPECT_EQ(QFileInfo(path("plain")).permissions(), rights);

    const struct {
        const char* name;
        Cause cause;
    } refused[] = {{"folder", Cause::IsFolder},
                   {"fifo", Cause::NotRegularFile},
                   {"link-to-fifo", Cause::NotRegularFile},
                   {"zero", Cause::NotRegularFile},
                   {"missing/folder/file", Cause::FolderMissing}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        FileFailure failure;
        // Each refused target fails with its own cause; a path under a folder that does not exist
        // reports FolderMissing.
        EXPECT_FALSE(WriteFileAtomically(path(c.name), "new", &failure));
        EXPECT_EQ(failure.cause, c.cause);
    }
    // The refused targets are left as they were.
    EXPECT_TRUE(QFileInfo(path("folder")).isDir());
    EXPECT_FALSE(QFileInfo(path("fifo")).isFile());
    // No temporary file is left behind by any of them.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
              QStringList({"fifo", "folder", "link-to-fifo", "link-to-plain", "plain", "zero"}));
}

// Files, a buffer read from its middle and a pipe: the rest of each, never beyond the limit.
TEST(ReadAtMost, ReadsTheRestUpToTheLimit) {
    QTemporaryDir dir;
    // The pattern repeats every 251 bytes, not at a power of two, so a piece read at the wrong
    // offset would not match.
    QByteArray big(200000, Qt::Uninitialized);
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = char(i * 7 % 251);
    const struct {
        const char* what;
        QByteArray bytes;
        qint64 limit;
    } cases[] = {
        {"empty", "", 10},
        {"smaller than the limit", "settings", 100},
        {"exactly the limit", "12345", 5},
        {"beyond the limit", "123456", 5},
        {"larger than a piece", big, 1 << 20},
        {"cut inside the second piece", big, 150000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("file"));
        ASSERT_TRUE(WriteFileBytes(path, c.bytes));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The expected result is the first limit bytes, or the whole content when it is shorter
        // than the limit.
        EXPECT_EQ(ReadAtMost(file, c.limit), c.bytes.left(c.limit));
    }

    QBuffer buffer(&big);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    // ReadAtMost must start at the device's current position, not at its beginning.
    ASSERT_TRUE(buffer.seek(1000));
    EXPECT_EQ(ReadAtMost(buffer, 50), big.mid(1000, 50));
    // The second call goes on from offset 1050 and returns everything up to the end.
    EXPECT_EQ(ReadAtMost(buffer, 1 << 20), big.mid(1050));

    // A pipe does not know its size: it is read in pieces until the limit.
    QProcess writer;
    // head writes 300000 zero bytes into the pipe, more than the limit below.
    writer.start(QStringLiteral("head"), {QStringLiteral("-c"), QStringLiteral("300000"),
                                          QStringLiteral("/dev/zero")});
    ASSERT_TRUE(writer.waitForStarted());
    ASSERT_TRUE(writer.waitForReadyRead());
    const QByteArray piped = ReadAtMost(writer, 70000);
    // How much has arrived when ReadAtMost returns depends on the pipe, so only the content and
    // the bounds are checked.
    EXPECT_EQ(piped, QByteArray(piped.size(), '\0'));
    EXPECT_GT(piped.size(), 0);
    EXPECT_LE(piped.size(), 70000);
    // Kill the writer and wait for it, so no child process is left running after the test.
    writer.kill();
    writer.waitForFinished();
}

TEST(FileFailureText, TheCauseInThePlayersLanguageAndTheSystemsWordsBelow) {
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {ENOSPC, "На диске не осталось места."},
        {EDQUOT, "На диске не осталось места."},
        {EACCES, "Нет прав доступа к файлу или папке."},
        {EROFS, "Диск доступен только для чтения."},
        {ENOENT, "Папка не найдена."},
        {EISDIR, "Это папка, а не файл."},
    };
    for (const auto& c : cases) {
        // The expected text is the sentence in the player's language, a line break, then the
        // system's strerror words for the same code.
        const FileFailure failure = FileFailureFromErrno(c.code);
        EXPECT_EQ(FileFailureText(failure), QString::fromUtf8(c.text) + QLatin1Char('\n') +
                                                QString::fromLocal8Bit(std::strerror(c.code)));
    }
    // A cause without a text of its own: the system's words alone.
    EXPECT_EQ(FileFailureText(FileFailureFromErrno(EIO)),
              QString::fromLocal8Bit(std::strerror(EIO)));
}

TEST(FullDisk, TheSettingsStoreAndTheSavedGameKeepTheOldFileAndSayWhy) {
    RUN_ON_SMALL_DISK();
    TemporarySession session;
    const QString config = QDir(SmallDiskFolder()).filePath(QStringLiteral("config"));
    // Points the configuration home at the small disk, so StoreFile places the settings store
    // there, as the next assertion checks.
    qputenv("XDG_CONFIG_HOME", config.toUtf8());
    const QString store = Registry::StoreFile(HKEY_CURRENT_USER);
    ASSERT_TRUE(store.startsWith(SmallDiskFolder()));
    const QString game = QDir(SmallDiskFolder()).filePath(QStringLiteral("game.smg"));

    Registry registry;
    ASSERT_TRUE(registry.OpenKey(kProgramKey, true));
    registry.WriteString(QStringLiteral("File_last"), QStringLiteral("/games/a.smg"));
    IniFile saved;
    ASSERT_TRUE(saved.WriteString(QStringLiteral("Main"), QStringLiteral("GameBut_0_0"),
                                  QStringLiteral("1_1")));
    ASSERT_TRUE(saved.Save(game));
    // Snapshots of both files before the disk is filled, to show below that the failed writes left
    // them byte for byte.
    const QByteArray storeBefore = ReadFileBytes(store);
    const QByteArray gameBefore = ReadFileBytes(game);
    ASSERT_FALSE(storeBefore.isEmpty());

    FillSmallDisk();

    // The registry reports a failed write by throwing ERegistryException, which carries the
    // store's path and the cause; reaching the next line means the write claimed success.
    try {
        registry.WriteString(QStringLiteral("File_last"), QStringLiteral("/games/b.smg"));
        ADD_FAILURE() << "a write on a full disk passed for done";
    } catch (const ERegistryException& error) {
        EXPECT_EQ(error.File(), store);
        EXPECT_EQ(error.Failure().cause, Cause::DiskFull);
        EXPECT_TRUE(FileFailureText(error.Failure()).startsWith("На диске не осталось места.\n"));
    }
    // A value the file holds already needs no write, full disk or not.
    EXPECT_NO_THROW(
        registry.WriteString(QStringLiteral("File_last"), QStringLiteral("/games/a.smg")));
    // The store still holds the old bytes.
    EXPECT_EQ(ReadFileBytes(store), storeBefore);

    ASSERT_TRUE(saved.WriteString(QStringLiteral("Main"), QStringLiteral("GameBut_0_0"),
                                  QStringLiteral("0_0")));
    FileFailure failure;
    // The saved game reports the full disk through its failure argument rather than by throwing.
    EXPECT_FALSE(saved.Save(game, &failure));
    EXPECT_EQ(failure.cause, Cause::DiskFull);
    EXPECT_EQ(ReadFileBytes(game), gameBefore);

    // Nothing half-written is left beside them.
    EXPECT_EQ(QDir(SmallDiskFolder()).entryList(QDir::Files), QStringList({"filler", "game.smg"}));
    // The store's folder holds only its own file.
    EXPECT_EQ(QDir(QFileInfo(store).absolutePath()).entryList(QDir::Files),
              QStringList({"registry.reg"}));
}

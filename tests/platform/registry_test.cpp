/*
 * Exercises Registry, which keeps keys and typed values in a text store file laid out as bracketed
 * key sections followed by lines of quoted names with string or dword values. Each test gets its
 * own TemporarySession, whose StoreFile and DefaultsFile give the paths, so a test sees only what
 * it writes itself. Writers and readers are separate Registry objects on one file. The tests check
 * the exact text after writes, access rights, the read-only defaults root, and damaged, UTF-16,
 * oversized, locked and externally rewritten files.
 */
#include "platform/registry.h"
#include "support/temporary_session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QSysInfo>
#include <gtest/gtest.h>

namespace {

// Every test opens this path below the root, and its section header in the file is
// HKEY_CURRENT_USER followed by this path, so the expected texts below repeat it verbatim.
const QString kKey = QStringLiteral("\\Software\\Vintaroft\\Zellora");

// Each test gets a fresh TemporarySession as a fixture member, so store files never carry over
// from one test to the next.
class RegistryStore : public ::testing::Test {
protected:
    // Returns the raw bytes of the store file, so expectations compare the exact escapes and line
    // ends that were written.
    QByteArray storeText() const { return TemporarySession::ReadFile(session.StoreFile()); }

    TemporarySession session;
};

} // namespace

TEST_F(RegistryStore, TextsAndIntegersRoundTripThroughTheFileWithTheirTypes) {
    // Holds backslashes, double quotes, a newline and a carriage return, each of which must be
    // escaped inside a quoted value and restored on reading.
    const QString awkward = QStringLiteral("C:\\Игры\\\"мозаика\"\nвторая строка\r");
    {
        // The writer lives in its own block, so it is gone before the file is inspected and
        // reopened by a reader.
        Registry writer(KEY_WRITE);
        // True asks OpenKey to create the key when it is absent; without it, a missing key makes
        // OpenKey return false.
        ASSERT_TRUE(writer.OpenKey(kKey, true));
        writer.WriteString(QStringLiteral("Path"), awkward);
        // -1 is kept as a 32-bit dword, so it appears in the file as ffffffff and still reads back
        // as -1.
        writer.WriteInteger(QStringLiteral("ActiveSkin"), -1);
        writer.WriteInteger(QStringLiteral("Count"), 10);
        // The file text of a bool is not checked; only its round trip through ReadBool is.
        writer.WriteBool(QStringLiteral("ShowHints"), true);
        // An empty name addresses the key's default value, which the file writes as @=.
        writer.WriteString(QString(), QStringLiteral("default"));
        // Path is written twice more, first with another text and then with the original again;
        // the existing line must be updated each time rather than a new one appended.
        writer.WriteString(QStringLiteral("Path"), QStringLiteral("replaced"));
        writer.WriteString(QStringLiteral("Path"), awkward);
    }
    const QByteArray text = storeText();
    EXPECT_TRUE(text.contains("[HKEY_CURRENT_USER\\Software\\Vintaroft\\Zellora]\n"));
    EXPECT_TRUE(text.contains("\"ActiveSkin\"=dword:ffffffff\n"));
    // Integers are written as eight lowercase hex digits, so 10 becomes 0000000a.
    EXPECT_TRUE(text.contains("\"Count\"=dword:0000000a\n"));
    EXPECT_TRUE(text.contains("@=\"default\"\n"));
    // In the file, backslash and quote get a backslash before them, and newline and carriage
    // return become \n and \r, so the value stays on one line; the C++ literal doubles every one
    // of those backslashes again.
    EXPECT_TRUE(text.contains(QStringLiteral("\"Path\"=\"C:\\\\Игры\\\\\\\"мозаика\\\"\\n"
                                             "вторая строка\\r\"\n")
                                  .toUtf8()));
    EXPECT_EQ(text.count("\"Path\""), 1); // rewritten in place

    // KEY_READ is enough for every read below, and the key already exists, so no create flag is
    // needed.
    Registry reader(KEY_READ);
    ASSERT_TRUE(reader.OpenKey(kKey, false));
    EXPECT_EQ(reader.ReadString(QStringLiteral("path")), awkward); // names ignore case
    EXPECT_EQ(reader.ReadInteger(QStringLiteral("ActiveSkin")), -1);
    EXPECT_EQ(reader.ReadInteger(QStringLiteral("Count")), 10);
    EXPECT_TRUE(reader.ReadBool(QStringLiteral("ShowHints")));
    // The default value is read back by the same empty name it was written under.
    EXPECT_EQ(reader.ReadString(QString()), QStringLiteral("default"));

    // A text is no integer and an integer no text; a missing value reads as the empty text
    // but is no integer.
    EXPECT_THROW(reader.ReadInteger(QStringLiteral("Path")), ERegistryException);
    EXPECT_THROW(reader.ReadBool(QStringLiteral("Path")), ERegistryException);
    EXPECT_THROW(reader.ReadString(QStringLiteral("Count")), ERegistryException);
    EXPECT_EQ(reader.ReadString(QStringLiteral("Missing")), QString());
    EXPECT_THROW(reader.ReadInteger(QStringLiteral("Missing")), ERegistryException);
}

// The setup object uses the default rights and must both create the key and write to it, so those
// defaults allow writing.
TEST_F(RegistryStore, AccessRightsDecideWhatAnOpenKeyAllows) {
    {
        Registry setup;
        ASSERT_TRUE(setup.OpenKey(kKey, true));
        setup.WriteString(QStringLiteral("Name"), QStringLiteral("value"));
    }
    // A snapshot of the file, so the test can prove that the refused write changed no byte.
    const QByteArray before = storeText();

    Registry readOnly(KEY_READ);
    ASSERT_TRUE(readOnly.OpenKey(kKey, false));
    // A write through a KEY_READ handle throws instead of being silently ignored.
    EXPECT_THROW(readOnly.WriteString(QStringLiteral("Name"), QStringLiteral("other")),
                 ERegistryException);
    EXPECT_EQ(storeText(), before);

    Registry writeOnly(KEY_WRITE);
    ASSERT_TRUE(writeOnly.OpenKey(kKey, false));
    // With KEY_WRITE alone, ValueExists answers false even though the value is in the file, and a
    // read throws.
    EXPECT_FALSE(writeOnly.ValueExists(QStringLiteral("Name")));
    EXPECT_THROW(writeOnly.ReadString(QStringLiteral("Name")), ERegistryException);

    // A Registry that never opened a key answers false to ValueExists and throws on a write.
    Registry closed;
    EXPECT_FALSE(closed.ValueExists(QStringLiteral("Name")));
    EXPECT_THROW(closed.WriteString(QStringLiteral("Name"), QString()), ERegistryException);
}

TEST_F(RegistryStore, KeysAreCreatedOnlyWhenAskedAndOpenBelowTheOpenKey) {
    Registry registry;
    // Without the create flag a missing key is not made, and merely looking creates no store file.
    EXPECT_FALSE(registry.OpenKey(kKey, false));
    EXPECT_FALSE(QFileInfo::exists(session.StoreFile()));

    ASSERT_TRUE(registry.OpenKey(kKey, true));
    // A path without a leading backslash is taken relative to the key already open, so this opens
    // a subkey of kKey, as CurrentPath confirms.
    ASSERT_TRUE(registry.OpenKey(QStringLiteral("recent_files"), true));
    EXPECT_EQ(registry.CurrentPath(), kKey + QStringLiteral("\\recent_files"));
    registry.WriteString(QStringLiteral("0"), QStringLiteral("/games/a.mzt"));
    // The object can still open keys after CloseKey, as the last check of this test shows.
    registry.CloseKey();

    // The parent key is written as its own empty section, followed by a blank line, before the
    // subkey's section and its value.
    EXPECT_TRUE(storeText().contains("[HKEY_CURRENT_USER\\Software\\Vintaroft\\Zellora]\n\n"
                                     "[HKEY_CURRENT_USER\\Software\\Vintaroft\\Zellora\\recent_"
                                     "files]\n\"0\"=\"/games/a.mzt\"\n"));
    // Key names ignore case and stray separators.
    EXPECT_TRUE(registry.OpenKey(QStringLiteral("\\SOFTWARE\\\\vintaroft\\Zellora\\"), false));
}

TEST_F(RegistryStore, MachineDefaultsAreReadButNeverWritten) {
    // The defaults file starts with the export header line, followed by a single section under
    // .DEFAULT.
    const QByteArray defaults = "Windows Registry Editor Version 5.00\n\n"
                                "[HKEY_USERS\\.DEFAULT\\Software\\Vintaroft\\Zellora]\n"
                                "\"Default_language\"=\"English\"\n";
    ASSERT_TRUE(TemporarySession::WriteFile(session.DefaultsFile(), defaults));
    // StoreFile maps a root key to its file: HKEY_USERS is served from the session's defaults
    // file, apart from the user store.
    EXPECT_EQ(Registry::StoreFile(HKEY_USERS), session.DefaultsFile());

    Registry registry;
    // SetRootKey chooses the root, and with it the file, that later OpenKey calls work in.
    registry.SetRootKey(HKEY_USERS);
    // Even with the create flag, a key missing from the defaults is refused, because this root
    // never gains new keys.
    EXPECT_FALSE(registry.OpenKey(QStringLiteral("\\.DEFAULT\\Software\\Other"), true));
    ASSERT_TRUE(registry.OpenKey(QStringLiteral("\\.DEFAULT") + kKey, false));
    EXPECT_EQ(registry.ReadString(QStringLiteral("Default_language")), QStringLiteral("English"));
    // Writing a value that already exists in the defaults throws as well.
    EXPECT_THROW(registry.WriteString(QStringLiteral("Default_language"), QString()),
                 ERegistryException);
    // The defaults file stays byte for byte as it was, and this work creates no user store file.
    EXPECT_EQ(TemporarySession::ReadFile(session.DefaultsFile()), defaults);
    EXPECT_FALSE(QFileInfo::exists(session.StoreFile()));
}

TEST_F(RegistryStore, DamagedFilesKeepWhatCanBeReadAndSkipTheRest) {
    // Good lines mixed with what hand edits, other tools and crashes leave behind.
    static const char damaged[] = "\"Orphan\"=\"before any key\"\n"
                                  "[HKEY_CURRENT_USER\\Software\\Vintaroft\\Zellora]\n"
                                  "\"Good\"=\"kept\"\n"
                                  "\"Unterminated\"=\"no closing quote\n"
                                  "\"Trailing\"=\"text\" junk\n"
                                  "\"Huge\"=dword:100000000\n"
                                  "\"Signed\"=dword:-1\n"
                                  "\"Binary\"=hex:01,02,03\n"
                                  "  \"Number\" = dword:7FFFFFFF  \n"
                                  "garbage without quotes\n"
                                  "\"NoValue\"\n"
                                  "; a comment\n"
                                  "[HKEY_CURRENT_USER\\Broken\n"
                                  "\"InBrokenKey\"=\"skipped\"\n"
                                  "[-HKEY_CURRENT_USER\\Software\\Vintaroft\\Zellora]\n"
                                  "\"AfterDeletion\"=\"skipped\"\n"
                                  "[HKEY_CURRENT_USER\\Software\\Vintaroft\\Zellora]\r\n"
                                  "\"Crlf\"=dword:00000001\r\n"
                                  "\"Junk\"=\"\xff\xfe\x00\x01\"\n"
                                  "\x00\x01\x02\xff\n"
                                  "\"Last\"=\"end\"";
    // Subtracting one from sizeof drops the array's terminating zero, and building the QByteArray
    // from a length keeps the embedded zero bytes that a C-string constructor would cut short.
    ASSERT_TRUE(
        TemporarySession::WriteFile(session.StoreFile(), QByteArray(damaged, sizeof damaged - 1)));

    Registry registry(KEY_READ);
    ASSERT_TRUE(registry.OpenKey(kKey, false));
    EXPECT_EQ(registry.ReadString(QStringLiteral("Good")), QStringLiteral("kept"));
    // Spaces around the name, around the = sign and at the line end are tolerated, and uppercase
    // hex digits are accepted.
    EXPECT_EQ(registry.ReadInteger(QStringLiteral("Number")), 0x7FFFFFFF);
    // A CRLF line end still parses, and the section opened again after the [-...] line collects
    // values once more.
    EXPECT_EQ(registry.ReadInteger(QStringLiteral("Crlf")), 1);
    EXPECT_EQ(registry.ReadString(QStringLiteral("Last")), QStringLiteral("end"));
    // A string whose bytes are not valid text is still kept; only its existence is checked.
    EXPECT_TRUE(registry.ValueExists(QStringLiteral("Junk")));
    // Each of these names fails for its own reason: a value before any key, a missing closing
    // quote, text after the closing quote, more than eight hex digits, a sign, a type that is
    // neither string nor dword, a name without a value, a section header without a closing
    // bracket, and a value after the [-...] line.
    for (const char* skipped : {"Orphan", "Unterminated", "Trailing", "Huge", "Signed", "Binary",
                                "NoValue", "InBrokenKey", "AfterDeletion"})
        EXPECT_FALSE(registry.ValueExists(QString::fromLatin1(skipped))) << skipped;

    // The next write keeps every value that was understood.
    Registry writer(KEY_WRITE);
    // A separate writer rewrites the file from what was parsed, which must not lose any of the
    // understood values.
    ASSERT_TRUE(writer.OpenKey(kKey, false));
    writer.WriteString(QStringLiteral("New"), QStringLiteral("value"));
    // Opening the key again lets the reader see the rewritten file, with both the old value and
    // the new one.
    ASSERT_TRUE(registry.OpenKey(kKey, false));
    EXPECT_EQ(registry.ReadString(QStringLiteral("Good")), QStringLiteral("kept"));
    EXPECT_EQ(registry.ReadString(QStringLiteral("New")), QStringLiteral("value"));
}

TEST_F(RegistryStore, ReadsUtf16ExportsWithAByteOrderMark) {
    const QString text = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n"
                                        "[HKEY_CURRENT_USER\\Software\\Vintaroft\\Zellora]\r\n"
                                        "\"Last_language\"=\"Русский\"\r\n");
    // QStringEncoder adds no byte order mark unless asked, so the two mark bytes FF FE are
    // prepended by hand.
    const QByteArray bytes = "\xFF\xFE" + QStringEncoder(QStringConverter::Utf16LE)(text);
    ASSERT_TRUE(TemporarySession::WriteFile(session.StoreFile(), bytes));

    Registry registry(KEY_READ);
    ASSERT_TRUE(registry.OpenKey(kKey, false));
    EXPECT_EQ(registry.ReadString(QStringLiteral("Last_language")), QStringLiteral("Русский"));
}

TEST_F(RegistryStore, AnUnreadableStoreIsNeverOverwritten) {
    // A folder where the file should be: nothing can be read, and nothing may be destroyed.
    ASSERT_TRUE(QDir().mkpath(session.StoreFile()));
    Registry registry;
    // OpenKey fails when the store path is a folder, even with the create flag, and it leaves the
    // folder in place instead of replacing it with a new file.
    EXPECT_FALSE(registry.OpenKey(kKey, true));
    EXPECT_TRUE(QFileInfo(session.StoreFile()).isDir());
}

TEST_F(RegistryStore, ALockLeftByACrashedWriterIsTakenOver) {
    const QByteArray staleLocks[] = {
        // The lock file of a process that no longer exists, written as QLockFile writes it.
        QByteArray::number(2147483647) + "\nzellora\n" + QSysInfo::machineHostName().toUtf8() +
            '\n',
        // Left empty by a writer killed between making it and writing who holds it: nothing
        // says the holder is gone, and the next writer must not wait for its age.
        QByteArray(),
    };
    // Each pass plants one stale lock next to the store, at StoreFile plus .lock; a normal write
    // must then succeed without waiting and remove the lock afterwards.
    for (const QByteArray& staleLock : staleLocks) {
        SCOPED_TRACE(staleLock.toStdString());
        ASSERT_TRUE(
            TemporarySession::WriteFile(session.StoreFile() + QStringLiteral(".lock"), staleLock));
        Registry registry;
        ASSERT_TRUE(registry.OpenKey(kKey, true));
        // Writing the lock's size makes each pass write a different value: 0 for the empty lock,
        // and the byte count of the other lock, shown as eight padded hex digits in the file.
        registry.WriteInteger(QStringLiteral("ActiveSkin"), staleLock.size());
        EXPECT_TRUE(
            storeText().contains("\"ActiveSkin\"=dword:" +
                                 QByteArray::number(staleLock.size(), 16).rightJustified(8, '0')));
        EXPECT_FALSE(QFileInfo::exists(session.StoreFile() + QStringLiteral(".lock")));
    }
}

TEST_F(RegistryStore, AFileChangedBehindTheStoresBackIsReadAgain) {
    // Rewritten in place at once, with the same size: only its bytes tell.
    for (const char* value : {"1", "2", "3"}) {
        // Each pass rewrites the file straight away with content of the same length, so only its
        // bytes differ; every new Registry must still read the latest value.
        ASSERT_TRUE(TemporarySession::WriteFile(
            session.StoreFile(), "[HKEY_CURRENT_USER\\Software\\Vintaroft\\Zellora]\n\"Value\"=\"" +
                                     QByteArray(value) + "\"\n"));
        Registry registry(KEY_READ);
        ASSERT_TRUE(registry.OpenKey(kKey, false));
        EXPECT_EQ(registry.ReadString(QStringLiteral("Value")), QString::fromLatin1(value));
    }
}

TEST_F(RegistryStore, AHugeFileKeepsTheCappedNumbersOfKeysAndValuesInFileOrder) {
    QByteArray text = "[HKEY_CURRENT_USER\\Software\\Vintaroft\\Zellora]\n";
    // kMaxValues plus 100 values go into the settings key, and only the first kMaxValues in file
    // order are kept.
    for (int i = 0; i < RegistryFile::kMaxValues + 100; ++i)
        text += "\"v" + QByteArray::number(i) + "\"=\"x\"\n";
    // A value met again replaces the kept one even past the cap.
    text += "\"v0\"=\"again\"\n";
    // kMaxKeys plus 10 further sections follow; since the settings key takes the first place, only
    // K0 through K(kMaxKeys - 2) fit.
    for (int i = 0; i < RegistryFile::kMaxKeys + 10; ++i)
        text += "[HKEY_CURRENT_USER\\Software\\K" + QByteArray::number(i) + "]\n";
    ASSERT_TRUE(TemporarySession::WriteFile(session.StoreFile(), text));

    Registry registry;
    ASSERT_TRUE(registry.OpenKey(kKey, false));
    EXPECT_EQ(registry.ReadString(QStringLiteral("v0")), QStringLiteral("again"));
    EXPECT_TRUE(registry.ValueExists(QStringLiteral("v%1").arg(RegistryFile::kMaxValues - 1)));
    EXPECT_FALSE(registry.ValueExists(QStringLiteral("v%1").arg(RegistryFile::kMaxValues)));
    // The settings key is the first of the kept keys.
    EXPECT_TRUE(
        registry.OpenKey(QStringLiteral("\\Software\\K%1").arg(RegistryFile::kMaxKeys - 2), false));
    EXPECT_FALSE(
        registry.OpenKey(QStringLiteral("\\Software\\K%1").arg(RegistryFile::kMaxKeys - 1), false));

    // The next write keeps exactly what was kept.
    ASSERT_TRUE(registry.OpenKey(kKey, false));
    registry.WriteString(QStringLiteral("New"), QStringLiteral("value"));
    const QByteArray written = storeText();
    // Every kept value line begins right after a newline with a quote and v, so this counts
    // exactly the kept v values and not the New line.
    EXPECT_EQ(written.count("\n\"v"), RegistryFile::kMaxValues);
    EXPECT_TRUE(written.contains("\n\"New\"=\"value\"\n")); // the program's own values always fit
    // kMaxKeys minus one K sections are written, because the settings key occupies the remaining
    // place.
    EXPECT_EQ(written.count("\n[HKEY_CURRENT_USER\\Software\\K"), RegistryFile::kMaxKeys - 1);
}

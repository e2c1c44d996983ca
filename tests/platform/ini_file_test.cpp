/*
 * Tests the INI profile. Writes keep sections and keys in the order they first appear, match names
 * without regard to case, and end lines with CRLF. Reads follow the profile-function rules for
 * whitespace, quotes, comments and repeats, and go through the same code page as the other text
 * files. Saving replaces the file atomically and keeps the old file when it fails. Loading
 * tolerates absent and binary files, refuses oversize ones, and caps the number of sections and of
 * lines per section, keeping the earliest.
 */
#include "platform/ini_file.h"
#include "support/file_bytes.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(IniFile, WritesSectionsWithTheirFirstKeyInOrderWithCrLf) {
    IniFile ini;
    EXPECT_TRUE(ini.WriteString("PreSets", "Version", "2.2"));
    EXPECT_TRUE(ini.WriteInteger("Main", "GameBut_1_1", 0));
    // "presets" matches the existing "PreSets", so Left joins that section instead of starting a
    // new one.
    EXPECT_TRUE(ini.WriteInteger("presets", "Left", -5));
    // Another spelling of an existing key replaces its value and keeps the first spelling.
    EXPECT_TRUE(ini.WriteString("PRESETS", "version", "2.3"));
    EXPECT_EQ(ini.ToBytes(), QByteArray("[PreSets]\r\nVersion=2.3\r\nLeft=-5\r\n"
                                        "[Main]\r\nGameBut_1_1=0\r\n"));
}

TEST(IniFile, RefusesWhatCouldNotBeReadBack) {
    IniFile ini;
    // Each of these would read back differently, so none is stored: a line break, an equals sign
    // in a key, an empty key, a bracket in a section name, or leading space that the reader trims.
    EXPECT_FALSE(ini.WriteString("Main", "Key", "two\nlines"));
    EXPECT_FALSE(ini.WriteString("Main", "a=b", "v"));
    EXPECT_FALSE(ini.WriteString("Main", "", "v"));
    EXPECT_FALSE(ini.WriteString("Ma]in", "Key", "v"));
    EXPECT_FALSE(ini.WriteString("Main", " padded", "v"));
    EXPECT_TRUE(ini.ToBytes().isEmpty());
}

TEST(IniFile, ReadsLikeTheProfileFunctions) {
    IniFile ini;
    // The line before any section is ignored, and the spaces around both key and value are
    // trimmed.
    ini.Parse("orphan=before any section\r\n"
              "[Main]\r\n"
              "  GameBut_0_0 =  1_1  \r\n"
              "; a comment\r\n"
              "\r\n"
              "gamebut_0_0=2_2\n"
              "Quoted=\"a b\"\r"
              "NoEquals\r\n"
              "[ Dock ]\r\n"
              "X=1\r\n"
              "[MAIN]\r\n"
              "Late=ignored\r\n");
    // Keys lists a second spelling as an entry of its own, and a line without an equals sign as
    // well. The later [MAIN] section adds nothing, because its name repeats Main.
    EXPECT_EQ(ini.Keys("main"), (QStringList{"GameBut_0_0", "gamebut_0_0", "Quoted", "NoEquals"}));
    // Lookup ignores case and returns the first of the repeated keys.
    EXPECT_EQ(ini.ReadString("MAIN", "GAMEBUT_0_0"), "1_1");
    EXPECT_EQ(ini.Entries("Main")[1], (IniFile::Entry{"gamebut_0_0", "2_2"}));
    // The surrounding double quotes are stripped from the value.
    EXPECT_EQ(ini.ReadString("Main", "Quoted"), "a b");
    EXPECT_EQ(ini.ReadString("Main", "Late", "none"), "none");
    // Spaces inside the brackets are trimmed from the section name.
    EXPECT_EQ(ini.ReadString("Dock", "X"), "1");
    EXPECT_FALSE(ini.HasSection("orphan"));
    EXPECT_EQ(ini.ReadString("Nowhere", "X", "default"), "default");
}

TEST(IniFile, ReadsIntegers) {
    IniFile ini;
    // Only plain decimal within int range is read: "x", 2147483648 (one past the int maximum) and
    // hex 0x10 all give the default 99, while the spaces around 7 are trimmed.
    ini.Parse("[S]\r\na=12\r\nb=-3\r\nc= 7 \r\nd=x\r\ne=2147483648\r\nf=0x10\r\n");
    const std::pair<const char*, int> cases[] = {{"a", 12}, {"b", -3}, {"c", 7},    {"d", 99},
                                                 {"e", 99}, {"f", 99}, {"none", 99}};
    for (const auto& [key, expected] : cases)
        EXPECT_EQ(ini.ReadInteger("S", key, 99), expected) << key;
}

TEST(IniFile, KeepsEveryCharacterThroughTheCodePage) {
    const QString russian = QStringLiteral("/дом/Мозаики/лес.mzt");
    const QString chinese = QStringLiteral("/home/马赛克.mzt");
    for (const QString& path : {russian, chinese}) {
        IniFile ini;
        ini.WriteString("PreSets", "SrcFile", path);
        const QByteArray bytes = ini.ToBytes();
        // Windows-1251 when it can hold the text, else UTF-8 with its byte-order mark.
        EXPECT_EQ(bytes.startsWith("\xEF\xBB\xBF"), path == chinese);
        IniFile back;
        back.Parse(bytes);
        EXPECT_EQ(back.ReadString("PreSets", "SrcFile"), path);
    }
    IniFile utf16;
    // The explicit length of 18 is needed because the UTF-16 bytes contain NULs.
    utf16.Parse(QByteArray("\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0\x16\x04", 18));
    EXPECT_EQ(utf16.ReadString("S", "k"), QStringLiteral("Ж"));
}

TEST(IniFile, SavesAtomicallyAndKeepsTheOldFileOnFailure) {
    QTemporaryDir dir;
    const QString path = dir.filePath("game.smg");
    IniFile first;
    first.WriteString("Main", "A", "1");
    ASSERT_TRUE(first.Save(path));
    IniFile second;
    second.WriteString("Main", "B", "2");
    ASSERT_TRUE(second.Save(path));
    EXPECT_EQ(ReadFileBytes(path), QByteArray("[Main]\r\nB=2\r\n"));

    FileFailure error;
    // A target whose folder does not exist fails with FolderMissing and a detail text.
    EXPECT_FALSE(second.Save(dir.filePath("missing/folder/game.smg"), &error));
    EXPECT_EQ(error.cause, FileFailure::Cause::FolderMissing);
    EXPECT_FALSE(error.detail.isEmpty());
    // A folder where the file should go cannot be replaced.
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken.smg"));
    EXPECT_FALSE(second.Save(dir.filePath("taken.smg"), &error));
    EXPECT_EQ(error.cause, FileFailure::Cause::IsFolder);
    // Neither failed save touched the file that was saved before.
    EXPECT_EQ(ReadFileBytes(path), QByteArray("[Main]\r\nB=2\r\n"));
}

TEST(IniFile, LoadsHostileFilesSafely) {
    QTemporaryDir dir;
    IniFile ini;
    // An absent file loads successfully, with no sections.
    EXPECT_TRUE(ini.Load(dir.filePath("absent.ini")));
    EXPECT_FALSE(ini.HasSection("Main"));

    const QString huge = dir.filePath("huge.ini");
    // kMaxFileSize bytes of padding plus the header exceed the limit, so the whole load fails with
    // TooLarge and nothing is kept, not even the first section.
    ASSERT_TRUE(WriteFileBytes(huge, "[Main]\r\nA=1\r\n" + QByteArray(IniFile::kMaxFileSize, 'x')));
    FileFailure error;
    EXPECT_FALSE(ini.Load(huge, &error));
    EXPECT_EQ(error.cause, FileFailure::Cause::TooLarge);
    EXPECT_FALSE(ini.HasSection("Main"));

    const QString longLine = dir.filePath("long.ini");
    ASSERT_TRUE(
        WriteFileBytes(longLine, "[Main]\r\nA=" + QByteArray(1 << 20, 'y') + "\r\nB=2\r\n"));
    // A single line of 1 MiB is kept whole, and the line after it still parses.
    ASSERT_TRUE(ini.Load(longLine));
    EXPECT_EQ(ini.ReadString("Main", "A").size(), 1 << 20);
    EXPECT_EQ(ini.ReadString("Main", "B"), "2");

    QByteArray binary(4096, '\0');
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<char>((i * 7919) & 0xFF);
    const QString garbage = dir.filePath("garbage.ini");
    ASSERT_TRUE(WriteFileBytes(garbage, "[Main]\r\n" + binary));
    EXPECT_TRUE(ini.Load(garbage));
    EXPECT_TRUE(ini.HasSection("Main"));

    const QString folder = dir.filePath("folder.ini");
    QDir(dir.path()).mkdir("folder.ini");
    // A folder under the file's name does not load.
    EXPECT_FALSE(ini.Load(folder));

    // The largest file of short sections, and of one section's lines: the first sections and
    // lines up to the limits are kept in file order, the rest dropped; a repeated name in
    // another case is still the first section's.
    QByteArray sections = "[s0]\r\nk=0\r\n[S0]\r\nk=again\r\n";
    // What ToBytes should give back. The later [S0] repeats s0 in another case and is ignored, as
    // [MAIN] was above, so its line is not part of this.
    QByteArray kept = "[s0]\r\nk=0\r\n";
    int count = 1;
    for (; sections.size() < IniFile::kMaxFileSize - 64; ++count) {
        const QByteArray section = "[s" + QByteArray::number(count) + "]\r\nk=" +
                                   QByteArray::number(count) + "\r\n";
        sections += section;
        // s0 already counts as one section, so only sections numbered below kMaxSections are kept.
        if (count < IniFile::kMaxSections)
            kept += section;
    }
    ASSERT_TRUE(WriteFileBytes(dir.filePath("sections.ini"), sections));
    ASSERT_TRUE(ini.Load(dir.filePath("sections.ini")));
    // With more than 150000 sections in the file, it is the section cap, not the size limit, that
    // decides what is kept.
    EXPECT_GT(count, 150000);
    EXPECT_EQ(ini.ReadInteger("S0", "K", -1), 0);
    EXPECT_EQ(ini.ReadInteger("s63", "k", -1), 63);
    EXPECT_FALSE(ini.HasSection("s64"));
    EXPECT_EQ(ini.ToBytes(), kept);

    QByteArray lines = "[Main]\r\n";
    for (int i = 0; lines.size() < IniFile::kMaxFileSize - 64; ++i)
        lines += "k" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\r\n";
    ASSERT_TRUE(WriteFileBytes(dir.filePath("lines.ini"), lines));
    ASSERT_TRUE(ini.Load(dir.filePath("lines.ini")));
    // Only kMaxLines keys of the section are kept; numbering starts at k0, so k16383 is the last
    // one kept.
    EXPECT_EQ(ini.Keys("Main").size(), IniFile::kMaxLines);
    EXPECT_EQ(ini.ReadInteger("Main", "k16383", -1), 16383);
    EXPECT_EQ(ini.ReadInteger("Main", "k16384", -1), -1);
}

#include "app/program_data.h"
#include "archive_fixture.h"
#include "files/bmp_codec.h"
#include "files/extractor.h"
#include "files/jpeg_codec.h"
#include "support/recording_dialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

QImage picture(QRgb colour) {
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

class ExtractorTest : public ::testing::Test {
protected:
    QString write(const ArchiveEntries& entries, const QString& name = "package.mzt") {
        const QString path = dir.filePath(name);
        WriteArchive(path, entries);
        return path;
    }

    QTemporaryDir dir;
    RecordingDialogs dialogs;
    ProgramDATA data;
};

} // namespace

TEST_F(ExtractorTest, FindsEntriesWithoutRegardToCaseAndWithEitherFolderSeparator) {
    const QString path = write({
        {"desc.txt", "Name=\xCC\xEE\xE7\xE0\xE8\xEA\xE0\r\nX_Size=4\r\n"},
        {"sub/desc.txt", "inner"},
        {"dup.txt", "first"},
        {"dup.txt", "second"},
    });
    Extractor extractor(&data);
    ASSERT_TRUE(extractor.SetSource(path));
    EXPECT_EQ(extractor.LoadedPath(), QString()); // not opened yet

    QStringList list;
    ASSERT_TRUE(extractor.ReadText(list, "DESC.TXT"));
    EXPECT_EQ(list, (QStringList{"Name=Мозаика", "X_Size=4"}));
    EXPECT_EQ(extractor.LoadedPath(), path);

    // "/" and "\\" are the same separator, in the entries and in the names looked up.
    for (const char* name : {"Sub\\Desc.txt", "sub/desc.txt"}) {
        list.clear();
        ASSERT_TRUE(extractor.ReadText(list, name)) << name;
        EXPECT_EQ(list, QStringList{"inner"});
    }
    // Missing names leave the list as it was.
    EXPECT_FALSE(extractor.ReadText(list, "sub.desc.txt"));
    EXPECT_FALSE(extractor.ReadText(list, "nothing.txt"));
    EXPECT_EQ(list, QStringList{"inner"});
    // Of two entries with one name the later counts.
    ASSERT_TRUE(extractor.ReadText(list, "dup.txt"));
    EXPECT_EQ(list, QStringList{"second"});
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(ExtractorTest, TextFollowsByteOrderMarksElseWindows1251) {
    const QString expected = QStringLiteral("Ключ=Значение");
    QByteArray utf16le("\xFF\xFE", 2), utf16be("\xFE\xFF", 2);
    for (const QChar c : expected + "\r\nb") {
        utf16le += char(c.unicode() & 0xFF);
        utf16le += char(c.unicode() >> 8);
        utf16be += char(c.unicode() >> 8);
        utf16be += char(c.unicode() & 0xFF);
    }
    const QString path = write({
        {"ansi.txt", "\xCA\xEB\xFE\xF7=\xC7\xED\xE0\xF7\xE5\xED\xE8\xE5\rb\n"},
        {"utf8.txt", "\xEF\xBB\xBF" + (expected + "\nb").toUtf8()},
        {"utf16le.txt", utf16le},
        {"utf16be.txt", utf16be},
    });
    Extractor extractor; // the language package's reader has no program data
    ASSERT_TRUE(extractor.SetSource(path));
    for (const char* name : {"ansi.txt", "utf8.txt", "utf16le.txt", "utf16be.txt"}) {
        SCOPED_TRACE(name);
        QStringList list{"stale"};
        ASSERT_TRUE(extractor.ReadText(list, name));
        EXPECT_EQ(list, (QStringList{expected, "b"}));
    }
}

TEST_F(ExtractorTest, ReadsJpegOrBitmapTilesByTheCompressionSetting) {
    const QString path = write({
        {"tile_0_0.jpg", EncodeJpeg(picture(qRgb(200, 30, 30)))},
        {"tile_0_1.jpg", "this is not a JPEG picture"},
        {"tile_1_0.jpg", EncodeJpeg(picture(qRgb(30, 30, 200)))},
        {"tile_0_0.bmp", EncodeBmp(picture(qRgb(10, 220, 10)))},
    });
    Extractor extractor(&data);
    ASSERT_TRUE(extractor.SetSource(path));

    QImage tiles[3];
    EXPECT_TRUE(extractor.ReadPicture(tiles[0], "tile_0_0.jpg"));
    // A tile that does not decode is reported and skipped; the others still read.
    EXPECT_FALSE(extractor.ReadPicture(tiles[1], "tile_0_1.jpg"));
    EXPECT_TRUE(extractor.ReadPicture(tiles[2], "tile_1_0.jpg"));
    EXPECT_EQ(tiles[0].size(), QSize(6, 4));
    EXPECT_NEAR(qRed(tiles[0].pixel(3, 2)), 200, 8);
    EXPECT_TRUE(tiles[1].isNull());
    EXPECT_NEAR(qBlue(tiles[2].pixel(3, 2)), 200, 8);
    ASSERT_EQ(dialogs.messages.size(), 1);
    const RecordingDialogs::Message& message = dialogs.messages.first();
    EXPECT_TRUE(message.text.contains("tile_0_1.jpg")) << message.text.toStdString();
    EXPECT_TRUE(message.text.endsWith("Extractor 117")) << message.text.toStdString();
    EXPECT_FALSE(message.caption.isEmpty());

    // A missing tile stays without a picture, silently.
    QImage missing;
    EXPECT_FALSE(extractor.ReadPicture(missing, "tile_5_5.jpg"));
    EXPECT_EQ(dialogs.messages.size(), 1);

    data.SetCompressLevel(false);
    QImage bitmap;
    ASSERT_TRUE(extractor.ReadPicture(bitmap, "TILE_0_0.BMP"));
    EXPECT_EQ(bitmap.pixel(0, 0), qRgb(10, 220, 10));
    // The BMP decoder does not take JPEG data.
    EXPECT_FALSE(extractor.ReadPicture(bitmap, "tile_0_0.jpg"));
    EXPECT_EQ(dialogs.messages.size(), 2);
}

// Once the board is built the window lets go of the package's data; what is asked for later
// comes from the file again, and the names, checksums and path stay as they were.
TEST_F(ExtractorTest, ReleasedContentsAreReadAgainFromTheFile) {
    const QString path = write({
        {"desc.txt", "X_Size=2\r\n"},
        {"tile_0_0.jpg", EncodeJpeg(picture(qRgb(200, 30, 30)))},
    });
    Extractor extractor(&data);
    ASSERT_TRUE(extractor.SetSource(path));
    ASSERT_TRUE(extractor.Open());
    const TZipFile before = extractor.Archive();

    extractor.ReleaseContents();
    EXPECT_EQ(extractor.LoadedPath(), path);
    ASSERT_EQ(extractor.Archive().GetCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const TLocalFile& entry = extractor.Archive().Files.at(i);
        EXPECT_TRUE(entry.CompressedData.isEmpty());
        EXPECT_EQ(entry.FileName, before.Files.at(i).FileName);
        EXPECT_EQ(entry.Crc32, before.Files.at(i).Crc32);
        EXPECT_EQ(entry.UncompressedSize, before.Files.at(i).UncompressedSize);
    }

    QImage tile;
    ASSERT_TRUE(extractor.ReadPicture(tile, "tile_0_0.jpg"));
    EXPECT_NEAR(qRed(tile.pixel(3, 2)), 200, 8);
    QStringList lines;
    EXPECT_TRUE(extractor.ReadText(lines, "desc.txt"));
    EXPECT_EQ(lines, QStringList{"X_Size=2"});
    EXPECT_EQ(extractor.Archive().Files.at(1).CompressedData, before.Files.at(1).CompressedData);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(ExtractorTest, DecompressionErrorsReachTheCaller) {
    QByteArray bytes = ArchiveBytes({{"desc.txt", QByteArray(3000, 'x') + "X_Size=4"}});
    bytes[30 + 8 + 3] = char(bytes[30 + 8 + 3] ^ 0x40);
    const QString path = dir.filePath("damaged.mzt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    Extractor extractor(&data);
    ASSERT_TRUE(extractor.SetSource(path));
    QStringList list{"stale"};
    EXPECT_THROW(extractor.ReadText(list, "desc.txt"), ZipError);
    EXPECT_TRUE(list.isEmpty());
    QImage image;
    EXPECT_THROW(extractor.ReadPicture(image, "desc.txt"), ZipError);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(ExtractorTest, UnreadableOrOversizedSourceIsReportedOnEveryRead) {
    const QString path = write({{"desc.txt", "X_Size=4"}});
    Extractor extractor(&data);
    ASSERT_TRUE(extractor.SetSource(path));
    ASSERT_TRUE(QFile::remove(path));

    QStringList list;
    EXPECT_FALSE(extractor.ReadText(list, "desc.txt"));
    QImage image;
    EXPECT_FALSE(extractor.ReadPicture(image, "tile_0_0.jpg"));
    ASSERT_EQ(dialogs.messages.size(), 2);
    const QString unreadable = "Ошибка чтения файла: " + path + "\\nExtractor 55";
    // Why, on lines of its own: the cause in the player's language, the system's words below.
    EXPECT_EQ(dialogs.messages[0].text, unreadable + "\n\nФайл не обнаружен.\n" +
                                            QString::fromLocal8Bit(std::strerror(ENOENT)));
    EXPECT_EQ(dialogs.messages[1].text, dialogs.messages[0].text);
    EXPECT_EQ(extractor.LoadedPath(), QString());

    // A file too large to be a package is refused the same way (sparse: it takes no space).
    QFile huge(path);
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(kMaxZipArchiveSize + 1));
    huge.close();
    ASSERT_TRUE(extractor.SetSource(path));
    EXPECT_FALSE(extractor.Open());
    ASSERT_EQ(dialogs.messages.size(), 3);
    EXPECT_TRUE(dialogs.messages[2].text.startsWith(unreadable + "\n\nФайл слишком велик.\n"))
        << dialogs.messages[2].text.toStdString();

    // A named pipe, a device or a folder put where the package was is refused without being
    // read (a pipe would block, a device never ends).
    for (const QString& special :
         {QStringLiteral("fifo"), QStringLiteral("zero"), QStringLiteral("folder")}) {
        SCOPED_TRACE(special.toStdString());
        ASSERT_TRUE(extractor.SetSource(path));
        ASSERT_TRUE(QFile::remove(path));
        if (special == QLatin1String("fifo"))
            ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (special == QLatin1String("zero"))
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path));
        else
            ASSERT_TRUE(QDir().mkdir(path));
        dialogs.messages.clear();
        EXPECT_FALSE(extractor.Open());
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.messages[0].text.startsWith(unreadable + "\n\nЭто "))
            << dialogs.messages[0].text.toStdString();
        ASSERT_TRUE(QFile::remove(path) || QDir().rmdir(path));
        ASSERT_EQ(write({{"desc.txt", "X_Size=4"}}), path);
    }
}

TEST_F(ExtractorTest, SourceMustExist) {
    const QString path = write({{"desc.txt", "X_Size=4"}});
    const QString notArchive = dir.filePath("notes.txt");
    QFile file(notArchive);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("just some notes");
    file.close();

    Extractor extractor(&data);
    ASSERT_TRUE(extractor.SetSource(path));
    ASSERT_TRUE(extractor.Open());
    EXPECT_EQ(extractor.LoadedPath(), path);
    // A missing file forgets the loaded archive.
    EXPECT_FALSE(extractor.SetSource(dir.filePath("missing.mzt")));
    EXPECT_EQ(extractor.LoadedPath(), QString());
    EXPECT_FALSE(extractor.Open());
    EXPECT_FALSE(extractor.SetSource(dir.path())); // a folder is no archive file

    // A path written with "\" between folders is found.
    QString windowsStyle = path;
    ASSERT_TRUE(extractor.SetSource(windowsStyle.replace('/', '\\')));
    QStringList list;
    EXPECT_TRUE(extractor.ReadText(list, "desc.txt"));
    EXPECT_EQ(extractor.LoadedPath(), path);

    // A file that is no archive opens with no entries: nothing is found, nothing is shown.
    ASSERT_TRUE(extractor.SetSource(notArchive));
    EXPECT_FALSE(extractor.ReadText(list, "desc.txt"));
    EXPECT_EQ(extractor.LoadedPath(), notArchive);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

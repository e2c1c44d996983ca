/*
 * Checks that ImageProc cuts a picture along a NetCut into tiles and writes them, with a desc.txt
 * description, as a zip package at Path_to_repos/MosaicFileName. Each test builds a synthetic
 * picture with makePicture, gets a cut from CutUnderNet and ComputeNetGeometry, calls MakePackage,
 * then reads the result back, either raw through Package or as the game does through Extractor.
 * The fixture gives every test its own temporary repository folder, and RecordingDialogs collects
 * any message meant for the user. Failures are checked in both ways they surface: a thrown
 * PackageError, or false with one dialog message, and the earlier package file must stay byte for
 * byte as it was.
 */
#include "app/program_data.h"
#include "files/bmp_codec.h"
#include "files/extractor.h"
#include "files/image_proc.h"
#include "files/jpeg_codec.h"
#include "files/zip_file.h"
#include "platform/code_page.h"
#include "support/file_bytes.h"
#include "support/image_difference.h"
#include "support/recording_dialogs.h"
#include "support/small_disk.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// Smooth pictures survive JPEG nearly unchanged; noisy ones show any pixel that is off by one.
QImage makePicture(int width, int height, bool smooth) {
    // The smooth branch divides by width - 1, height - 1 and width + height - 2, so it needs both
    // sides of at least 2; at width 400 the last column, x = 399, gets red 399 * 255 / 399 = 255.
    // The noisy branch masks each channel with & 255, so it stays in 0..255 at any size.
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.setPixel(x, y,
                             smooth ? qRgb(x * 255 / (width - 1), y * 255 / (height - 1),
                                           (x + y) * 255 / (width + height - 2))
                                    : qRgb((x * 37 + y * 11) & 255, (x * 13 ^ y * 7) & 255,
                                           (x * y + 5 * x) & 255));
        }
    }
    return picture;
}

// The cut of the editor's default net (square, 4 x 4, scale 0.5) at `offset` in the picture.
NetCut defaultCut(QSize picture, QPoint offset = {}, NetPARAM params = {}) {
    // The geometry comes from the picture size and the net parameters, and the cut places that net
    // with its top-left corner at offset.
    return CutUnderNet(offset, ComputeNetGeometry(picture, 5, params), params);
}

// Reopens a written package and pairs each archive entry with its decoded name; names keeps the
// archive's entry order, so indexOf(name) is also that entry's index in archive.Files.
struct Package {
    QStringList names;
    TZipFile archive;

    explicit Package(const QString& path) {
        archive.LoadFromFile(path);
        // Each name is decoded from the entry's raw FileName bytes together with its general
        // purpose bit flag.
        for (const TLocalFile& entry : archive.Files)
            names << ZipEntryNameText(entry.FileName, entry.GeneralPurposeBitFlag);
    }
    QByteArray data(const QString& name) const {
        return archive.GetUncompressed(int(names.indexOf(name)));
    }
};

class ImageProcTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        // The repos/new folder does not exist when a test starts, so the first MakePackage of each
        // test must create it.
        data.Path_to_repos = temp.filePath(QStringLiteral("repos/new"));
        data.MosaicFileName = QStringLiteral("pic.mzt");
    }

    // Recomputed on each call, so it follows any change a test makes to MosaicFileName or
    // Path_to_repos.
    QString packagePath() const { return QDir(data.Path_to_repos).filePath(data.MosaicFileName); }

    QTemporaryDir temp;
    ProgramDATA data;
    // Tests assert that this stays empty on success and when an error is thrown, or that it holds
    // exactly one message.
    RecordingDialogs dialogs;
};

} // namespace

TEST_F(ImageProcTest, DefaultNetGivesSixteenJpegTilesInColumnOrder) {
    const QImage picture = makePicture(400, 300, true);
    // A Cyrillic file name checks that the Name line is written in the one-byte Windows code page
    // and not in UTF-8.
    data.MosaicFileName = QStringLiteral("Мозаика.mzt");
    ASSERT_TRUE(ImageProc(picture, defaultCut(picture.size()), data).MakePackage());

    const Package package(packagePath());
    QStringList expectedNames{QStringLiteral("desc.txt")};
    // Column-major order: every row of column 0 comes before column 1, so after desc.txt the list
    // runs tile_0_0, tile_0_1, and so on up to tile_3_3.
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            expectedNames << QStringLiteral("tile_%1_%2.jpg").arg(column).arg(row);
    EXPECT_EQ(package.names, expectedNames);

    // Ten CR LF lines in Windows-1251, no byte-order mark; Created is the time of writing.
    const QByteArray description = package.data(QStringLiteral("desc.txt"));
    EXPECT_TRUE(description.endsWith("\r\n"));
    EXPECT_FALSE(description.startsWith("\xEF\xBB\xBF"));
    QStringList lines = SplitTextLines(DecodeAnsiText(description));
    ASSERT_EQ(lines.size(), 10);
    // "Created=" is 8 characters, so a size above 12 demands at least 5 characters of time; the
    // line is then removed because its value differs from run to run.
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Created=")) && lines[2].size() > 12);
    lines.removeAt(2);
    EXPECT_EQ(lines,
              (QStringList{"Version=2.2", "Name=Мозаика", "X_Size=4", "Y_Size=4", "Cell_X_Size=37",
                           "Cell_Y_Size=37", "Shape=1", "NamePattern=tile", "ExtPattern=.jpg"}));
    // Checked on the raw bytes as well: the seven letters of the name must be seven single bytes,
    // followed by CR LF.
    EXPECT_TRUE(description.contains("Name=\xCC\xEE\xE7\xE0\xE8\xEA\xE0\r\n"));

    // The game's reader shows every tile as the part of the picture under its cell.
    Extractor reader(&data);
    ASSERT_TRUE(reader.SetSource(packagePath()));
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            QImage tile;
            ASSERT_TRUE(
                reader.ReadPicture(tile, QStringLiteral("tile_%1_%2.jpg").arg(column).arg(row)));
            ASSERT_EQ(tile.size(), QSize(37, 37));
            // With offset zero, tile (column, row) starts at x = column * 37 and y = row * 37, so
            // tile 2,1 covers x 74..110 and y 37..73. A mean difference below 2 leaves room for
            // JPEG loss on the smooth picture.
            EXPECT_LT(MeanDifference(tile, picture.copy(column * 37, row * 37, 37, 37)), 2.0)
                << column << "," << row;
        }
    }
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(ImageProcTest, BmpTilesAreExactCopiesOfTheirCells) {
    // A noisy picture, so any single pixel that is off shows in the exact comparison below.
    const QImage picture = makePicture(120, 90, false);
    const struct {
        bool compress;
        QString extPattern;
    } settings[] = {{false, ".bmp"}, {true, ".bmp"}, {false, ".jpg"}};
    for (const auto& setting : settings) {
        data.CompressLevel = setting.compress;
        data.ExtPattern = setting.extPattern;
        // A rectangular 3 x 2 net of 20 x 22 cells, 13 pixels in and 7 down.
        const NetCut cut =
            CutUnderNet({13, 7}, ComputeNetGeometry({120, 90}, 5, {0, 3, 2}), {0, 3, 2});
        // The offset {13, 7} puts the net's corner inside the picture, and every tile must then
        // start from there.
        ASSERT_EQ(cut.cellSize, QSize(20, 22));
        ASSERT_TRUE(ImageProc(picture, cut, data).MakePackage());

        const Package package(packagePath());
        EXPECT_TRUE(package.data("desc.txt").contains("\r\nShape=0\r\n"));
        EXPECT_TRUE(package.data("desc.txt").endsWith("\r\nExtPattern=.bmp\r\n"));
        // Seven entries: desc.txt and the six tiles.
        ASSERT_EQ(package.names.size(), 7);
        for (int column = 0; column < 3; ++column) {
            for (int row = 0; row < 2; ++row) {
                const QImage tile =
                    DecodeBmp(package.data(QStringLiteral("tile_%1_%2.bmp").arg(column).arg(row)));
                // The decoded BMP is converted first, so only pixels are compared and not the
                // format it decodes to; tile 2,1 must equal the 20 x 22 block starting at x 13 +
                // 40 = 53, y 7 + 22 = 29.
                EXPECT_EQ(tile.convertToFormat(QImage::Format_RGB32),
                          picture.copy(13 + column * 20, 7 + row * 22, 20, 22))
                    << column << "," << row;
            }
        }
    }
}

TEST_F(ImageProcTest, CellsBeyondThePictureAreBlackNotACrash) {
    const QImage picture = makePicture(50, 40, false);
    // With compression off the tiles are BMP, so pixel values compare exactly.
    data.SetCompressLevel(false);
    NetCut cut = defaultCut({50, 40});
    ASSERT_EQ(cut.cellSize, QSize(5, 5));
    // Column 3 now spans x 48..52 in a picture 50 wide: tile x 0 and 1 come from picture x 48 and
    // 49, and tile x 2..4 fall outside it.
    cut.tileLefts.back() = 48; // the last column sticks out 3 pixels to the right
    ASSERT_TRUE(ImageProc(picture, cut, data).MakePackage());
    const QImage tile = DecodeBmp(Package(packagePath()).data("tile_3_0.bmp"));
    ASSERT_EQ(tile.size(), cut.cellSize);
    EXPECT_EQ(tile.pixel(1, 0), picture.pixel(49, 0));
    // Tile x 2 is picture x 50, one past the right edge, so it must be black.
    EXPECT_EQ(tile.pixel(2, 0), qRgb(0, 0, 0));
}

TEST_F(ImageProcTest, NameDropsEveryOccurrenceOfTheExtension) {
    const struct {
        QString fileName;
        QString name;
    } cases[] = {
        {"a.mzt.mzt", "a"},
        {"pic.mzt", "pic"},
        {"x.zip", "x"},
        {"Мозаика.mzt", "Мозаика"},
        {"no_extension", "no_extension"},
        {"a.MZT.mzt", "a.MZT"},
    };
    // Lower-case .mzt is removed even when it appears twice, while upper-case .MZT stays; .zip is
    // removed too, and a name without a dot comes back unchanged.
    for (const auto& c : cases)
        EXPECT_EQ(MosaicName(c.fileName), c.name) << c.fileName.toStdString();

    data.MosaicFileName = QStringLiteral("a.mzt.mzt");
    const QImage picture = makePicture(40, 40, true);
    ASSERT_TRUE(ImageProc(picture, defaultCut(picture.size()), data).MakePackage());
    // The same rule reaches the package: the description's Name line holds the shortened name.
    EXPECT_TRUE(Package(packagePath()).data("desc.txt").contains("\r\nName=a\r\n"));
}

TEST_F(ImageProcTest, TileNamesFollowTheNamePatternTheReaderFinds) {
    const QImage picture = makePicture(80, 80, true);
    // One ASCII and one non-ASCII pattern: the tile names, the NamePattern line and the reader
    // must agree on both.
    for (const QString& pattern : {QStringLiteral("p"), QStringLiteral("瓦片")}) {
        data.NamePattern = pattern;
        ASSERT_TRUE(ImageProc(picture, defaultCut(picture.size()), data).MakePackage());
        Extractor reader(&data);
        ASSERT_TRUE(reader.SetSource(packagePath()));
        QStringList description;
        ASSERT_TRUE(reader.ReadText(description, QStringLiteral("desc.txt")));
        EXPECT_TRUE(description.contains(QStringLiteral("NamePattern=") + pattern));
        QImage tile;
        // 80 x 80 under the default 4 x 4 net gives 10 x 10 cells, and the last tile is named
        // pattern_3_3.jpg.
        EXPECT_TRUE(reader.ReadPicture(tile, pattern + QStringLiteral("_3_3.jpg")));
        EXPECT_EQ(tile.size(), QSize(10, 10));
    }
}

// A pattern taken over from an opened package that cannot name files (folders, "..",
// characters file systems refuse) is not written: the tiles get the editor's own pattern.
TEST_F(ImageProcTest, APatternThatCannotNameFilesIsNotWritten) {
    const QImage picture = makePicture(80, 80, true);
    // A slash, a backslash, a parent reference, a colon and a tab each make the name unusable as a
    // file name.
    for (const char* pattern : {"sub/tile", "sub\\tile", "../tile", "a:b", "a\tb"}) {
        SCOPED_TRACE(pattern);
        data.NamePattern = QString::fromUtf8(pattern);
        ASSERT_TRUE(ImageProc(picture, defaultCut(picture.size()), data).MakePackage());
        const Package package(packagePath());
        EXPECT_TRUE(package.data("desc.txt").contains("\r\nNamePattern=tile\r\n"));
        // 17 entries: desc.txt plus the 16 tiles of the default net, all named with the editor's
        // pattern.
        EXPECT_EQ(package.names.size(), 17);
        for (const QString& name : package.names.mid(1))
            EXPECT_TRUE(name.startsWith(QStringLiteral("tile_"))) << name.toStdString();
    }
}

TEST_F(ImageProcTest, NewPackageReplacesTheOldOneCompletely) {
    const QImage picture = makePicture(200, 200, true);
    // A 6 x 6 net gives 36 tiles plus desc.txt, that is 37 entries; the 2 x 2 net after it gives
    // 5, and none of the old tiles may remain.
    NetPARAM dense{1, 6, 6};
    ASSERT_TRUE(ImageProc(picture, defaultCut(picture.size(), {}, dense), data).MakePackage());
    ASSERT_EQ(Package(packagePath()).names.size(), 37);

    NetPARAM sparse{1, 2, 2};
    ASSERT_TRUE(ImageProc(picture, defaultCut(picture.size(), {}, sparse), data).MakePackage());
    EXPECT_EQ(Package(packagePath()).names, (QStringList{"desc.txt", "tile_0_0.jpg", "tile_0_1.jpg",
                                                         "tile_1_0.jpg", "tile_1_1.jpg"}));
    // Only pic.mzt is left in the folder, so the writing leaves no side file behind.
    EXPECT_EQ(QDir(data.Path_to_repos).entryList(QDir::Files), QStringList{"pic.mzt"});
}

// The package goes to its file piece by piece while the cores still code its tiles: what lands
// on the disk is, byte for byte, the archive its entries make when saved whole, in column order.
TEST_F(ImageProcTest, APackageWrittenWhileItIsMadeIsTheWholeArchive) {
    // 1600 x 1200 noise under a 12 x 12 net gives 144 tiles of data that compresses poorly, so the
    // package is large enough to be written in several pieces.
    const QImage picture = makePicture(1600, 1200, false);
    ASSERT_TRUE(
        ImageProc(picture, defaultCut(picture.size(), {}, {1, 12, 12}), data).MakePackage());
    const QByteArray written = ReadFileBytes(packagePath());
    // 128 << 10 is 131072, so the file must be larger than 393216 bytes.
    ASSERT_GT(written.size(), 3 * (128 << 10)) << "the package should take several pieces";

    const Package package(packagePath());
    ASSERT_TRUE(package.archive.Complete);
    QStringList expectedNames{QStringLiteral("desc.txt")};
    for (int column = 0; column < 12; ++column)
        for (int row = 0; row < 12; ++row)
            expectedNames << QStringLiteral("tile_%1_%2.jpg").arg(column).arg(row);
    EXPECT_EQ(package.names, expectedNames);
    // Every entry must also uncompress without throwing, not only be listed.
    for (int entry = 0; entry < package.archive.GetCount(); ++entry)
        EXPECT_NO_THROW(package.archive.GetUncompressed(entry)) << entry;
    TZipFile whole = package.archive;
    QBuffer saved;
    ASSERT_TRUE(saved.open(QIODevice::WriteOnly));
    // A copy of the archive as read back is saved whole into memory; the file that was streamed to
    // disk must match it byte for byte.
    whole.SaveToStream(saved);
    EXPECT_EQ(saved.data(), written);
}

// A disk that fills up while the package is written: the old package must survive whole.
TEST_F(ImageProcTest, FailedWriteLeavesTheOldPackageIntact) {
    const QImage picture = makePicture(400, 300, false);
    ASSERT_TRUE(ImageProc(picture, defaultCut({400, 300}, {}, {1, 2, 2}), data).MakePackage());
    const QByteArray old = ReadFileBytes(packagePath());

    rlimit saved{};
    // RLIMIT_FSIZE caps the size of any file this process writes, so writing fails once the new
    // package passes 4096 bytes.
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 4096;
    // Going over the limit raises SIGXFSZ, whose default action ends the process; with the signal
    // ignored, the write fails with an error instead.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool thrown = false;
    try {
        ImageProc(picture, defaultCut({400, 300}, {}, {1, 8, 8}), data).MakePackage();
    } catch (const PackageError& error) {
        thrown = true;
        // The error text must name the package file.
        EXPECT_NE(std::string(error.what()).find("pic.mzt"), std::string::npos) << error.what();
    }
    // The limit and the handler are restored before the checks, so reading the file back and the
    // tests that follow run without the cap.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_TRUE(thrown);
    // The old bytes are intact, and the folder holds no other file.
    EXPECT_EQ(ReadFileBytes(packagePath()), old);
    EXPECT_EQ(QDir(data.Path_to_repos).entryList(QDir::Files), QStringList{"pic.mzt"});
}

TEST_F(ImageProcTest, WhatCannotBeWrittenIsReportedAndNothingIsWritten) {
    const QImage picture = makePicture(100, 100, true);

    // A folder that cannot be created: its parent is a file.
    QFile blocker(temp.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    data.Path_to_repos = temp.filePath(QStringLiteral("file/repos"));
    // A folder cannot be made under a plain file, so MakePackage throws here rather than returning
    // false.
    EXPECT_THROW(ImageProc(picture, defaultCut(picture.size()), data).MakePackage(), PackageError);

    // Cells of no size make no package.
    data.Path_to_repos = temp.filePath(QStringLiteral("repos"));
    // 3 x 3 is too small for the default net to give its cells any size.
    const NetCut empty = defaultCut({3, 3});
    ASSERT_TRUE(empty.cellSize.isEmpty());
    EXPECT_THROW(ImageProc(picture, empty, data).MakePackage(), PackageError);
    // After the throw there must be no package file at all.
    EXPECT_FALSE(QFile::exists(packagePath()));

    // A net over something other than a picture cuts nothing, silently.
    NetCut notPicture = defaultCut(picture.size());
    notPicture.coversPicture = false;
    // With coversPicture false the call returns false without an exception, without a dialog and
    // without writing a file.
    EXPECT_FALSE(ImageProc(picture, notPicture, data).MakePackage());
    EXPECT_FALSE(QFile::exists(packagePath()));
    EXPECT_TRUE(dialogs.messages.isEmpty());

    // No folder at all: the user is told, and nothing lands in the current folder.
    data.Path_to_repos.clear();
    const QString current = QDir::currentPath();
    // The current folder is moved into the temporary folder, so a package written relative to it
    // would show up there.
    ASSERT_TRUE(QDir::setCurrent(temp.path()));
    EXPECT_FALSE(ImageProc(picture, defaultCut(picture.size()), data).MakePackage());
    // Restored before the checks, so an assertion that fails cannot leave the process in the
    // temporary folder.
    QDir::setCurrent(current);
    ASSERT_EQ(dialogs.messages.size(), 1);
    // The single message must end with the text "Extractor 196".
    EXPECT_TRUE(dialogs.messages[0].text.endsWith(QStringLiteral("Extractor 196")));
    EXPECT_FALSE(QFile::exists(temp.filePath(QStringLiteral("pic.mzt"))));
}

// The disk fills up while the tiles are still being coded: the pieces written so far are taken
// back, the old package stays, and the reason given is the full disk.
TEST(FullDisk, AnExportThatFillsTheDiskKeepsTheOldPackageAndSaysWhy) {
    RUN_ON_SMALL_DISK();
    RecordingDialogs dialogs;
    ProgramDATA data;
    data.Path_to_repos = SmallDiskFolder();
    data.MosaicFileName = QStringLiteral("pic.mzt");
    const QString path = QDir(data.Path_to_repos).filePath(data.MosaicFileName);
    const QImage small = makePicture(80, 80, true);
    // A small package is made first, so there is an old package to keep.
    ASSERT_TRUE(ImageProc(small, defaultCut(small.size()), data).MakePackage());
    const QByteArray before = ReadFileBytes(path);
    ASSERT_FALSE(before.isEmpty());
    // The disk is filled only after the first export, so only the large export meets a full disk.
    FillSmallDisk();

    const QImage picture = makePicture(1200, 900, false);
    try {
        ImageProc(picture, defaultCut(picture.size(), {}, {1, 12, 12}), data).MakePackage();
        ADD_FAILURE() << "a package made on a full disk passed for made";
    } catch (const PackageError& error) {
        // The error must carry a FileFailure whose cause is DiskFull, and its text must contain
        // the package path.
        ASSERT_TRUE(error.Failure().has_value()) << error.what();
        EXPECT_EQ(error.Failure()->cause, FileFailure::Cause::DiskFull);
        EXPECT_NE(QString::fromUtf8(error.what()).indexOf(path), -1) << error.what();
    }
    EXPECT_EQ(ReadFileBytes(path), before);
    // Only filler and pic.mzt are in the folder, so none of the pieces already written remain.
    EXPECT_EQ(QDir(data.Path_to_repos).entryList(QDir::Files), QStringList({"filler", "pic.mzt"}));
    // The failure reaches the caller as a thrown error, so no dialog is shown.
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

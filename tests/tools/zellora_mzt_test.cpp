// zellora-mzt as a user runs it from a terminal: make cuts a picture as the editor does, info
// and check read a package as the game reads it, and every failure says why.
#include "files/bmp_codec.h"
#include "files/zip_file.h"
#include "hostile_files.h"
#include "mzt_tool.h"
#include "platform/code_page.h"
#include "support/small_disk.h"

#include <QDir>
#include <QFile>
#include <QTransform>
#include <cerrno>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

QImage noisyPicture(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb((x * 37 + y * 11) & 255, (x * 13 ^ y * 7) & 255, x ^ y));
    return picture;
}

class ZelloraMzt : public MztToolTest {
protected:
    ZelloraMzt() : MztToolTest(noisyPicture(400, 300)) {}
};

// The description's bytes are decoded with DecodeAnsiText, so its lines can be searched as text.
QString descriptionOf(const TZipFile& archive) {
    return DecodeAnsiText(archive.GetUncompressed(0));
}

} // namespace

TEST_F(ZelloraMzt, MakeCutsAsTheEditorAndPlacesTheNetInsideThePicture) {
    // 0.8 of 400 x 300 as a rectangular 5 x 5 net: cells 64 x 48, net 320 x 240; asked for at
    // the far right and above the top, it stands flush with the right and top edges.
    const QString package = make("cut.mzt", {"--grid", "5", "--shape", "rect", "--scale", "0.8",
                                             "--at", "1000,-3", "--bmp"});
    TZipFile archive;
    archive.LoadFromFile(package);
    // 26 entries: the description plus 5 x 5 tiles.
    ASSERT_EQ(archive.GetCount(), 26);
    const QString description = descriptionOf(archive);
    for (const char* line :
         {"\r\nName=cut\r\n", "\r\nX_Size=5\r\nY_Size=5\r\n",
          "\r\nCell_X_Size=64\r\nCell_Y_Size=48\r\nShape=0\r\n", "\r\nExtPattern=.bmp\r\n"})
        EXPECT_TRUE(description.contains(QString::fromLatin1(line))) << line;
    for (int column = 0; column < 5; ++column) {
        for (int row = 0; row < 5; ++row) {
            // Tiles are stored column by column: tile_2_3 is entry 1 + 10 + 3 = 14.
            const int index = 1 + column * 5 + row;
            ASSERT_EQ(archive.GetName(index),
                      QStringLiteral("tile_%1_%2.bmp").arg(column).arg(row).toLatin1());
            // Flush right and top puts the net at x = 400 - 320 = 80 and y = 0, so cell (column,
            // row) starts at (80 + 64 x column, 48 x row).
            EXPECT_EQ(
                DecodeBmp(archive.GetUncompressed(index)).convertToFormat(QImage::Format_RGB32),
                picture.copy(80 + column * 64, row * 48, 64, 48))
                << column << "," << row;
        }
    }
}

TEST_F(ZelloraMzt, InfoListsTheDescriptionAndEveryEntry) {
    const QString package = make("pic.mzt");
    const ProgramRun run = RunMzt({"info", package});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // A default make gives 37 x 37 cells and 17 entries: 4 x 4 tiles plus the description.
    EXPECT_TRUE(run.out.contains(QStringLiteral("  Cell_X_Size=37\n")));
    EXPECT_TRUE(run.out.contains(QStringLiteral("Entries: 17\n")));

    TZipFile archive;
    archive.LoadFromFile(package);
    // The search starts from the last row found, so the rows must appear in the archive's order.
    qsizetype at = 0;
    for (const TLocalFile& entry : archive.Files) {
        const QString row =
            QStringLiteral("%1 %2 %3 %4")
                .arg(entry.CompressedSize, 10)
                .arg(entry.UncompressedSize, 10)
                .arg(ZipCRC32(archive.GetUncompressed(int(&entry - &archive.Files[0]))), 8, 16,
                     QLatin1Char('0'))
                .arg(QString::fromLatin1(entry.FileName));
        const qsizetype found = run.out.indexOf(row, at);
        // The first row must come strictly after position 0, which means after the description,
        // and each later row after the one before it.
        ASSERT_GT(found, at) << row.toStdString() << "\n" << run.out.toStdString();
        at = found;
    }
}

TEST_F(ZelloraMzt, CheckAcceptsAMadePackageAndRefusesDamagedOnes) {
    const QString package = make("pic.mzt");
    const ProgramRun sound = RunMzt({"check", package});
    EXPECT_EQ(sound.exitCode, 0) << sound.err.toStdString();
    EXPECT_TRUE(sound.out.contains(QStringLiteral("4 x 4 tiles of 37 x 37")));

    QFile original(package);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();
    const auto damaged = [&](const QString& name, const std::function<void(TZipFile&)>& damage) {
        return changedCopy(package, name, damage);
    };

    // An empty reason only asks for a one-line refusal, whatever it says, as for a flipped
    // compressed byte, a truncated file, plain text or a missing file.
    const struct {
        QString package;
        QString reason;
    } cases[] = {
        {damaged("flipped.mzt", [](TZipFile& a) { a.Files[5].CompressedData[20] ^= 0x5A; }), ""},
        {damaged("missing.mzt",
                 [](TZipFile& a) {
                     a.Files.removeAt(16);
                     a.CentralDirectory.removeAt(16);
                 }),
         "tile_3_3.jpg"},
        {damaged("resized.mzt",
                 [](TZipFile& a) {
                     // A cell height of 38 against tiles that are 37 x 37; the message must name
                     // the tiles' real size.
                     a.SetUncompressed(
                         0, a.GetUncompressed(0).replace("Cell_Y_Size=37", "Cell_Y_Size=38"));
                 }),
         "37 x 37"},
        {damaged("not-a-tile.mzt", [](TZipFile& a) { a.SetUncompressed(3, "not a picture"); }),
         "tile_0_2.jpg"},
        {damaged("no-size.mzt",
                 [](TZipFile& a) {
                     a.SetUncompressed(0, a.GetUncompressed(0).replace("X_Size=4", "X_Size=four"));
                 }),
         "X_Size"},
        {written("cut-short.mzt", bytes.left(bytes.size() / 2)), ""},
        {written("text.mzt", "just some text\n"), ""},
        {path("does-not-exist.mzt"), ""},
    };
    for (const auto& c : cases) {
        const ProgramRun run = RunMzt({"check", c.package});
        EXPECT_EQ(run.exitCode, 1) << c.package.toStdString();
        EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.reason)) << run.err.toStdString();
        // A failure writes nothing to standard output.
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    }
}

TEST_F(ZelloraMzt, WrongArgumentsAndUnreadablePicturesAreRefusedClearly) {
    const QString out = path("out.mzt");
    const QString png = path("picture.png");
    // Exit code 2 is for wrong arguments and 1 for inputs that cannot be used. The last case puts
    // the output under an existing file, where no folder can be made.
    const struct {
        QStringList arguments;
        int exitCode;
        QString reason;
    } cases[] = {
        {{}, 2, "command"},
        {{"unpack", out}, 2, "unpack"},
        {{"make", png}, 2, "make"},
        {{"info"}, 2, "info"},
        {{"make", png, out, "--grid", "1"}, 2, "--grid"},
        {{"make", png, out, "--grid", "27"}, 2, "--grid"},
        {{"make", png, out, "--scale", "0.55"}, 2, "--scale"},
        {{"make", png, out, "--scale", "1.1"}, 2, "--scale"},
        {{"make", png, out, "--shape", "round"}, 2, "--shape"},
        {{"make", png, out, "--at", "5"}, 2, "--at"},
        {{"make", png, out, "--grid"}, 2, "--grid"},
        {{"make", png, out, "--colour", "red"}, 2, "--colour"},
        {{"make", path("none.png"), out}, 1, "none.png"},
        {{"make", path("notes.txt"), out}, 1, "not a picture"},
        {{"make", path("garbage.jpg"), out}, 1, "garbage.jpg"},
        {{"make", png, path("picture.png/sub/out.mzt")}, 1, "out.mzt"},
    };
    // garbage.jpg is written before the loop, so its case fails because it cannot be decoded and
    // not because it is missing.
    QFile garbage(path("garbage.jpg"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("not a jpeg at all");
    garbage.close();

    for (const auto& c : cases) {
        const ProgramRun run = RunMzt(c.arguments);
        const std::string context = c.arguments.join(' ').toStdString();
        EXPECT_EQ(run.exitCode, c.exitCode) << context;
        EXPECT_TRUE(run.err.contains(c.reason)) << context << ": " << run.err.toStdString();
    }
    // None of the failing cases may leave an output package behind.
    EXPECT_FALSE(QFile::exists(out));

    const ProgramRun help = RunMzt({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("zellora-mzt check PACKAGE")));
    // These scales are accepted: with or without a leading zero, and with or without a decimal
    // part.
    for (const char* scale : {"0.1", ".3", "1", "1.0"})
        EXPECT_EQ(RunMzt({"make", png, out, "--scale", scale}).exitCode, 0) << scale;
}

TEST_F(ZelloraMzt, MakeOverAPackageOnAFullDiskFailsAndKeepsTheOldOne) {
    RUN_ON_SMALL_DISK();
    // The package is on the small disk, while the picture stays in the fixture's temporary folder
    // on the ordinary disk.
    const QString package = QDir(SmallDiskFolder()).filePath("mosaic.mzt");
    // A 2 x 2 grid at scale 0.3 keeps the first package small enough to fit into 64 KiB.
    ASSERT_EQ(
        RunMzt({"make", path("picture.png"), package, "--grid", "2", "--scale", "0.3"}).exitCode,
        0);
    QFile old(package);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    const QByteArray before = old.readAll();
    old.close();
    // From here on, not even one more byte fits on the disk.
    FillSmallDisk();

    // A larger package of the same picture cannot fit.
    const ProgramRun run = RunMzt({"make", path("picture.png"), package, "--grid", "6"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    // The refusal carries the system's own message for a full disk.
    EXPECT_TRUE(run.err.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))))
        << run.err.toStdString();
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    // The old package must be byte for byte what it was, and it must still pass check.
    EXPECT_EQ(old.readAll(), before);
    EXPECT_EQ(RunMzt({"check", package}).exitCode, 0);
}

TEST_F(ZelloraMzt, APipeADeviceOrAFolderIsNoPackage) {
    const QString fifo = path("fifo.mzt");
    // A named pipe with no writer; opening it for reading would block.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A pipe, a character device and a folder must each be refused, with the same "Cannot open
    // file" message from both commands.
    for (const QString& package : {fifo, QStringLiteral("/dev/zero"), temp.path()}) {
        for (const char* command : {"info", "check"}) {
            SCOPED_TRACE(package.toStdString() + " " + command);
            // A read of the pipe would wait for a writer that never comes.
            const ProgramRun run = RunMzt({QString::fromLatin1(command), package});
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_TRUE(run.err.startsWith("zellora-mzt: " + package + ": Cannot open file"))
                << run.err.toStdString();
        }
    }
}
TEST_F(ZelloraMzt, CheckTellsCutAndOddPackagesFromSoundOnes) {
    const QString package = make("pic.mzt");
    QFile original(package);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();
    const auto changed = [&](const QString& name, const std::function<void(TZipFile&)>& change) {
        return changedCopy(package, name, change);
    };
    // Each case must fail with a one-line reason and no standard output, including a file that is
    // only 5 bytes short, where every tile can still be read.
    const struct {
        QString package;
        const char* reason;
    } cases[] = {
        // Every tile is there; the end of the central directory is not.
        {written("end-cut.mzt", bytes.left(bytes.size() - 5)), "cut short"},
        {written("one-byte.mzt", "P"), "not a mosaic package"},
        {changed("negative.mzt",
                 [](TZipFile& a) {
                     // A negative cell width must be refused, and the message shows the sizes as
                     // the description gives them.
                     a.SetUncompressed(
                         0, a.GetUncompressed(0).replace("Cell_X_Size=37", "Cell_X_Size=-37"));
                 }),
         "-37 x 37"},
        {changed("progressive.mzt",
                 [](TZipFile& a) { a.SetUncompressed(1, ProgressiveJpeg(QSize(37, 37), 0)); }),
         "tile_0_0.jpg"},
        {changed("grid.mzt",
                 [](TZipFile& a) {
                     // 33 rows is refused and shown as 4 x 33, as 33 columns is refused by the
                     // thumbnail command.
                     a.SetUncompressed(0, a.GetUncompressed(0).replace("Y_Size=4", "Y_Size=33"));
                 }),
         "4 x 33"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = RunMzt({"check", c.package});
        EXPECT_EQ(run.exitCode, 1) << c.package.toStdString();
        EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromLatin1(c.reason))) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    }
}

TEST_F(ZelloraMzt, InfoWritesControlCharactersAsEscapes) {
    TZipFile archive;
    // Names holding an escape sequence, a bell, a delete and a backslash, which would act on a
    // terminal if printed raw.
    const QList<QByteArray> names = {"desc.txt", "clear\x1b[2J.jpg", "bell\x07", "del\x7f",
                                     "back\\slash"};
    for (const QByteArray& name : names)
        archive.SetUncompressed(archive.AddFile(name),
                                name == "desc.txt" ? "Name=\x1b]0;x\x07\r\n" : "x");
    archive.SaveToFile(path("names.mzt"));
    const ProgramRun run = RunMzt({"info", path("names.mzt")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Control bytes appear as \x and two lowercase hex digits, and a backslash is doubled, so the
    // escaped text cannot be mistaken for an escape.
    for (const char* shown :
         {"clear\\x1b[2J.jpg", "bell\\x07", "del\\x7f", "back\\\\slash", "Name=\\x1b]0;x\\x07"})
        EXPECT_TRUE(run.out.contains(QString::fromLatin1(shown))) << shown << "\n"
                                                                  << run.out.toStdString();
    // No raw control byte may reach the terminal.
    for (const char control : {'\x1b', '\x07', '\x7f'})
        EXPECT_FALSE(run.out.contains(QLatin1Char(control)));
}

TEST_F(ZelloraMzt, MakeCutsASidewaysPhotoUpright) {
    // Stored 60 x 40, upright 40 x 60: a 2 x 2 net of the picture's proportions over all of it
    // has cells of 20 x 30.
    const QImage stored = PlacePicture(QSize(60, 40));
    QFile photo(path("photo.jpg"));
    ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    // EXIF orientation 6 means that the stored picture must be turned 90 degrees clockwise to
    // stand upright.
    photo.write(JpegWithOrientation(stored, 6));
    photo.close();
    const ProgramRun run = RunMzt({"make", path("photo.jpg"), path("photo.mzt"), "--grid", "2",
                                   "--shape", "rect", "--scale", "1", "--bmp"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    TZipFile archive;
    archive.LoadFromFile(path("photo.mzt"));
    EXPECT_TRUE(descriptionOf(archive).contains("Cell_X_Size=20\r\nCell_Y_Size=30\r\n"));
    // With Qt's y axis pointing down, rotate(90) turns the picture clockwise, which matches
    // orientation 6.
    const QImage upright = stored.transformed(QTransform().rotate(90));
    // tile_1_0 is the right column's top cell.
    const QImage tile = DecodeBmp(archive.GetUncompressed(3));
    ASSERT_EQ(tile.size(), QSize(20, 30));
    double difference = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 20; ++x)
            difference += std::abs(qGray(tile.pixel(x, y)) - qGray(upright.pixel(20 + x, y)));
    // The mean gray difference over the 600 pixels of the 20 x 30 tile must stay below 8, which
    // leaves room for the loss in the JPEG photo.
    EXPECT_LT(difference / 600, 8.0);
}

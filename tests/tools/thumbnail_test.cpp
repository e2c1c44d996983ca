// zellora-mzt thumbnail, run as a file manager runs it: the finished picture of a mosaic, put
// together from its tiles, or a clear refusal and no picture for a broken package.
#include "files/jpeg_codec.h"
#include "files/zip_file.h"
#include "fixtures/hostile_files.h"
#include "mzt_tool.h"
#include "support/image_difference.h"

#include <QFile>
#include <QRegularExpression>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A photograph-like picture: colours that change smoothly, as JPEG tiles expect, but differ
// from one tile to the next, so a tile out of place shows.
QImage smoothPicture(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y,
                             qRgb(128 + int(100 * std::sin(x / 23.0)),
                                  (x + y) * 255 / (width + height),
                                  128 + int(90 * std::cos(y / 17.0))));
    return picture;
}

// Entry 0 is the description. It is returned as plain text so that the cases can edit single lines
// of it.
QByteArray archiveDescription(const QString& package) {
    TZipFile archive;
    archive.LoadFromFile(package);
    return archive.GetUncompressed(0);
}

class Thumbnail : public MztToolTest {
protected:
    // 400 x 300 is the size from which the nets in the tests below derive their cell sizes.
    Thumbnail() : MztToolTest(smoothPicture(400, 300)) {}
};

} // namespace

TEST_F(Thumbnail, IsThePictureUnderTheNet) {
    // 0.8 of 400 x 300 as a rectangular 5 x 5 net at (37, 20): cells 64 x 48, net 320 x 240.
    const QRect underNet(37, 20, 320, 240);
    // BMP tiles are lossless, so that case must match the picture exactly, with both tolerances 0;
    // JPEG tiles get the bounds noted beside them.
    const struct {
        const char* tiles;
        QStringList options;
        double meanTolerance;
        int largestTolerance;
    } cases[] = {
        {"bmp", {"--bmp"}, 0, 0},
        // JPEG at quality 90: small errors everywhere, larger ones only at tile edges.
        {"jpg", {}, 1.5, 24},
    };
    for (const auto& c : cases) {
        // Both packages are cut with the same net, so the two passes differ only in the tile
        // format.
        const QString package =
            make(QStringLiteral("net-%1.mzt").arg(c.tiles),
                 QStringList{"--grid", "5", "--shape", "rect", "--scale", "0.8", "--at", "37,20"}
                     << c.options);
        const QString png = path(QStringLiteral("net-%1.png").arg(c.tiles));
        // A size of 1024 is larger than the 320 x 240 net, so the thumbnail keeps its full size
        // and can be compared with the picture pixel for pixel.
        const ProgramRun run = RunMzt({"thumbnail", package, png, "--size", "1024"});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        // The report names the output file, the net's size, the grid and the cell size.
        EXPECT_EQ(run.out, png + QStringLiteral(": 320 x 240 from 5 x 5 tiles of 64 x 48\n"));
        const QImage thumbnail(png);
        ASSERT_EQ(thumbnail.size(), underNet.size()) << c.tiles;
        const QImage expected = picture.copy(underNet);
        // Compares against the rectangle the net covers, so a tile out of place or shifted shows
        // as a large difference.
        const PictureDifference difference = DifferenceOf(thumbnail, expected);
        EXPECT_LE(difference.mean, c.meanTolerance) << c.tiles;
        EXPECT_LE(difference.largest, c.largestTolerance) << c.tiles;
    }
}

TEST_F(Thumbnail, FitsTheAskedSizeKeepingTheProportionsAndIsNeverEnlarged) {
    // A 6 x 6 net at scale 1.0 over 400 x 300 has cells of 66 x 50 (400 / 6 rounded down), so the
    // net is 396 x 300.
    const QString package =
        make("big.mzt", {"--grid", "6", "--shape", "rect", "--scale", "1.0", "--bmp"});
    // The long side is fitted and the short side rounded down. For 256 that gives 300 x 256 / 396
    // = 193.9, so 193; 50 gives 37.9, so 37. Size 1 still gives at least 1 x 1, and 1000 leaves
    // the net at its own size.
    const struct {
        QStringList size;
        QSize expected;
    } cases[] = {
        {{}, QSize(256, 193)}, // the default, a "large" thumbnail
        {{"--size", "128"}, QSize(128, 96)},
        {{"--size", "50"}, QSize(50, 37)},
        {{"--size", "1"}, QSize(1, 1)},
        {{"--size", "1000"}, QSize(396, 300)}, // the 6 x 6 net of 66 x 50 cells, as it is
    };
    for (const auto& c : cases) {
        // Each case has its own file name, taken from its expected width.
        const QString png = path(QStringLiteral("big-%1.png").arg(c.expected.width()));
        const ProgramRun run = RunMzt(QStringList{"thumbnail", package, png} << c.size);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QImage thumbnail(png);
        ASSERT_EQ(thumbnail.size(), c.expected);
        // The picture made small, not a part of it: each tile lands in its share.
        const QImage expected =
            picture.copy(0, 0, 396, 300)
                .scaled(c.expected, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Uses a mean tolerance rather than exact equality, since the tool's scaling need not
        // match Qt's smooth scaling pixel for pixel.
        EXPECT_LE(MeanDifference(thumbnail, expected), 2.0) << c.expected.width();
    }
}

TEST_F(Thumbnail, ABrokenPackageGivesAReasonAndNoPicture) {
    // A default package has the description at entry 0 and 4 x 4 JPEG tiles of 37 x 37, stored
    // column by column: entry = 1 + column x 4 + row, so tile_1_0 is 5 and tile_3_3 is 16.
    const QString package = make("pic.mzt", {"--grid", "4"});
    const auto damaged = [&](const QString& name, const std::function<void(TZipFile&)>& damage) {
        return changedCopy(package, name, damage);
    };
    const auto withDescription = [&](const QString& name, const QByteArray& description) {
        // Replaces only the description; every tile stays as it was made.
        return damaged(name, [&](TZipFile& a) { a.SetUncompressed(0, description); });
    };
    const QByteArray description = archiveDescription(package);

    const struct {
        QString package;
        const char* reason;
    } cases[] = {
        {written("text.mzt", "[PreSets]\r\nVersion=2.2\r\n"), "not a mosaic package"},
        {path("absent.mzt"), "No such file"},
        {damaged("missing.mzt",
                 [](TZipFile& a) {
                     // Removes the last tile from both the local entries and the central
                     // directory, so the archive still reads and only the tile is missing.
                     a.Files.removeAt(16);
                     a.CentralDirectory.removeAt(16);
                 }),
         "tile_3_3.jpg: the tile is missing"},
        {damaged("crc.mzt", [](TZipFile& a) { a.Files[5].Crc32 ^= 1; }),
         "CRC Error in \"tile_1_0.jpg\""},
        {damaged("undecodable.mzt", [](TZipFile& a) { a.SetUncompressed(7, "not a picture"); }),
         "tile_1_2.jpg: Not a JPEG file"},
        {damaged("wrong-size.mzt",
                 [](TZipFile& a) {
                     // 30 pixels wide against a 37 x 37 cell, so the tile decodes but has the
                     // wrong size.
                     QImage other(30, 37, QImage::Format_RGB32);
                     other.fill(Qt::gray);
                     a.SetUncompressed(9, EncodeJpeg(other));
                 }),
         "tile_2_0.jpg: The JPEG picture is 30 x 37 pixels, not 37 x 37."},
        // A tile of thousands of scans would hold the file manager for minutes.
        {damaged("scans.mzt",
                 [](TZipFile& a) { a.SetUncompressed(5, ProgressiveJpeg(QSize(37, 37), 20000)); }),
         "tile_1_0.jpg: "},
        {withDescription("columns.mzt", QByteArray(description).replace("X_Size=4", "X_Size=four")),
         "desc.txt: X_Size: "},
        {withDescription("none.mzt", QByteArray(description).replace("Y_Size=4", "Y_Size=0")),
         "desc.txt: X_Size x Y_Size is 4 x 0"},
        {withDescription("wide.mzt", QByteArray(description).replace("X_Size=4", "X_Size=33")),
         "desc.txt: X_Size x Y_Size is 33 x 4"},
        {withDescription("long.mzt", description + QByteArray(8 << 10, '\n')),
         "more than a description can need (8192)"},
        {withDescription("flat.mzt",
                         QByteArray(description).replace("Cell_Y_Size=37", "Cell_Y_Size=0")),
         "Cell_X_Size x Cell_Y_Size is 37 x 0"},
        // Claims far more than a screen's picture: refused before a tile is decoded.
        {withDescription("huge.mzt",
                         QByteArray(description).replace("Cell_X_Size=37", "Cell_X_Size=4000")),
         "4 x 4 tiles of 4000 x 37 pixels make a picture of 16000 x 148, larger than a mosaic"},
    };
    for (const auto& c : cases) {
        const QString png = c.package + QStringLiteral(".png");
        const ProgramRun run = RunMzt({"thumbnail", c.package, png});
        EXPECT_EQ(run.exitCode, 1) << c.reason;
        // Every refusal begins with the program's prefix and the package path, followed by the
        // reason.
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("zellora-mzt: ") + c.package + ": "))
            << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromLatin1(c.reason))) << run.err.toStdString();
        // Exactly one newline: the whole refusal fits on a single line.
        EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << run.err.toStdString();
        // No picture may be left behind, not even a partial one.
        EXPECT_FALSE(QFile::exists(png)) << c.reason;
    }
}

TEST_F(Thumbnail, AFailedRunLeavesAnEarlierPictureAndWrongArgumentsAreRefused) {
    const QString package = make("pic.mzt", {});
    const QString png = path("kept.png");
    // A first good run leaves a picture that the failing run below must not touch.
    ASSERT_EQ(RunMzt({"thumbnail", package, png}).exitCode, 0);
    const QByteArray before = [&] {
        QFile file(png);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ASSERT_FALSE(before.isEmpty());
    EXPECT_EQ(RunMzt({"thumbnail", path("absent.mzt"), png}).exitCode, 1);
    QFile after(png);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);

    // A missing output, --size without a value, sizes 0 and 1025 (just above the 1024 accepted
    // earlier) and an unknown option all exit with 2 and print the usage hint.
    for (const QStringList& wrong :
         {QStringList{"thumbnail", package}, QStringList{"thumbnail", package, png, "--size"},
          QStringList{"thumbnail", package, png, "--size", "0"},
          QStringList{"thumbnail", package, png, "--size", "1025"},
          QStringList{"thumbnail", package, png, "--width", "64"}}) {
        const ProgramRun run = RunMzt(wrong);
        EXPECT_EQ(run.exitCode, 2) << wrong.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("Try 'zellora-mzt --help'.")));
    }
}

// The thumbnailer entry as a file manager reads it: its command, with the input, output and
// size filled in, makes the thumbnail.
TEST_F(Thumbnail, TheThumbnailerEntryRunsTheCommand) {
    // The entry is read from the source tree, as it is shipped.
    QFile entry(QStringLiteral(ZELLORA_DATA_SOURCE "/io.github.zellora.Zellora.thumbnailer"));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(entry.readAll());
    const QRegularExpressionMatch exec =
        QRegularExpression(QStringLiteral("(?m)^Exec=(.*)$")).match(text);
    ASSERT_TRUE(exec.hasMatch());
    ASSERT_TRUE(text.contains(QStringLiteral("\nTryExec=zellora-mzt\n")));
    // Split on single spaces, so this test works only while the Exec line holds no quoted
    // arguments.
    QStringList command = exec.captured(1).split(QLatin1Char(' '));
    // The first word must be the bare program name, the same name that TryExec checks; the
    // remaining words are its arguments.
    ASSERT_EQ(command.takeFirst(), QStringLiteral("zellora-mzt"));

    const QString package = make("shown.mzt", {"--grid", "3"});
    const QString png = path("shown.png");
    // Fills in %i, %o and %s as a file manager does: input file, output file and size in pixels.
    for (QString& word : command)
        word.replace(QStringLiteral("%i"), package)
            .replace(QStringLiteral("%o"), png)
            .replace(QStringLiteral("%s"), QStringLiteral("100"));
    const ProgramRun run = RunMzt(command);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // 100 x 100 shows that the filled-in size reached the tool and was applied.
    EXPECT_EQ(QImage(png).size(), QSize(100, 100));
}

// What a package may ask of the game, as the game and zellora-mzt check it before any tile is
// decoded, and the tiles read under those limits.
#include "app/program_data.h"
#include "files/bmp_codec.h"
#include "files/description.h"
#include "files/extractor.h"
#include "files/jpeg_codec.h"
#include "files/mosaic_package.h"
#include "files/zip_file.h"
#include "hostile_files.h"
#include "support/recording_dialogs.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Splits only at CRLF and drops empty pieces, so a trailing line end or a blank line gives no
// entry, while a lone LF stays inside its line.
QStringList linesOf(const QByteArray& text) {
    return QString::fromUtf8(text).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// The reason, or nothing when the description is accepted.
std::optional<QString> refusalOf(const QStringList& lines) {
    try {
        ParseMosaicDescription(lines);
        return std::nullopt;
    } catch (const MosaicError& error) {
        // Any refusal here must blame the description itself, so a parser that threw naming
        // another part fails the test even when its text matches.
        EXPECT_EQ(error.Where, MosaicError::Part::Description);
        return error.Detail;
    }
}

// Each test gets its own temporary folder, dialog recorder and program data; open replaces the one
// reader, so only the reference from the latest open is valid.
class PackageReading : public ::testing::Test {
protected:
    // Opens the package as the game does; the reader's program data chooses the tiles' format.
    Extractor& open(const QByteArray& bytes, bool jpeg = true) {
        // The counter gives each call a new name (package1.mzt, package2.mzt, ...), so a package
        // is never written over the file the current reader still has as its source.
        const QString path = dir.filePath(QStringLiteral("package%1.mzt").arg(++count));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        // Set on every open, since the one ProgramDATA is shared by all readers of a test and each
        // Extractor is handed its address.
        data.SetCompressLevel(jpeg);
        // Assigning destroys the previous Extractor, so any reference an earlier open returned
        // dangles from here on.
        reader = std::make_unique<Extractor>(&data);
        // EXPECT, not ASSERT: gtest's fatal checks compile only in functions returning void.
        EXPECT_TRUE(reader->SetSource(path));
        return *reader;
    }

    // The reason ReadMosaicDescription gives, or nothing when it accepts the package.
    std::optional<QString> refusal(const QByteArray& bytes, MosaicError::Part part) {
        try {
            ReadMosaicDescription(open(bytes));
            return std::nullopt;
        } catch (const MosaicError& error) {
            // The full what() text is returned, not Detail, because a tile refusal carries its
            // entry name, as in 'tile_0_2.jpg: the tile is missing'.
            EXPECT_EQ(error.Where, part) << error.what();
            return QString::fromUtf8(error.what());
        }
    }

    QTemporaryDir dir;
    RecordingDialogs dialogs;
    ProgramDATA data;
    std::unique_ptr<Extractor> reader;
    int count = 0;
};

} // namespace

TEST(MosaicDescription, GridAndCellsStayWithinWhatAScreenCanShow) {
    struct Case {
        int columns;
        int rows;
        QSize cell;
        const char* refusal; // nullptr: accepted
    };
    // A case's picture is columns times cell width by rows times cell height: 32 x 240 by 32 x 135
    // is 7680 x 4320 and passes, while 32 x 241 by 4 x 10 is 7712 x 40 and is refused. A bad grid
    // or a bad cell is quoted as given, as in '33 x 4' or '-40 x 30'; 4 x 5000 makes the 20000 of
    // the last case.
    const Case cases[] = {
        {4, 4, {37, 37}, nullptr},
        {1, 1, {40, 30}, nullptr},
        {32, 32, {240, 135}, nullptr}, // 7680 x 4320
        {2, 2, {3840, 2160}, nullptr}, // an 8K picture
        {2, 2, {2160, 3840}, nullptr}, // the same, upright
        {33, 4, {10, 10}, "33 x 4"},
        {4, 200, {10, 10}, "4 x 200"},
        {0, 4, {10, 10}, "0 x 4"},
        {4, -3, {10, 10}, "4 x -3"},
        {4, 4, {-40, 30}, "-40 x 30"},
        {4, 4, {40, 0}, "40 x 0"},
        {32, 4, {241, 10}, "7712 x 40"},     // wider than any screen
        {2, 2, {3840, 3840}, "7680 x 7680"}, // more pixels than an 8K picture
        {4, 4, {5000, 5000}, "20000 x 20000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 x %2 of %3 x %4")
                         .arg(c.columns)
                         .arg(c.rows)
                         .arg(c.cell.width())
                         .arg(c.cell.height())
                         .toStdString());
        // DescriptionText writes the keys as CRLF lines, and linesOf turns them back into the list
        // the parser takes.
        const auto refused = refusalOf(linesOf(DescriptionText(c.columns, c.rows, c.cell)));
        if (c.refusal == nullptr) {
            EXPECT_FALSE(refused.has_value()) << refused.value_or(QString()).toStdString();
            continue;
        }
        // ASSERT leaves the whole test, so the next line never dereferences an empty optional.
        ASSERT_TRUE(refused.has_value());
        // Only the quoted size must appear; the rest of the wording may change.
        EXPECT_TRUE(refused->contains(QString::fromLatin1(c.refusal))) << refused->toStdString();
    }
}

TEST(MosaicDescription, ReadsWhatTheGameNeedsAndQuotesBadValuesShortly) {
    // Unlike the three-argument calls elsewhere, this one names a '.bmp' extension and the pattern
    // 'p', which the checks below read back.
    const MosaicDescription read = ParseMosaicDescription(
        linesOf(DescriptionText(5, 3, QSize(60, 40), QStringLiteral(".bmp"), QStringLiteral("p"))));
    EXPECT_EQ(read.Columns, 5);
    EXPECT_EQ(read.Rows, 3);
    EXPECT_EQ(read.Shape, 1);
    EXPECT_EQ(read.Cell, QSize(60, 40));
    // The '.bmp' extension gives JpegTiles false.
    EXPECT_FALSE(read.JpegTiles);
    // A tile's name is the pattern, then the two numbers, each after an underscore, then the
    // extension.
    EXPECT_EQ(read.TileName(4, 2), QStringLiteral("p_4_2.bmp"));

    // The cell size counts only when both keys are there.
    QStringList oneCellKey = linesOf(DescriptionText(5, 3, QSize(60, 40)));
    // Only the Y key's line goes; Cell_X_Size=60 stays, so the cell is half given.
    oneCellKey.removeAll(QStringLiteral("Cell_Y_Size=40"));
    // QSize::isEmpty holds when either side is zero or less, so a lone X key leaves the cell unset
    // rather than 60 by something.
    EXPECT_TRUE(ParseMosaicDescription(oneCellKey).Cell.isEmpty());

    // A value of a million digits is named, not quoted whole.
    QStringList longValue = linesOf(DescriptionText(5, 3, QSize(60, 40)));
    // The rows appear as the line 'Y_Size=3'; its 3 becomes a million nines, which no int can
    // hold. 'Cell_Y_Size=40' does not contain the searched text and is left alone.
    longValue.replaceInStrings(QStringLiteral("Y_Size=3"),
                               QStringLiteral("Y_Size=") + QString(1'000'000, QLatin1Char('9')));
    const auto refused = refusalOf(longValue);
    ASSERT_TRUE(refused.has_value());
    EXPECT_TRUE(refused->startsWith(QStringLiteral("Y_Size: '999"))) << refused->toStdString();
    // The message names the key and quotes only the start of the value, so it stays under 120
    // characters however long the value is.
    EXPECT_LT(refused->size(), 120);
    // At exactly kMaxQuotedValue characters nothing is cut. One more, and the value is cut to that
    // length with an ellipsis (U+2026) added.
    EXPECT_EQ(QuotedValue(QString(kMaxQuotedValue, QLatin1Char('x'))).size(), kMaxQuotedValue);
    EXPECT_EQ(QuotedValue(QString(kMaxQuotedValue + 1, QLatin1Char('x'))),
              QString(kMaxQuotedValue, QLatin1Char('x')) + QChar(0x2026));
}

TEST_F(PackageReading, EverythingButThePixelsIsCheckedFirst) {
    const QSize cell(40, 30);
    const QByteArray tile = EncodeJpeg(PlacePicture(cell));
    const QByteArray sound = UniformPackage(DescriptionText(2, 2, cell), 2, 2, tile);
    QByteArray longest = DescriptionText(2, 2, cell);
    // 'Comment=' is 8 bytes, so the padding brings the text to exactly kMaxDescriptionBytes, with
    // no line end after it.
    longest += "Comment=" + QByteArray(kMaxDescriptionBytes - longest.size() - 8, 'x');
    ASSERT_EQ(longest.size(), kMaxDescriptionBytes);
    using Part = MosaicError::Part;
    // Accepted cases pass Part::Archive only to fill the field, since the part is checked only
    // when something is refused. With the limit met exactly, one byte more must be reported as
    // '8193 bytes'. The central directory case cuts 10 bytes into its last record.
    const struct {
        const char* what;
        QByteArray bytes;
        Part part;
        const char* refusal; // nullptr: accepted
    } cases[] = {
        {"sound", sound, Part::Archive, nullptr},
        {"the longest description", UniformPackage(longest, 2, 2, tile), Part::Archive, nullptr},
        {"a description one byte longer", UniformPackage(longest + "x", 2, 2, tile),
         Part::Description, "8193 bytes"},
        {"not an archive", "just text", Part::Archive, "not a mosaic package"},
        // Every entry is still there; the end of the central directory is not.
        {"the end cut off", sound.left(sound.size() - 1), Part::Archive, "cut short"},
        {"the central directory cut off",
         sound.left(sound.lastIndexOf(QByteArray("PK\x01\x02", 4)) + 10), Part::Archive,
         "cut short"},
        {"no description", PackageBytes({{"tile_0_0.jpg", tile}}), Part::Description, "desc.txt"},
        {"a tile missing", UniformPackage(DescriptionText(2, 3, cell), 2, 2, tile), Part::Tile,
         "tile_0_2.jpg: the tile is missing"},
        {"a tile larger than its pixels can need",
         UniformPackage(DescriptionText(2, 2, cell), 2, 2, tile + QByteArray(80'000, '\0')),
         Part::Tile, "tile_0_0.jpg: the entry claims"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case is written to its own numbered package file.
        const auto refused = refusal(c.bytes, c.part);
        if (c.refusal == nullptr) {
            EXPECT_FALSE(refused.has_value()) << refused.value_or(QString()).toStdString();
            continue;
        }
        ASSERT_TRUE(refused.has_value());
        EXPECT_TRUE(refused->contains(QString::fromLatin1(c.refusal))) << refused->toStdString();
    }
    // No refusal may add a message to the recorded dialogs.
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(PackageReading, TilesAreTheirCellsSizeAndOneBaselineScan) {
    const QSize cell(40, 30);
    // One 40 x 30 baseline JPEG is the tile of every JPEG case expected to pass.
    const QByteArray baseline = EncodeJpeg(PlacePicture(cell));
    const QByteArray description = DescriptionText(4, 4, cell);
    struct Case {
        const char* what;
        QByteArray tile;
        QSize cell; // empty: the size of a first tile, within the mosaic's limits
        bool jpeg;
        const char* refusal;
    };
    // The package holds only tile_0_0, though the description asks for 4 x 4; ReadMosaicTile is
    // told the grid is 4 x 4 and reads just the named entry. With no cell given, a 5000 x 5000
    // first tile makes a 20000 x 20000 picture on that grid and is refused as an oversized
    // description would be.
    const Case cases[] = {
        {"a JPEG tile of its cell", baseline, cell, true, nullptr},
        {"a bitmap tile of its cell", EncodeBmp(PlacePicture(cell)), cell, false, nullptr},
        {"the first tile sets the size", baseline, QSize(), true, nullptr},
        {"a larger tile", JpegClaiming(QSize(5000, 5000)), cell, true, "5000 x 5000"},
        {"a larger bitmap tile", RunLengthBitmap(QSize(5000, 5000), QByteArray("\0\1", 2)), cell,
         false, "5000 x 5000"},
        {"a first tile too large for 4 x 4", JpegClaiming(QSize(5000, 5000)), QSize(), true,
         "20000 x 20000"},
        {"a progressive tile", ProgressiveJpeg(cell, 0), cell, true, "progressive"},
        {"not a picture", "not a picture", cell, true, "tile_0_0.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString extension = c.jpeg ? QStringLiteral(".jpg") : QStringLiteral(".bmp");
        // The JPEG flag chooses both the entry's extension and the tile format set in the program
        // data.
        Extractor& extractor = open(UniformPackage(description, 1, 1, c.tile, extension), c.jpeg);
        const QString name = QStringLiteral("tile_0_0") + extension;
        try {
            const QImage tile = ReadMosaicTile(extractor, name, c.cell, 4, 4);
            EXPECT_EQ(c.refusal, nullptr);
            // The expected size is the 40 x 30 cell also where no cell was passed, since the first
            // tile then sets it.
            EXPECT_EQ(tile.size(), cell);
        } catch (const MosaicError& error) {
            ASSERT_NE(c.refusal, nullptr) << error.what();
            EXPECT_EQ(error.Where, MosaicError::Part::Tile);
            // The error names the entry it was reading.
            EXPECT_EQ(error.Entry, name);
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QString::fromLatin1(c.refusal)))
                << error.what();
        }
    }
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST(MosaicPackage, NamePatternsThatCannotNameFilesAreNotWritten) {
    // Non-ASCII letters, dots, hyphens, spaces and even an empty pattern are accepted.
    for (const char* pattern : {"tile", "p", "Плитка", "tile-1.2", "a b", ""})
        EXPECT_TRUE(IsWritableNamePattern(QString::fromUtf8(pattern))) << pattern;
    // Refused: path separators, '..' anywhere, the characters : * ? | " < >, and control
    // characters including DEL and U+0085. Each of those last two literals is split so that 'b', a
    // hex digit, does not run into the \x escape before it.
    for (const char* pattern : {"sub/tile", "sub\\tile", "..", "../tile", "a..b", "a:b", "a*b",
                                "a?b", "a|b", "a\"b", "a<b", "a>b", "a\tb", "a\nb",
                                "a\x7f"
                                "b",
                                "a\xc2\x85"
                                "b"})
        EXPECT_FALSE(IsWritableNamePattern(QString::fromUtf8(pattern))) << pattern;
    // A tile's name is a file name: 255 bytes with its ending ("_31_31.jpg").
    EXPECT_TRUE(IsWritableNamePattern(QString(245, QLatin1Char('t'))));
    // One 't' more makes 256 bytes with the ending.
    EXPECT_FALSE(IsWritableNamePattern(QString(246, QLatin1Char('t'))));
    EXPECT_FALSE(IsWritableNamePattern(QString(123, QChar(0x0436)))); // 246 bytes in UTF-8
}

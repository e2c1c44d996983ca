// Mosaics made on the editor page: the package written under the fixed net, opened again as a
// game, written over an older one, and refused by folders that cannot take it.
#include "editor_fixture.h"
#include "files/description.h"
#include "files/jpeg_codec.h"
#include "files/zip_file.h"
#include "hostile_files.h"
#include "lang/dynamic_text.h"
#include "net/t_image.h"
#include "platform/code_page.h"
#include "platform/standard_folders.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QToolButton>
#include <cstdlib>

namespace {

// The colour difference of two pictures over all channels: the mean and the largest.
struct Difference {
    double sum = 0;
    qint64 channels = 0;
    int largest = 0;

    double mean() const { return channels > 0 ? sum / double(channels) : 0; }
    void add(const QImage& a, const QImage& b) {
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y);
                const QRgb q = b.pixel(x, y);
                for (int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)}) {
                    sum += std::abs(d);
                    largest = std::max(largest, std::abs(d));
                }
                channels += 3;
            }
        }
    }
};

// Transparent pixels shown on white, as the editor shows them.
QImage onWhite(const QImage& picture) {
    QImage flat = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(picture.pixel(x, y)) == 0)
                flat.setPixel(x, y, qRgb(255, 255, 255));
    return flat;
}

QStringList packageDescription(const QString& path) {
    TZipFile archive;
    archive.LoadFromFile(path);
    EXPECT_EQ(archive.GetName(0), QByteArray("desc.txt"));
    return SplitTextLines(DecodeAnsiText(archive.GetUncompressed(0)));
}

class EditorExport : public EditorPage {
protected:
    void fixNetAt(QPoint at) {
        pointerTo(picture, at);
        clickAt(picture, at);
        ASSERT_TRUE(exportEnabled());
    }
    // "Создать мозаику" with the save dialog answered by `path`.
    void exportAs(const QString& path) {
        dialogs.fileNames = {path};
        clickTool("TB_TransformImg");
    }
    QString repository() const { return session.Path(QStringLiteral("mosaics/")); }
};

TEST_F(EditorExport, MosaicOpensAsAGameWhoseTilesAreThePictureUnderTheNet) {
    const QSize size(240, 180);
    QImage gifPixels;
    const QByteArray gif = GifPicture(size, &gifPixels);
    const QImage transparent = TransparentPicture(size);
    QImage jpegPixels;
    const QByteArray jpeg = Encoded(PatternPicture(size), "jpg");
    jpegPixels.loadFromData(jpeg, "jpg");
    const struct {
        const char* file;
        QByteArray bytes;
        QImage shown; // the picture as the editor shows it
        int grid;
        bool jpegTiles;
    } cases[] = {
        {"photo.jpg", jpeg, jpegPixels, 4, true},
        {"holes.png", Encoded(transparent, "png"), onWhite(transparent), 5, false},
        {"blocks.gif", gif, gifPixels, 6, false},
        {"plain.bmp", Encoded(PatternPicture(size), "bmp"), PatternPicture(size), 7, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        QTest::keyClick(window.get(), Qt::Key_F2);
        openPicture(writePicture(QString::fromLatin1(c.file), c.bytes));
        ASSERT_EQ(picture->size(), size);
        clickTool("TB_AddCells", c.grid - data->EditorNet->X_Size);
        if (Action(QStringLiteral("A_MozCompressLevel"))->isChecked() != c.jpegTiles)
            Action(QStringLiteral("A_MozCompressLevel"))->trigger();
        const QPoint corner(37, 23);
        fixNetAt(corner);

        // The proposed name, in the repository folder.
        exportAs(repository() + DynamicText(25) + QStringLiteral(".mzt"));
        ASSERT_EQ(dialogs.fileRequests.last().fileName, QStringLiteral("Мозаика.mzt"));
        EXPECT_EQ(dialogs.fileRequests.last().title, DynamicText(26));
        EXPECT_EQ(dialogs.fileRequests.last().defaultSuffix, QStringLiteral("mzt"));
        const QString package = repository() + QStringLiteral("Мозаика.mzt");
        ASSERT_TRUE(QFileInfo::exists(package));
        const QStringList description = packageDescription(package);
        EXPECT_EQ(DescriptionValue(description, QStringLiteral("Name")), QStringLiteral("Мозаика"));
        EXPECT_EQ(DescriptionValue(description, QStringLiteral("ExtPattern")),
                  c.jpegTiles ? QStringLiteral(".jpg") : QStringLiteral(".bmp"));
        const int grid = c.grid;
        EXPECT_EQ(DescriptionInt(description, QStringLiteral("X_Size")), grid);

        // Opened as a new game on the game page.
        QTest::keyClick(window.get(), Qt::Key_F1);
        NewGame(package);
        ASSERT_TRUE(RunUntil([&] { return window->HasGame(); }));
        ASSERT_EQ(Board()->Tiles.size(), std::size_t(grid * grid));
        // A square net over half the shorter side, in whole cells.
        const int cell = 90 / grid;
        Difference here;
        Difference shifted; // the same tiles one pixel off
        for (int column = 0; column < grid; ++column) {
            for (int row = 0; row < grid; ++row) {
                const QImage tile = Board()->Tiles[std::size_t(column * grid + row)]->Picture;
                ASSERT_EQ(tile.size(), QSize(cell, cell));
                const QRect under(corner + QPoint(column, row) * cell, tile.size());
                here.add(tile, c.shown.copy(under));
                shifted.add(tile, c.shown.copy(under.translated(1, 1)));
            }
        }
        if (c.jpegTiles) {
            EXPECT_LT(here.mean(), 4.0);
            EXPECT_LT(here.mean() * 3, shifted.mean());
        } else {
            EXPECT_EQ(here.largest, 0);
        }
    }
}

TEST_F(EditorExport, WritingOverAPackageReplacesItWhole) {
    const QString other = session.Path(QStringLiteral("elsewhere/"));
    QDir().mkpath(other);
    const QString package = other + QStringLiteral("sea.mzt");
    TemporarySession::WriteFile(package, "an older package");
    openPicture(writePicture(QStringLiteral("a.png"), PatternPicture({200, 150}), "png"));
    fixNetAt({10, 10});

    // Cancelled: nothing changes.
    exportAs(QString());
    EXPECT_EQ(TemporarySession::ReadFile(package), QByteArray("an older package"));

    exportAs(package);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    TZipFile archive;
    archive.LoadFromFile(package);
    EXPECT_EQ(archive.GetCount(), 17);
    EXPECT_EQ(QDir(other).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("sea.mzt")});
    EXPECT_EQ(DescriptionValue(packageDescription(package), QStringLiteral("Name")),
              QStringLiteral("sea"));
    // The folder chosen is the repository folder from now on.
    EXPECT_EQ(data->Path_to_repos, other);
    exportAs(QString());
    EXPECT_EQ(dialogs.fileRequests.last().folder, other);

    // A name of the user's own ending keeps it; the mosaic's name drops it.
    exportAs(other + QStringLiteral("x.zip"));
    EXPECT_EQ(DescriptionValue(packageDescription(other + QStringLiteral("x.zip")),
                               QStringLiteral("Name")),
              QStringLiteral("x"));
}

// A package from elsewhere whose tiles lie in a folder of the archive opens, and its pattern is
// not passed on: the next mosaic's tiles are named with the editor's own pattern.
TEST_F(EditorExport, APatternWithAFolderIsNotPassedOnToTheNextMosaic) {
    QDir().mkpath(repository());
    const QString foreign = repository() + QStringLiteral("foreign.mzt");
    const QString pattern = QStringLiteral("sub/tile");
    ASSERT_TRUE(TemporarySession::WriteFile(
        foreign,
        UniformPackage(DescriptionText(2, 2, QSize(40, 30), QStringLiteral(".jpg"), pattern), 2, 2,
                       EncodeJpeg(PatternPicture({40, 30})), QStringLiteral(".jpg"), pattern)));
    QTest::keyClick(window.get(), Qt::Key_F1);
    NewGame(foreign);
    ASSERT_TRUE(window->HasGame());
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(data->NamePattern, pattern);

    QTest::keyClick(window.get(), Qt::Key_F2);
    openPicture(writePicture(QStringLiteral("a.png"), PatternPicture({200, 150}), "png"));
    fixNetAt({10, 10});
    const QString made = repository() + QStringLiteral("made.mzt");
    exportAs(made);
    ASSERT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages[0].text.toStdString();
    EXPECT_EQ(DescriptionValue(packageDescription(made), QStringLiteral("NamePattern")),
              QStringLiteral("tile"));
    TZipFile archive;
    archive.LoadFromFile(made);
    EXPECT_EQ(archive.GetName(16), QByteArray("tile_3_3.jpg"));

    QTest::keyClick(window.get(), Qt::Key_F1);
    NewGame(made);
    ASSERT_TRUE(window->HasGame());
    EXPECT_EQ(Board()->Tiles.size(), 16u);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(EditorExport, FolderThatCannotTakeThePackageIsReported) {
    // Tests may run as root, whom file modes do not stop: these paths fail for everyone.
    TemporarySession::WriteFile(session.Path(QStringLiteral("blocker")), "a file, not a folder");
    QDir().mkpath(session.Path(QStringLiteral("taken/sea.mzt")));
    openPicture(writePicture(QStringLiteral("a.bmp"), PatternPicture({200, 150}), "bmp"));
    fixNetAt({10, 10});
    const struct {
        const char* target;
        const char* folder; // the folder that must be left as it was
    } cases[] = {{"blocker/inside/sea.mzt", ""}, {"taken/sea.mzt", "taken"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const QString folder = session.Path(QString::fromLatin1(c.folder));
        const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden);
        dialogs.messages.clear();
        exportAs(session.Path(QString::fromLatin1(c.target)));
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].icon, Dialogs::Icon::Error);
        EXPECT_EQ(dialogs.messages[0].caption, DynamicText(26));
        EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("Мозаика не сохранена.")));
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden), before);
    }
    EXPECT_TRUE(QFileInfo(session.Path(QStringLiteral("blocker"))).isFile());
    EXPECT_TRUE(QDir(session.Path(QStringLiteral("taken/sea.mzt"))).isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(EditorExport, AMosaicFolderThePlayerCannotWriteToIsNotProposed) {
    // As the bundled mosaics' folder of an installation: it opens games but takes no new ones.
    TemporarySession::WriteFile(session.Path(QStringLiteral("blocker")), "a file, not a folder");
    window->SetReposDir(session.Path(QStringLiteral("blocker/mosaics/")));
    openPicture(writePicture(QStringLiteral("a.bmp"), PatternPicture({200, 150}), "bmp"));
    fixNetAt({10, 10});
    exportAs(QString());
    EXPECT_EQ(dialogs.fileRequests.last().folder, DocumentsFolder());

    // A folder still to be made is fine: the export makes it.
    window->SetReposDir(session.Path(QStringLiteral("new/mosaics/")));
    exportAs(QString());
    EXPECT_EQ(dialogs.fileRequests.last().folder, session.Path(QStringLiteral("new/mosaics/")));
}

} // namespace

// A picture larger than the screen on the editor page: the player is told so and offered the
// picture scaled down to fit the screen; the mosaic is then cut from the scaled picture.
#include "editor_fixture.h"
#include "files/zip_file.h"
#include "lang/dynamic_text.h"
#include "net/t_image.h"
#include "screen_override.h"
#include "support/image_difference.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <cstdlib>

namespace {

int descriptionNumber(const QByteArray& description, const char* key) {
    for (const QByteArray& line : description.split('\n'))
        if (line.startsWith(QByteArray(key) + '='))
            return line.mid(int(qstrlen(key)) + 1).trimmed().toInt();
    return -1;
}

class LargePicture : public EditorPage {
protected:
    // A 4000 x 3000 photograph, as the program decodes it before scaling.
    QString writePhoto(QImage* decoded) {
        const QByteArray bytes = Encoded(PatternPicture({4000, 3000}), "jpg");
        *decoded = QImage::fromData(bytes, "jpg").convertToFormat(QImage::Format_RGB32);
        return writePicture(QStringLiteral("photo.jpg"), bytes);
    }
    // What a 1280 x 1024 screen leaves for a picture: 50 pixels across and 80 down less.
    static constexpr QSize kRoom{1230, 944};
};

} // namespace

TEST_F(LargePicture, AgreedToItOpensScaledToFitAndTheNetCutsTheScaledPicture) {
    const ScreenOf screen(QSize(1280, 1024));
    QImage photo;
    const QString path = writePhoto(&photo);
    const QImage expected =
        photo.scaled(kRoom, Qt::KeepAspectRatio, Qt::SmoothTransformation);

    dialogs.answers << Dialogs::Yes;
    openPicture(path);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text,
              DynamicText(16) + QStringLiteral("\n\n") + DynamicText(kTextOfferScaledPicture));
    EXPECT_EQ(dialogs.messages[0].caption, DynamicText(17));
    EXPECT_EQ(dialogs.messages[0].buttons, Dialogs::Buttons::YesNo);

    // As large as the room allows one way, the proportions kept the other.
    const QImage shown = picture->picture();
    ASSERT_EQ(shown.size(), QSize(1230, 922));
    EXPECT_TRUE(picture->isVisible());
    EXPECT_LT(MeanDifference(shown, expected), 1.0);
    EXPECT_TRUE(QRect(0, 0, 1280, 1024).contains(window->frameGeometry()));
    const QWidget* panel = Find(QStringLiteral("Panel2"));
    EXPECT_TRUE(panel->rect().contains(picture->geometry()));

    // Cut at a place of the scaled picture: every tile is the scaled picture under its cell.
    const QPoint corner(301, 207);
    pointerTo(picture, corner);
    clickAt(picture, corner);
    ASSERT_TRUE(exportEnabled());
    const QString package = session.Path(QStringLiteral("large.mzt"));
    dialogs.fileNames = {package};
    clickTool("TB_TransformImg");
    ASSERT_TRUE(QFileInfo::exists(package)) << dialogs.messages.size();
    TZipFile archive;
    archive.LoadFromFile(package);
    const QByteArray description = archive.GetUncompressed(0);
    const int grid = descriptionNumber(description, "X_Size");
    const QSize cell(descriptionNumber(description, "Cell_X_Size"),
                     descriptionNumber(description, "Cell_Y_Size"));
    ASSERT_EQ(grid, 4);
    // Half the scaled picture's shorter side, in whole cells.
    ASSERT_EQ(cell, QSize(922 / 2 / 4, 922 / 2 / 4));
    double here = 0;
    double shifted = 0; // the same tiles two pixels off
    int tiles = 0;
    for (int index = 1; index < archive.GetCount(); ++index) {
        const QString name = QString::fromLatin1(archive.GetName(index));
        const QStringList parts = QFileInfo(name).completeBaseName().split(QLatin1Char('_'));
        ASSERT_EQ(parts.size(), 3) << name.toStdString();
        const QImage tile = QImage::fromData(archive.GetUncompressed(index), "jpg")
                                .convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(tile.size(), cell) << name.toStdString();
        const QRect under(corner + QPoint(parts[1].toInt() * cell.width(),
                                          parts[2].toInt() * cell.height()),
                          cell);
        here += MeanDifference(tile, expected.copy(under));
        shifted += MeanDifference(tile, expected.copy(under.translated(2, 2)));
        ++tiles;
    }
    ASSERT_EQ(tiles, grid * grid);
    EXPECT_LT(here / tiles, 4.0);
    EXPECT_LT(here * 3, shifted);
}

TEST_F(LargePicture, DeclinedOrSwitchedOffItIsRefusedAsBefore) {
    const ScreenOf screen(QSize(1280, 1024));
    QImage photo;
    const QString path = writePhoto(&photo);
    const struct {
        const char* name;
        bool offer;
        int answer;
        QString text;
        Dialogs::Buttons buttons;
    } cases[] = {
        {"declined", true, Dialogs::No,
         DynamicText(16) + QStringLiteral("\n\n") + DynamicText(kTextOfferScaledPicture),
         Dialogs::Buttons::YesNo},
        {"switched off", false, Dialogs::Yes, DynamicText(16), Dialogs::Buttons::Ok},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The switch on the settings page.
        auto* box = Find<QCheckBox>(QStringLiteral("CB_OfferScaledPicture"));
        ASSERT_NE(box, nullptr);
        if (box->isChecked() != c.offer)
            box->click();
        ASSERT_EQ(data->OfferScaledPicture, c.offer);
        window->resize(782, 563);
        const QSize before = window->size();
        dialogs.messages.clear();
        dialogs.answers = {c.answer};
        openPicture(path);
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].text, c.text);
        EXPECT_EQ(dialogs.messages[0].caption, DynamicText(17));
        EXPECT_EQ(dialogs.messages[0].buttons, c.buttons);
        EXPECT_TRUE(picture->isHidden());
        EXPECT_EQ(window->size(), before);
        EXPECT_EQ(net(), nullptr);
    }
}

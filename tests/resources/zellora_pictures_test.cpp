// The program's own pictures on a screen scaled to 200 %: painted with twice the pixels, at the
// same size on screen, showing the same picture.
#include "net/t_image.h"
#include "resources/zellora_pictures.h"
#include "support/image_difference.h"

#include <QDirIterator>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The fine picture shows the plain one: made small again, it differs from it only where edges
// are smoothed; and it is not the plain one made large, which would be blurred.
void expectSharpCopy(const QImage& plain, const QImage& fine, const char* what) {
    ASSERT_EQ(plain.devicePixelRatio(), 1.0) << what;
    ASSERT_EQ(fine.devicePixelRatio(), 2.0) << what;
    EXPECT_EQ(fine.size(), plain.size() * 2) << what;
    EXPECT_EQ(fine.deviceIndependentSize(), QSizeF(plain.size())) << what;
    QImage small = fine.scaled(plain.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    small.setDevicePixelRatio(1.0);
    EXPECT_LT(MeanDifference(small, plain, true), 4.0) << what;
    const QImage blurred =
        plain.scaled(fine.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_GT(MeanDifference(blurred, fine, true), 0.5) << what;
}

} // namespace

TEST(ZelloraPictures, ArePaintedSharpForAPixelRatioOfTwo) {
    const struct {
        const char* name;
        std::function<QImage(qreal)> paint;
    } pictures[] = {
        {"start", StartPicture},
        {"celebration", CelebrationPicture},
        {"editor placeholder", EditorPlaceholderPicture},
    };
    for (const auto& picture : pictures)
        expectSharpCopy(picture.paint(1.0), picture.paint(2.0), picture.name);

    const struct {
        const char* name;
        QIcon icon;
    } icons[] = {
        {"move pane", MovePaneIcon()},
        {"net", NetIcon(3, 0.5, '+')},
        {"shape", ShapeIcon()},
    };
    for (const auto& icon : icons) {
        const QImage plain = icon.icon.pixmap(QSize(32, 32), 1.0).toImage();
        const QImage fine = icon.icon.pixmap(QSize(32, 32), 2.0).toImage();
        expectSharpCopy(plain, fine, icon.name);
    }
}

TEST(ZelloraPictures, TheApplicationIconIsTheThemesRenderingsAtEverySize) {
    const QIcon icon = ApplicationIcon();
    QList<int> sides;
    for (const QSize& size : icon.availableSizes())
        sides << size.width();
    std::sort(sides.begin(), sides.end());
    EXPECT_EQ(sides, (QList<int>{16, 24, 32, 48, 64, 128, 256}));
    // The window's icon at 32 x 32 on a screen scaled to 200 % is the 64 x 64 rendering itself.
    const QString staged = QStringLiteral(
        ZELLORA_STAGED_SHARE "/icons/hicolor/64x64/apps/io.github.zellora.Zellora.png");
    const QImage rendering = QImageReader(staged).read();
    ASSERT_FALSE(rendering.isNull()) << staged.toStdString();
    const QImage shown = icon.pixmap(QSize(32, 32), 2.0).toImage();
    EXPECT_EQ(shown.size(), QSize(64, 64));
    EXPECT_LT(MeanDifference(shown, rendering, true), 0.01); // rounding of premultiplied alpha
}

TEST(ZelloraPictures, APictureForTwiceThePixelsTakesTheRoomOfThePlainOne) {
    QWidget parent;
    TImage image(&parent);
    image.setAutoSize(true);
    image.setPicture(CelebrationPicture(2.0));
    EXPECT_EQ(image.size(), QSize(50, 50));
    EXPECT_EQ(image.pictureRect(), QRect(0, 0, 50, 50));
    // Painted on a plain screen it shows the picture as the plain one would.
    image.setCenter(true);
    const QImage shown = image.grab().toImage();
    ASSERT_EQ(shown.size(), QSize(50, 50));
    QImage onWindow(50, 50, QImage::Format_ARGB32_Premultiplied);
    onWindow.fill(parent.palette().color(QPalette::Window));
    {
        QPainter painter(&onWindow);
        painter.drawImage(0, 0, CelebrationPicture(1.0));
    }
    EXPECT_LT(MeanDifference(shown, onWindow, true), 6.0);
}

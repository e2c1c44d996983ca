/*
 * Checks how the picture control sizes itself and where it puts its picture. The first test reads
 * pictureRect after each setter, so every expectation depends on the flags set before it. The
 * paint tests place the control on a red backdrop and grab the result, so any pixel the control
 * leaves unpainted shows as red.
 */
#include "net/t_image.h"

#include <gtest/gtest.h>

TEST(TImageTest, AutoSizeCenterAndProportional) {
    QWidget parent;
    TImage image(&parent);
    image.resize(100, 100);
    image.setPicture(QImage(40, 20, QImage::Format_RGB32));
    EXPECT_EQ(image.size(), QSize(100, 100));
    EXPECT_EQ(image.pictureRect(), QRect(0, 0, 40, 20));

    image.setCenter(true);
    // Centring a 40 x 20 picture in a 100 x 100 control: (100 - 40) / 2 = 30 and (100 - 20) / 2 =
    // 40.
    EXPECT_EQ(image.pictureRect(), QRect(30, 40, 40, 20));

    image.setPicture(QImage(400, 100, QImage::Format_RGB32));
    // Centring without scaling lets a wider picture overflow on both sides: (100 - 400) / 2 =
    // -150.
    EXPECT_EQ(image.pictureRect(), QRect(-150, 0, 400, 100));
    image.setProportional(true);
    // Proportional scaling fits 400 x 100 to the width of 100, which gives a height of 25;
    // centring it gives (100 - 25) / 2 = 37.5, which lands on 37.
    EXPECT_EQ(image.pictureRect(), QRect(0, 37, 100, 25));

    image.setAutoSize(true);
    // With auto size on, the control takes the picture's own size, and each later picture resizes
    // it again.
    EXPECT_EQ(image.size(), QSize(400, 100));
    image.setPicture(QImage(119, 115, QImage::Format_RGB32));
    EXPECT_EQ(image.size(), QSize(119, 115));
    EXPECT_EQ(image.pictureRect(), QRect(0, 0, 119, 115));
}

namespace {

// A picture control on a red backdrop, so that unpainted pixels show.
class TImageOnRed : public ::testing::Test {
protected:
    TImageOnRed() {
        backdrop.setAutoFillBackground(true);
        QPalette palette;
        palette.setColor(QPalette::Window, Qt::red);
        backdrop.setPalette(palette);
    }

    // Grabbing the backdrop also paints its child, so the image shows the control drawn over red.
    QImage shown() { return backdrop.grab().toImage(); }

    QWidget backdrop;
    TImage image{&backdrop};
};

QImage bluePicture(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    return picture;
}

} // namespace

TEST_F(TImageOnRed, TransparentLeavesTheBottomLeftColourUnpainted) {
    backdrop.resize(4, 2);
    image.setAutoSize(true);
    QImage picture = bluePicture(4, 2);
    picture.setPixelColor(3, 0, Qt::green);
    image.setPicture(picture);
    EXPECT_EQ(shown().pixelColor(0, 1), QColor(Qt::blue));

    image.setTransparent(true);
    const QImage transparent = shown();
    // With transparency on, pixels in the bottom-left pixel's colour (blue here) are not painted
    // and the red shows through; the green pixel is still drawn.
    EXPECT_EQ(transparent.pixelColor(0, 1), QColor(Qt::red));
    EXPECT_EQ(transparent.pixelColor(2, 0), QColor(Qt::red));
    EXPECT_EQ(transparent.pixelColor(3, 0), QColor(Qt::green));
}

TEST_F(TImageOnRed, CentredPictureIsPaintedWhereItsRectSays) {
    backdrop.resize(100, 100);
    image.resize(100, 100);
    image.setCenter(true);
    QImage picture = bluePicture(40, 20);
    picture.setPixelColor(0, 0, Qt::green);
    picture.setPixelColor(39, 19, Qt::yellow);
    image.setPicture(picture);

    const QImage centred = shown();
    EXPECT_EQ(centred.pixelColor(30, 40), QColor(Qt::green));
    EXPECT_EQ(centred.pixelColor(69, 59), QColor(Qt::yellow));
    EXPECT_EQ(centred.pixelColor(29, 40), QColor(Qt::red));
    // One pixel past each corner is red, so the picture is drawn exactly at its rect, with no
    // scaling and nothing spilling over.
    EXPECT_EQ(centred.pixelColor(70, 59), QColor(Qt::red));
}

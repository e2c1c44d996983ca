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
    EXPECT_EQ(image.pictureRect(), QRect(30, 40, 40, 20));

    image.setPicture(QImage(400, 100, QImage::Format_RGB32));
    EXPECT_EQ(image.pictureRect(), QRect(-150, 0, 400, 100));
    image.setProportional(true);
    EXPECT_EQ(image.pictureRect(), QRect(0, 37, 100, 25));

    image.setAutoSize(true);
    EXPECT_EQ(image.size(), QSize(400, 100));
    image.setPicture(QImage(119, 115, QImage::Format_RGB32));
    EXPECT_EQ(image.size(), QSize(119, 115));
    EXPECT_EQ(image.pictureRect(), QRect(0, 0, 119, 115));
}

TEST(TImageTest, TransparentLeavesTheBottomLeftColourUnpainted) {
    QWidget parent;
    parent.setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::red);
    parent.setPalette(palette);
    parent.resize(4, 2);
    TImage image(&parent);
    image.setAutoSize(true);
    QImage picture(4, 2, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    picture.setPixelColor(3, 0, Qt::green);
    image.setPicture(picture);

    QImage shown = parent.grab().toImage();
    EXPECT_EQ(shown.pixelColor(0, 1), QColor(Qt::blue));

    image.setTransparent(true);
    shown = parent.grab().toImage();
    EXPECT_EQ(shown.pixelColor(0, 1), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(2, 0), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(3, 0), QColor(Qt::green));
}

TEST(TImageTest, CentredPictureIsPaintedWhereItsRectSays) {
    QWidget parent;
    parent.setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::red);
    parent.setPalette(palette);
    parent.resize(100, 100);
    TImage image(&parent);
    image.resize(100, 100);
    image.setCenter(true);
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    picture.setPixelColor(0, 0, Qt::green);
    picture.setPixelColor(39, 19, Qt::yellow);
    image.setPicture(picture);

    const QImage shown = parent.grab().toImage();
    EXPECT_EQ(shown.pixelColor(30, 40), QColor(Qt::green));
    EXPECT_EQ(shown.pixelColor(69, 59), QColor(Qt::yellow));
    EXPECT_EQ(shown.pixelColor(29, 40), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(70, 59), QColor(Qt::red));
}

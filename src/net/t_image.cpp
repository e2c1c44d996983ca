/*
 * A picture widget that keeps the source image, builds a pixmap from it on first paint and reuses
 * that pixmap until the picture or the transparency changes. pictureRect places the picture by the
 * centring and shrinking flags. paintEvent either scales the whole pixmap into that rectangle or,
 * at natural size, copies only the damaged strips.
 */
#include "net/t_image.h"

#include <QBitmap>
#include <QPaintEvent>
#include <QPainter>

TImage::TImage(QWidget* parent) : QWidget(parent) {}

void TImage::setPicture(const QImage& picture) {
    picture_ = picture;
    // Dropping the pixmap makes the next paint build it from the new picture.
    shown_ = QPixmap();
    fitToPicture();
    update();
}

void TImage::setAutoSize(bool on) {
    autoSize_ = on;
    fitToPicture();
}

void TImage::setCenter(bool on) {
    center_ = on;
    update();
}

void TImage::setProportional(bool on) {
    proportional_ = on;
    update();
}

void TImage::setTransparent(bool on) {
    // An unchanged flag keeps the built pixmap and its mask.
    if (transparent_ == on)
        return;
    transparent_ = on;
    shown_ = QPixmap();
    update();
}

void TImage::fitToPicture() {
    if (autoSize_ && !picture_.isNull())
        resize(pictureSize());
}

QSize TImage::pictureSize() const {
    return picture_.deviceIndependentSize().toSize();
}

QRect TImage::pictureRect() const {
    QSize size = pictureSize();
    // An 800 by 600 picture in a 400 by 400 control becomes 400 by 300, and with centring it
    // stands at (0, 50). A larger picture without proportional keeps its size, and centring then
    // gives a negative origin.
    if (proportional_ && (size.width() > width() || size.height() > height()))
        size.scale(this->size(), Qt::KeepAspectRatio);
    QPoint origin(0, 0);
    if (center_)
        origin = QPoint((width() - size.width()) / 2, (height() - size.height()) / 2);
    return {origin, size};
}

void TImage::paintEvent(QPaintEvent* event) {
    if (picture_.isNull())
        return;
    if (shown_.isNull()) {
        shown_ = QPixmap::fromImage(picture_);
        if (transparent_) {
            // The mask is built once per pixmap and hides every pixel of the bottom-left pixel's
            // colour.
            const QColor key = picture_.pixelColor(0, picture_.height() - 1);
            shown_.setMask(shown_.createMaskFromColor(key, Qt::MaskInColor));
        }
    }
    QPainter painter(this);
    const QRect target = pictureRect();
    if (target.size() != pictureSize()) {
        painter.drawPixmap(target, shown_);
        return;
    }
    // A moving net uncovers thin strips of the picture: copy only those (the source in the
    // picture's own pixels, which are finer than the widget's on a scaled screen).
    const qreal ratio = shown_.devicePixelRatio();
    for (const QRect& strip : event->region()) {
        // Each damaged rectangle is moved into the picture's coordinates by removing the picture's
        // origin.
        const QRectF source = strip.translated(-target.topLeft()).toRectF();
        painter.drawPixmap(strip.toRectF(), shown_,
                           QRectF(source.topLeft() * ratio, source.size() * ratio));
    }
}

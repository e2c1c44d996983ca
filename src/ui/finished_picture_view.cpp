/*
 * FinishedPictureView takes a copy of the board's finished picture on ShowOver, sits at
 * BoardRect's top-left at exactly the picture's size, and paints it. FollowBoard moves it after a
 * relayout, and Withdraw hides it and frees the image. Every mouse and wheel handler accepts its
 * event, so nothing reaches the widgets beneath.
 */
#include "ui/finished_picture_view.h"

#include "desk/game_desk.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

FinishedPictureView::FinishedPictureView(QWidget* panel) : QWidget(panel) {
    setObjectName(QStringLiteral("FinishedPicture"));
    setVisible(false);
    // paintEvent covers the whole widget, because the widget has the picture's size, so Qt need
    // not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void FinishedPictureView::ShowOver(const GameDesk& desk) {
    picture_ = desk.FinishedPicture();
    FollowBoard(desk);
    setVisible(true);
    raise();
}

void FinishedPictureView::FollowBoard(const GameDesk& desk) {
    setGeometry(QRect(desk.BoardRect.topLeft(), picture_.size()));
    update();
}

void FinishedPictureView::Withdraw() {
    setVisible(false);
    picture_ = QImage();
}

void FinishedPictureView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
}

void FinishedPictureView::mousePressEvent(QMouseEvent* event) {
    event->accept();
}

void FinishedPictureView::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

void FinishedPictureView::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}

void FinishedPictureView::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
}

void FinishedPictureView::wheelEvent(QWheelEvent* event) {
    event->accept();
}

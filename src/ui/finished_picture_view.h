#pragma once

#include <QImage>
#include <QWidget>

class GameDesk;

// The finished picture laid over the board while the player holds Space: the tiles' pictures
// each in its home cell, in the board's rectangle, so the dock around it stays as it is. It
// takes every press, move and wheel turn over it, so looking changes nothing on the board.
class FinishedPictureView : public QWidget {
    Q_OBJECT

public:
    explicit FinishedPictureView(QWidget* panel);

    // Covers the board with its finished picture and comes to the front.
    void ShowOver(const GameDesk& desk);
    // Follows the board after it was laid out anew.
    void FollowBoard(const GameDesk& desk);
    // Hides and lets go of the picture.
    void Withdraw();
    const QImage& Picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QImage picture_;
};

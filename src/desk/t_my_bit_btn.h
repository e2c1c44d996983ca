#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

class BoardInput;
class GameDesk;
class OneFigure;
class QPainter;
class TGameCell;

// The control of one tile: a child of the board panel that paints the tile's picture with the
// selection outline or the white frame. Its mouse events go to the board's input handler.
class TMyBitBtn : public QWidget {
    Q_OBJECT

public:
    TMyBitBtn(GameDesk* desk, QWidget* panel);

    // Puts the tile into the cell (or takes it out of its cell with none); does not move it.
    void AssignCell(TGameCell* cell);
    // Moves the control onto its cell's position.
    void MoveToCell();

    GameDesk* Desk;
    bool Docked = false;
    bool Selected = false;
    bool Previewing = false;
    bool Stuck = false;
    OneFigure* Figure = nullptr;
    bool Framed = false;
    QColor BaseColor;
    // Yellow while selected, BaseColor otherwise; shows where the picture leaves room.
    QColor Color;
    QImage Picture;
    TGameCell* HomeCell = nullptr;
    TGameCell* Cell = nullptr;
    // Where presses, moves and releases on the tile go; none for the preview tile.
    BoardInput* Input = nullptr;
    // The wheel preview: on the preview tile the tile it covers, the tile whose picture it
    // shows and the index into the board's tiles of that tile; on a covered tile the index at
    // which its preview started.
    TMyBitBtn* PreviewCovered = nullptr;
    TMyBitBtn* PreviewShown = nullptr;
    int Tag = 0;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool IsPreviewTile() const;
    // The picture, the ground where it leaves room and the outline or frame.
    void PaintFace(QPainter& painter) const;
    // What PaintFace paints for a selected tile, kept while the tile stays selected.
    const QImage& SelectedFace();

    struct FaceKey {
        qint64 picture = 0;
        QSize size;
        QRgb color = 0;
        bool operator==(const FaceKey&) const = default;
    };
    QImage selectedFace_;
    FaceKey selectedFaceKey_;
};

#pragma once

#include <QColor>
#include <QLabel>
#include <QPointer>
#include <QWidget>

class OnePictogram;
class PictoPanel;

// The cream square of a pictogram. A right press opens the figures menu at the pointer;
// pointing at it selects its figure on the board (both as messages to the main window).
class TMyShape : public QWidget {
    Q_OBJECT

public:
    TMyShape(OnePictogram* pictogram, QWidget* parent);

    OnePictogram* Pictogram;
    QColor NormalColor;
    QColor BrushColor;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
};

// The number drawn over the square; it acts for the square's pictogram.
class TMyLabel : public QLabel {
    Q_OBJECT

public:
    TMyLabel(TMyShape* shape, QWidget* parent);

    TMyShape* Shape;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
};

// One figure's pictogram: a square with the figure's number, named "S_Picto<n>" and
// "L_Picto<n>". It stays hidden and 0 x 0 until the strip lays it out.
class OnePictogram {
public:
    OnePictogram(QWidget* parent, int number, PictoPanel* panel);
    ~OnePictogram();

    OnePictogram(const OnePictogram&) = delete;
    OnePictogram& operator=(const OnePictogram&) = delete;

    // A 28 x 28 square at (left, top) with the number centred on it.
    void SetPosition(int left, int top);
    void SetVisible(bool visible);
    // Yellow while its figure is selected, cream otherwise.
    void SetHighlight(bool on);
    // The right press and the pointing of the square and the label.
    void MouseDown(QWidget* control, Qt::MouseButton button, QPoint local);
    void MouseEnter();

    int Left = 0;
    int Top = 0;
    QPointer<TMyShape> Shape;
    QPointer<TMyLabel> Label;
    int Id;
    bool Visible = false;
    PictoPanel* Panel;
};

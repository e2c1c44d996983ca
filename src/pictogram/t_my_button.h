#pragma once

#include <QPushButton>

class PictoPanel;

// A scroll button at one end of the pictogram strip: "<" (direction 0) or ">" (direction 1).
// Any mouse button scrolls the strip of the control it stands in by one place.
class TMyButton : public QPushButton {
    Q_OBJECT

public:
    TMyButton(PictoPanel* panel, int direction, QWidget* parent);

    PictoPanel* Panel;
    int Direction;

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

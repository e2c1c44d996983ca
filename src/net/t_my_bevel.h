#pragma once

#include <QFrame>

// A one-pixel line of a cell net (kind 0) or a frame of the game board (kind 1). A mouse press
// on it posts WM_NET_LINE_CLICK to its window: wParam the kind, lParam the button (0 left,
// 1 right, 2 middle). Moves are left to the parent, so a held tile keeps following the pointer.
class TMyBevel : public QFrame {
    Q_OBJECT

public:
    enum Kind { NetLine = 0, BoardFrame = 1 };

    explicit TMyBevel(int kind, QWidget* parent = nullptr);

    int kind() const { return kind_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int kind_;
};

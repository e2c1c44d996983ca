/*
 * Builds a hidden, unfocusable strip button whose press of any mouse button scrolls its panel's
 * pictogram window one place: left for direction 0, otherwise right.
 */
#include "pictogram/t_my_button.h"

#include "pictogram/picto_panel.h"

#include <QMouseEvent>

TMyButton::TMyButton(PictoPanel* panel, int direction, QWidget* parent)
    : QPushButton(parent), Panel(panel), Direction(direction) {
    setVisible(false);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void TMyButton::mousePressEvent(QMouseEvent* event) {
    event->accept();
    Panel->ScrollBy(parentWidget(), Direction == 0 ? -1 : 1);
}

#include "net/t_my_bevel.h"

#include "platform/window_message.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

TMyBevel::TMyBevel(int kind, QWidget* parent) : QFrame(parent), kind_(kind) {
    setFrameStyle(QFrame::Box | QFrame::Sunken);
    setLineWidth(1);
}

void TMyBevel::mousePressEvent(QMouseEvent* event) {
    int button = 0;
    switch (event->button()) {
    case Qt::LeftButton:
        button = 0;
        break;
    case Qt::RightButton:
        button = 1;
        break;
    case Qt::MiddleButton:
        button = 2;
        break;
    default:
        QFrame::mousePressEvent(event);
        return;
    }
    PostWindowMessage(window(), WM_NET_LINE_CLICK, kind_, button);
    event->accept();
}

void TMyBevel::paintEvent(QPaintEvent* event) {
    // A lowered box thinner than its two edges would show only its light edge, which vanishes
    // over bright pictures; a thin line takes the shadow colour instead.
    if (width() > 2 && height() > 2) {
        // The box is only its edges; inside them the parent shows through. The board's frame
        // lies under every tile, and a moved tile asks for a repaint of what lay under it:
        // there is nothing of the frame to draw unless an edge is in the way.
        const int edge = frameWidth();
        if (frameRect().adjusted(edge, edge, -edge, -edge).contains(event->rect()))
            return;
        QFrame::paintEvent(event);
        return;
    }
    QPainter(this).fillRect(rect(), palette().color(QPalette::Dark));
}

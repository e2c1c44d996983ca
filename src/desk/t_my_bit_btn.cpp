#include "desk/t_my_bit_btn.h"

#include "desk/board_input.h"
#include "desk/game_desk.h"
#include "desk/t_game_cell.h"

#include <QMouseEvent>
#include <QPainter>

TMyBitBtn::TMyBitBtn(GameDesk* desk, QWidget* panel) : QWidget(panel), Desk(desk) {
    setVisible(false);
    setContentsMargins(0, 0, 0, 0);
    setCursor(Qt::PointingHandCursor);
    // The picture covers the whole control; nothing behind it needs painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setContextMenuPolicy(Qt::NoContextMenu);
    // A stuck tile follows the pointer without a button held.
    setMouseTracking(true);
    BaseColor = panel != nullptr ? panel->palette().color(QPalette::Window) : QColor(Qt::gray);
    Color = BaseColor;
}

void TMyBitBtn::AssignCell(TGameCell* cell) {
    if (cell != nullptr) {
        cell->SetTile(this);
        Cell = cell;
    } else if (Cell != nullptr) {
        Cell->SetTile(nullptr);
        Cell = nullptr;
    }
}

void TMyBitBtn::MoveToCell() {
    if (Cell != nullptr)
        move(Cell->Left, Cell->Top);
}

// Qt's backing store already double-buffers every widget, so each tile paints straight onto
// its own surface; no shared off-screen bitmap is needed.
void TMyBitBtn::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (Picture.isNull() || Picture.width() < width() || Picture.height() < height())
        painter.fillRect(rect(), Color);
    painter.drawImage(0, 0, Picture);
    painter.setBrush(Qt::NoBrush);
    const QRect outer = rect().adjusted(0, 0, -1, -1);
    if (Selected) {
        painter.setPen(QPen(QColor(255, 255, 0), 0));
        painter.drawRect(outer);
        painter.setPen(QPen(QColor(128, 0, 0), 0));
        painter.drawRect(outer.adjusted(1, 1, -1, -1));
    } else if (Framed) {
        painter.setPen(QPen(Qt::white, 0));
        painter.drawRect(outer);
    }
}

bool TMyBitBtn::IsPreviewTile() const {
    return Desk != nullptr && Desk->PreviewTile == this;
}

void TMyBitBtn::mousePressEvent(QMouseEvent* event) {
    if (IsPreviewTile()) {
        Desk->PreviewTileDown(event->button(), event->modifiers());
        return;
    }
    if (Input == nullptr)
        return QWidget::mousePressEvent(event);
    Input->Route(this, event);
}

void TMyBitBtn::mouseMoveEvent(QMouseEvent* event) {
    if (Input == nullptr)
        return QWidget::mouseMoveEvent(event);
    Input->Route(this, event);
}

void TMyBitBtn::mouseReleaseEvent(QMouseEvent* event) {
    if (Input == nullptr)
        return QWidget::mouseReleaseEvent(event);
    Input->Route(this, event);
}

void TMyBitBtn::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (IsPreviewTile() && isVisible())
        Desk->EndPreview();
}

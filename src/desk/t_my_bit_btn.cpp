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
    // The tile paints its whole rectangle, yet it does not claim to be opaque: with hundreds of
    // opaque siblings Qt would recompute their covered region on every move of one of them,
    // which costs far more than painting the panel behind a moved tile.
    setContextMenuPolicy(Qt::NoContextMenu);
    // A stuck tile follows the pointer without a button held.
    setMouseTracking(true);
    BaseColor = panel != nullptr ? panel->palette().color(QPalette::Window) : QColor(Qt::gray);
    Color = BaseColor;
}

bool TMyBitBtn::event(QEvent* event) {
    // A tile paints its picture itself and never takes the look of the skin, so it is not
    // polished: the skin's style sheet would otherwise keep rules, palettes and fonts for each
    // of hundreds of tiles, about 9 KB a tile.
    if (event->type() == QEvent::Polish)
        return true;
    return QWidget::event(event);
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

namespace {

// A one-pixel ring along the inside of `box`, drawn as four filled strips: a hairline rectangle
// goes through the painter's path stroker, which costs a multiple of this.
void outlineRect(QPainter& painter, const QRect& box, const QColor& color) {
    if (box.isEmpty())
        return;
    painter.fillRect(box.left(), box.top(), box.width(), 1, color);
    painter.fillRect(box.left(), box.bottom(), box.width(), 1, color);
    if (box.height() > 2) {
        painter.fillRect(box.left(), box.top() + 1, 1, box.height() - 2, color);
        painter.fillRect(box.right(), box.top() + 1, 1, box.height() - 2, color);
    }
}

} // namespace

// Qt's backing store already double-buffers every widget, so each tile paints straight onto
// its own surface; no shared off-screen bitmap is needed.
void TMyBitBtn::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (Selected && !size().isEmpty()) {
        // A selected group is repainted at every step of its drag: the outlined picture is
        // made once and then drawn in one go.
        painter.drawImage(0, 0, SelectedFace());
        return;
    }
    selectedFace_ = QImage();
    PaintFace(painter);
}

void TMyBitBtn::PaintFace(QPainter& painter) const {
    if (Picture.isNull() || Picture.width() < width() || Picture.height() < height())
        painter.fillRect(rect(), Color);
    painter.drawImage(0, 0, Picture);
    if (Selected) {
        outlineRect(painter, rect(), QColor(255, 255, 0));
        outlineRect(painter, rect().adjusted(1, 1, -1, -1), QColor(128, 0, 0));
    } else if (Framed) {
        outlineRect(painter, rect(), Qt::white);
    }
}

const QImage& TMyBitBtn::SelectedFace() {
    const FaceKey key{Picture.cacheKey(), size(), Color.rgba()};
    if (selectedFace_.isNull() || !(key == selectedFaceKey_)) {
        selectedFace_ = QImage(size(), Color.alpha() == 255 ? QImage::Format_RGB32
                                                            : QImage::Format_ARGB32_Premultiplied);
        selectedFace_.fill(Qt::transparent);
        QPainter painter(&selectedFace_);
        PaintFace(painter);
        selectedFaceKey_ = key;
    }
    return selectedFace_;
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

/*
 * Builds the widgets of one numbered pictogram: a cream square and a bold number label over it,
 * both children of the strip's parent. Both widgets forward presses and pointer entry to their
 * OnePictogram. A right press posts the figures menu message with the screen point packed into one
 * value. Entering sends deselect and then select for the number, unless the panel already has it
 * highlighted. OnePictogram deletes both widgets, and its QPointers let it skip any already gone.
 */
#include "pictogram/one_pictogram.h"

#include "pictogram/picto_panel.h"
#include "platform/window_message.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kSquare = 28;
const QColor kCream(255, 251, 240);
const QColor kYellow(255, 255, 0);

} // namespace

TMyShape::TMyShape(OnePictogram* pictogram, QWidget* parent)
    : QWidget(parent), Pictogram(pictogram), NormalColor(kCream), BrushColor(kCream) {
    setCursor(Qt::PointingHandCursor);
    setContextMenuPolicy(Qt::NoContextMenu);
}

void TMyShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(BrushColor);
    // Shrinking by one keeps the cosmetic pen's right and bottom edges inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TMyShape::mousePressEvent(QMouseEvent* event) {
    Pictogram->MouseDown(this, event->button(), event->position().toPoint());
}

void TMyShape::enterEvent(QEnterEvent*) {
    Pictogram->MouseEnter();
}

TMyLabel::TMyLabel(TMyShape* shape, QWidget* parent) : QLabel(parent), Shape(shape) {
    setCursor(Qt::PointingHandCursor);
    setContextMenuPolicy(Qt::NoContextMenu);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    // With no background of its own, the label lets the square's colour show around the digits.
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
}

void TMyLabel::mousePressEvent(QMouseEvent* event) {
    Shape->Pictogram->MouseDown(this, event->button(), event->position().toPoint());
}

void TMyLabel::enterEvent(QEnterEvent*) {
    Shape->Pictogram->MouseEnter();
}

OnePictogram::OnePictogram(QWidget* parent, int number, PictoPanel* panel)
    : Id(number), Panel(panel) {
    Shape = new TMyShape(this, parent);
    Label = new TMyLabel(Shape, parent);
    SetVisible(false);
    Shape->setProperty("Tag", number);
    Label->setProperty("Tag", number);
    Shape->setObjectName(QStringLiteral("S_Picto%1").arg(number));
    Label->setObjectName(QStringLiteral("L_Picto%1").arg(number));
    Label->setText(QString());
    // The square stays 0 by 0 until SetPosition; Left and Top keep their zeros.
    Shape->setGeometry(0, 0, 0, 0);
}

OnePictogram::~OnePictogram() {
    // A widget already destroyed with its parent leaves a null QPointer, and deleting null does
    // nothing.
    delete Label.data();
    delete Shape.data();
}

void OnePictogram::SetPosition(int left, int top) {
    Left = left;
    Top = top;
    // The coordinates are stored before this check, so they are kept even when the widgets are
    // gone.
    if (Shape.isNull() || Label.isNull())
        return;
    Shape->setGeometry(left, top, kSquare, kSquare);
    Label->setText(QString::number(Id));
    // The label is sized to its text before centring: a label 14 wide on the 28 wide square moves
    // 7 pixels right of the square's left edge.
    Label->adjustSize();
    Label->move(Shape->x() + (Shape->width() - Label->width()) / 2,
                Shape->y() + (Shape->height() - Label->height()) / 2);
}

void OnePictogram::SetVisible(bool visible) {
    Visible = visible;
    if (!Shape.isNull())
        Shape->setVisible(visible);
    if (!Label.isNull()) {
        Label->setVisible(visible);
        // The number stands over its square.
        if (visible)
            Label->raise();
    }
}

void OnePictogram::SetHighlight(bool on) {
    if (Shape.isNull())
        return;
    Shape->BrushColor = on ? kYellow : Shape->NormalColor;
    Shape->update();
}

void OnePictogram::MouseDown(QWidget* control, Qt::MouseButton button, QPoint local) {
    if (button != Qt::RightButton)
        return;
    const QPoint screen = control->mapToGlobal(local);
    // y goes in the high 16 bits and x in the low 16, so a point at (300, 200) packs to 200 *
    // 65536 + 300 = 13107500.
    const quint32 point =
        (static_cast<quint32>(screen.y()) << 16) | (static_cast<quint32>(screen.x()) & 0xFFFFu);
    PostWindowMessage(control->window(), WM_FIGURE_MENU, point, Id);
}

void OnePictogram::MouseEnter() {
    // An already highlighted pictogram sends nothing, so moving between its square and its label
    // does not select its figure again.
    if (Panel->IsHighlighted(this) || Shape.isNull())
        return;
    // The handlers may replace the strip; nothing of this pictogram is used after them.
    QWidget* window = Shape->window();
    const int number = Id;
    // Deselecting first clears the previous selection before this number is selected.
    SendWindowMessage(window, WM_DESELECT_FIGURE, 0, 0);
    SendWindowMessage(window, WM_SELECT_FIGURE, 0, number);
}

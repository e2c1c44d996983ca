/*
 * HintBalloon is a frameless tool-tip window: it sizes a rich-text label, places itself beside the
 * pointer within the screen's available area, draws a rounded body with a tail toward the pointer,
 * and hides after kHidePause. DelayedHints filters every application event. Pointer movement sets
 * current_ through hintOf, and a new non-empty hint is remembered and starts T_ShowHint. When the
 * timer fires with the pointer still on the same hint, the balloon shows at the cursor. Qt's own
 * ToolTip events are swallowed and go through the same check, and presses, keys and wheel turns
 * hide the balloon.
 */
#include "ui/hint_balloon.h"

#include <QApplication>
#include <QCursor>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QColor kBalloonColour(255, 255, 204);
constexpr int kTail = 10;   // the tail's height
constexpr int kPadding = 8; // between the border and the text

// The hint of a control: its own, or the nearest parent's within its window (Qt passes a
// tool-tip request on to the parent the same way).
QString hintOf(const QWidget* widget) {
    // The search stops at the control's window, and an empty string means no hint was found.
    for (; widget != nullptr; widget = widget->parentWidget()) {
        if (!widget->toolTip().isEmpty())
            return widget->toolTip();
        if (widget->isWindow())
            break;
    }
    return QString();
}

} // namespace

// --- the balloon

HintBalloon::HintBalloon(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint), label_(new QLabel(this)),
      hideTimer_(new QTimer(this)) {
    setObjectName(QStringLiteral("HintBalloon"));
    // Translucent so the corners outside the rounded outline stay clear. Transparent for the
    // mouse, so the balloon never takes the pointer from the control below.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The balloon keeps its own colours whatever the skin says.
    setStyleSheet(QStringLiteral("QLabel { color: #000000; background: transparent; }"));
    label_->setObjectName(QStringLiteral("HintBalloonText"));
    label_->setTextFormat(Qt::RichText);
    label_->setWordWrap(true);
    hideTimer_->setSingleShot(true);
    hideTimer_->setInterval(kHidePause);
    // Single shot, and restarted by each ShowAt.
    connect(hideTimer_, &QTimer::timeout, this, &QWidget::hide);
}

QString HintBalloon::Text() const {
    return label_->text();
}

void HintBalloon::ShowAt(QPoint pointer, const QString& text) {
    label_->setText(text);
    // One line when it fits, else wrapped at the widest the balloon allows.
    const QSize natural = label_->sizeHint();
    const int width = std::min(natural.width(), kMaxTextWidth);
    const int height =
        label_->hasHeightForWidth() ? label_->heightForWidth(width) : natural.height();
    // With padding 8 and tail 10, text of 200 x 40 gives a body of 216 x 56 and a widget of 216 x
    // 66.
    const QSize body(width + 2 * kPadding, height + 2 * kPadding);
    resize(body.width(), body.height() + kTail);

    QRect area;
    if (const QScreen* screen = QGuiApplication::screenAt(pointer))
        area = screen->availableGeometry();
    else if (const QScreen* primary = QGuiApplication::primaryScreen())
        area = primary->availableGeometry();
    // Below and right of the pointer; above it when there is no room below.
    QPoint place(pointer.x() - kPadding, pointer.y() + 16);
    tailUp_ = true;
    // For a pointer at y 100 the top would be 116. If 116 plus 66 passes the area's bottom, the
    // top becomes 100 - 66 - 4 = 30 and the tail points down.
    if (!area.isEmpty() && place.y() + this->height() > area.bottom() + 1) {
        place.setY(pointer.y() - this->height() - 4);
        tailUp_ = false;
    }
    if (!area.isEmpty()) {
        // The std::max keeps the clamp's upper bound no lower than its lower one when the balloon
        // is wider or taller than the area.
        place.setX(std::clamp(place.x(), area.left(),
                              std::max(area.left(), area.right() + 1 - this->width())));
        place.setY(std::clamp(place.y(), area.top(),
                              std::max(area.top(), area.bottom() + 1 - this->height())));
    }
    move(place);
    // The label sits below the tail's strip when the tail points up.
    label_->setGeometry(kPadding, (tailUp_ ? kTail : 0) + kPadding, width, height);
    show();
    raise();
    update();
    hideTimer_->start();
}

void HintBalloon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel, so the one-pixel pen falls on pixel centres; the tail's strip is left
    // out at the top or bottom.
    const QRectF body = QRectF(rect()).adjusted(0.5, tailUp_ ? kTail + 0.5 : 0.5, -0.5,
                                                tailUp_ ? -0.5 : -kTail - 0.5);
    // The radius is at most half the height, so a short body still gets a proper rounded
    // rectangle.
    const qreal radius = std::min<qreal>(kRadius, body.height() / 2);
    QPainterPath outline;
    outline.addRoundedRect(body, radius, radius);
    QPainterPath tail;
    // The tail starts 14 pixels in, or at half the width for a narrow body; it is 12 wide with its
    // tip 4 in.
    const qreal x = std::min<qreal>(kPadding + 6, body.width() / 2);
    if (tailUp_)
        tail.addPolygon(QPolygonF(
            {QPointF(x, body.top() + 2), QPointF(x + 4, 0.5), QPointF(x + 12, body.top() + 2)}));
    else
        tail.addPolygon(QPolygonF({QPointF(x, body.bottom() - 2), QPointF(x + 4, height() - 0.5),
                                   QPointF(x + 12, body.bottom() - 2)}));
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(kBalloonColour);
    // The union draws body and tail as one outline with no line between them.
    painter.drawPath(outline.united(tail).simplified());
}

// --- delayed hints

DelayedHints::DelayedHints(QWidget* window, QTimer* timer, Hooks hooks)
    : QObject(window), window_(window), T_ShowHint(timer), hooks_(std::move(hooks)),
      balloon_(new HintBalloon(window)) {
    setObjectName(QStringLiteral("sHintManager1"));
    connect(T_ShowHint, &QTimer::timeout, this, &DelayedHints::T_ShowHintTimer);
    // Installed on the whole application and removed in the destructor.
    qApp->installEventFilter(this);
}

DelayedHints::~DelayedHints() {
    qApp->removeEventFilter(this);
}

void DelayedHints::ApplicationEvents1Hint(const QString& hint) {
    // The hook hears every change, an empty hint included, while only a non-empty hint restarts
    // the pause.
    if (hooks_.hintChanged)
        hooks_.hintChanged(hint);
    if (!hint.isEmpty()) {
        remembered_ = hint;
        T_ShowHint->start();
    }
}

bool DelayedHints::sHintManager1ShowHint(const QString& hint, QPoint pointer) {
    // Allowed only while the pause is still running and the showHints hook agrees. The timer stops
    // either way, and the result says whether showing was allowed, even for an empty hint.
    const bool allowed = T_ShowHint->isActive() && hooks_.showHints && hooks_.showHints();
    T_ShowHint->stop();
    if (allowed && !hint.isEmpty())
        balloon_->ShowAt(pointer, hint);
    return allowed;
}

void DelayedHints::T_ShowHintTimer() {
    // Shows only if the pointer is still on the hint that started the pause. Clearing it makes
    // that hint show once.
    if (current_ == remembered_) {
        sHintManager1ShowHint(remembered_, QCursor::pos());
        remembered_.clear();
    }
    T_ShowHint->stop();
}

void DelayedHints::Cancel() {
    T_ShowHint->stop();
    remembered_.clear();
    balloon_->hide();
}

void DelayedHints::PointerOver(const QWidget* widget) {
    const QString hint = hintOf(widget);
    // The same hint returns at once, so moving within a control does not restart the pause; a
    // changed hint hides the balloon.
    if (hint == current_)
        return;
    current_ = hint;
    balloon_->hide();
    ApplicationEvents1Hint(hint);
}

bool DelayedHints::eventFilter(QObject* watched, QEvent* event) {
    // The balloon's own events are skipped.
    if (!watched->isWidgetType() || watched == balloon_)
        return false;
    const auto* widget = static_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::MouseMove:
        PointerOver(widget);
        return false;
    case QEvent::Leave:
        // The pointer went back to the parent (another control it enters says so next).
        PointerOver(widget->isWindow() ? nullptr : widget->parentWidget());
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::Wheel:
        balloon_->hide();
        return false;
    case QEvent::ToolTip: {
        // Qt's own hint pause has ended over the control: the balloon shows instead, if at all.
        const auto* help = static_cast<QHelpEvent*>(event);
        PointerOver(widget);
        sHintManager1ShowHint(hintOf(widget), help->globalPos());
        // Consumed, so Qt shows no tool tip of its own.
        return true;
    }
    default:
        return false;
    }
}

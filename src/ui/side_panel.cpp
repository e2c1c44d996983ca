/*
 * Slides a drawer out of the anchor's top or bottom edge in timed steps, with a tab button that
 * moves with the drawer's free edge. The state lives in "Tag" properties: the tab's tag is the
 * number of slide steps left, and the slide timer's tag is the signed pixel step per tick, both
 * set by SetState. Place puts tab and drawer at their closed rest place, Toggle starts a slide,
 * and SlideStep moves both on each tick until the steps run out. It then shows or hides the
 * drawer's children and reports the first opening to the window. The flashing variant counts its
 * flash ticks in its own timer's tag the same way.
 */
#include "ui/side_panel.h"

#include "platform/window_message.h"

#include <QCoreApplication>
#include <QCursor>
#include <QPushButton>
#include <QTimer>

namespace {

// A missing property converts to 0, so an object that was never tagged reads 0.
int Tag(const QObject* object) {
    return object->property("Tag").toInt();
}

void SetTag(QObject* object, int value) {
    object->setProperty("Tag", value);
}

} // namespace

TAnySidePanel::TAnySidePanel(QWidget* window, int side, const QString& hint,
                             const QString& caption, const QString& name, QWidget* anchor)
    : QFrame(window), Window(window), Anchor(anchor), Side(side) {
    // The tab is a child of the window, not of the drawer, so the drawer's clipping never hides
    // it; for that reason the destructor deletes it by hand.
    Tab = new QPushButton(window);
    SetTag(Tab, 1);
    Tab->setGeometry(0, 0, 0, 0);
    Tab->lower();
    Tab->update();
    Tab->setVisible(false);
    Tab->setFocusPolicy(Qt::NoFocus);
    Tab->setText(caption);
    Tab->setToolTip(hint);
    Tab->setObjectName(name);
    setObjectName(name + QStringLiteral("_Drawer"));
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    setVisible(false);
    resize(kWidth, kClosedHeight);

    SlideTimer = new QTimer(this);
    SlideTimer->setInterval(kSlideInterval);
    connect(SlideTimer, &QTimer::timeout, this, &TAnySidePanel::SlideStep);
    connect(Tab, &QPushButton::clicked, this, &TAnySidePanel::Toggle);
    connect(Tab, &QPushButton::released, this, [this] {
        if (focusPolicy() != Qt::NoFocus && isVisible() && isEnabled())
            setFocus();
    });
    // Side 3 opens in 12 steps of 20 pixels and any other side in 4 steps of 10; OpenHeight
    // follows from these.
    Step = side == kBottom ? 20 : 10;
    Steps = side == kBottom ? 12 : 4;
    // Overrides the tag of 1 set above: the tab's tag becomes Steps and the direction points
    // towards closed.
    SetState(false);
    FirstOpenPending = true;
}

TAnySidePanel::~TAnySidePanel() {
    SlideTimer->stop();
    // The hosted panel belongs to the window, not to the drawer.
    if (!Hosted.isNull())
        Host(Hosted, false);
    // The window is its parent, so without this the tab would outlive the drawer.
    delete Tab;
}

int TAnySidePanel::OpenHeight() const {
    return kClosedHeight + Steps * Step;
}

int TAnySidePanel::StepsLeft() const {
    return Tag(Tab);
}

void TAnySidePanel::SetStepsLeft(int steps) {
    SetTag(Tab, steps);
}

void TAnySidePanel::Host(QWidget* control, bool on) {
    if (control == nullptr)
        return;
    if (on) {
        // The parent and geometry are kept for one control only; hosting a second control
        // overwrites them.
        savedParent_ = control->parentWidget();
        savedGeometry_ = control->geometry();
        // Read before setParent, which hides a widget it moves, so the old visibility can be
        // restored afterwards.
        const bool visible = !control->isHidden();
        control->setParent(this);
        // The panel keeps the open drawer's size: the drawer clips it while it is closed or
        // sliding, and its contents never see a drawer 3 pixels high.
        control->setGeometry(0, 0, kWidth, OpenHeight());
        control->setVisible(visible);
        Hosted = control;
    } else if (control == Hosted) {
        const bool visible = !control->isHidden();
        control->setParent(savedParent_);
        control->setGeometry(savedGeometry_);
        control->setVisible(visible);
        Hosted = nullptr;
    }
}

void TAnySidePanel::ResetTab() {
    // A non-zero count means the tab may be in the middle of a slide, so its size is left alone.
    if (StepsLeft() != 0)
        return;
    Tab->resize(kTabWidth, kTabHeight);
    Tab->raise();
}

void TAnySidePanel::Place() {
    if (Anchor.isNull())
        return;
    ResetTab();
    // A slide under way ends here: placing leaves the drawer closed.
    SlideTimer->stop();
    const QRect a = Anchor->geometry();
    int x = 0;
    // Example with an anchor at (0,0), 800 × 600: the tab's top is 600 - 17 = 583, the drawer's
    // left is 800 - 420 - 20 = 360, the tab's left is 360 + 161 = 521, and the drawer is 420 × 3
    // at (360, 599).
    if (Side == kBottom) {
        Tab->move(Tab->x(), a.top() + a.height() - kTabHeight);
        x = a.left() + a.width() - kWidth - kRightGap;
        Tab->move(x + (kWidth - kTabWidth) / 2, Tab->y());
        setGeometry(x, Tab->y() + 19 - kClosedHeight, kWidth, kClosedHeight);
    } else {
        // The tab starts 3 pixels above the anchor, and the drawer's left is half of (anchor's
        // right edge - 420). For an anchor at (0,50), 800 wide, that gives x 190 and puts the tab
        // at (351,47).
        Tab->move(Tab->x(), a.top() - 3);
        x = (a.left() + a.width() - kWidth) / 2;
        Tab->move(x + (kWidth - kTabWidth) / 2, Tab->y());
        setGeometry(x, Tab->y(), kWidth, kClosedHeight);
    }
    // The drawer is reset to closed with full steps, so the next Toggle opens it.
    SetState(false);
    SetChildrenVisible(false);
    update();
}

void TAnySidePanel::BringToFront() {
    Tab->raise();
    raise();
}

void TAnySidePanel::SetState(bool open) {
    SetStepsLeft(Steps);
    // Opening goes up for the bottom drawer and down for the top one, and a negative step moves
    // up. For example, the bottom drawer opening stores -20, so each tick lifts the tab and the
    // drawer's top by 20 and adds 20 to the height.
    const bool up = Side == kBottom ? open : !open;
    SetTag(SlideTimer, up ? -Step : Step);
    Opened = open;
}

void TAnySidePanel::Toggle() {
    setVisible(true);
    // The count restarts at Steps even while a slide runs, and the direction flips.
    SetState(!Opened);
    // Children stay hidden while the drawer slides; SlideStep shows them only once an opening
    // ends.
    SetChildrenVisible(false);
    SlideTimer->start();
}

void TAnySidePanel::SetChildrenVisible(bool visible) {
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->setVisible(visible);
}

void TAnySidePanel::SlideStep() {
    const int t = Tag(SlideTimer);
    // At 25 ms a tick, the bottom drawer's 12 steps take 300 ms and the top drawer's 4 steps take
    // 100 ms.
    if (StepsLeft() > 0) {
        if (Side == kBottom) {
            Tab->move(Tab->x(), Tab->y() + t);
            // The bottom drawer keeps its bottom edge in place: y moves by t and the height
            // changes by -t.
            setGeometry(x(), y() + t, width(), height() - t);
        } else {
            Tab->move(Tab->x(), Tab->y() + t);
            resize(width(), height() + t);
        }
        SetStepsLeft(StepsLeft() - 1);
        return;
    }
    SlideTimer->stop();
    if (Opened) {
        SetChildrenVisible(true);
        if (Side == kTop) {
            // Each drawer sends its opening message once, on its first completed opening.
            if (FirstOpenPending) {
                FirstOpenPending = false;
                SendWindowMessage(Window, WM_FIGURES_PANEL_OPENED);
            }
            // The tab has moved away under the pointer; the pointer follows it.
            if (!Window.isNull())
                QCursor::setPos(Window->mapToGlobal(Tab->geometry().center()));
        } else if (FirstOpenPending) {
            FirstOpenPending = false;
            SendWindowMessage(Window, WM_SETTINGS_PANEL_OPENED);
        }
        QCoreApplication::processEvents();
    } else {
        SetChildrenVisible(false);
        // On closing, focus goes back to the anchor, but only when it can take it.
        if (!Anchor.isNull() && Anchor->focusPolicy() != Qt::NoFocus && Anchor->isEnabled() &&
            Anchor->isVisible())
            Anchor->setFocus();
    }
}

TFlashingAnySidePanel::TFlashingAnySidePanel(QWidget* window, int side, const QString& hint,
                                             const QString& caption, const QString& name,
                                             QWidget* anchor)
    : TAnySidePanel(window, side, hint, caption, name, anchor) {
    FlashTimer = new QTimer(this);
    FlashTimer->setInterval(kFlashInterval);
    connect(FlashTimer, &QTimer::timeout, this, &TFlashingAnySidePanel::FlashStep);
}

TFlashingAnySidePanel::~TFlashingAnySidePanel() {
    FlashTimer->stop();
}

void TFlashingAnySidePanel::Flash() {
    // Calling Flash while it runs stops it at once, leaving the tab in whichever state it had.
    if (FlashTimer->isActive()) {
        FlashTimer->stop();
        SetTag(FlashTimer, 0);
    } else {
        SetTag(FlashTimer, kFlashTicks);
        FlashTimer->start();
    }
}

void TFlashingAnySidePanel::FlashStep() {
    // With 5 ticks, the tab's visibility flips on the ticks that leave 4, 3, 2 and 1. The fifth
    // tick, 1750 ms after the start, stops the timer and leaves the tab shown.
    SetTag(FlashTimer, Tag(FlashTimer) - 1);
    if (Tag(FlashTimer) <= 0 && FlashTimer->isActive()) {
        Flash();
        Tab->setVisible(true);
    } else {
        Tab->setVisible(Tab->isHidden());
    }
}

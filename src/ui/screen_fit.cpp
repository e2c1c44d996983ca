/*
 * Finds the screen area a window may occupy and fits rectangles into it. AvailableArea uses the
 * screen under the point, else the window's screen, else the primary screen. When
 * OverrideAvailableArea has set a rectangle, that rectangle is returned for every call instead.
 * PlaceWindowWithin adds the frame margins to the client size, fits the outer rectangle into the
 * area and removes the margins again.
 */
#include "ui/screen_fit.h"

#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace {

std::optional<QRect> areaOverride;

} // namespace

QRect AvailableArea(const QWidget* window, std::optional<QPoint> point) {
    if (areaOverride)
        return *areaOverride;
    const QScreen* screen = point ? QGuiApplication::screenAt(*point) : nullptr;
    if (screen == nullptr && window != nullptr)
        screen = window->screen();
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    // With no screen at all the result is an empty rectangle, which PlaceWindowWithin treats as no
    // limit.
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

void OverrideAvailableArea(const QRect& area) {
    areaOverride = area.isEmpty() ? std::nullopt : std::optional<QRect>(area);
}

QRect FitIntoArea(const QRect& outer, const QRect& area) {
    const QSize size = outer.size().boundedTo(area.size());
    // The size is bounded first, so the upper clamp bound is never below the lower one. Example:
    // area 0,0 1000x800, outer x=900, width 300: clamp(900, 0, 700) gives 700.
    const int x = std::clamp(outer.x(), area.left(), area.left() + area.width() - size.width());
    const int y = std::clamp(outer.y(), area.top(), area.top() + area.height() - size.height());
    return QRect(QPoint(x, y), size);
}

void PlaceWindowWithin(QWidget* window, const QRect& geometry, const QRect& area) {
    // The desktop's frame round the client area; none without a window manager.
    const QRect client = window->geometry();
    const QRect frame = window->frameGeometry();
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                           frame.right() - client.right(), frame.bottom() - client.bottom());
    QRect outer(geometry.topLeft(), geometry.size().grownBy(margins));
    if (!area.isEmpty())
        outer = FitIntoArea(outer, area);
    const QSize size = outer.size().shrunkBy(margins);
    // The minimum size is lowered first; otherwise Qt would keep the window at its minimum and it
    // could overflow the area.
    window->setMinimumSize(window->minimumSize().boundedTo(size));
    window->resize(size);
    window->move(outer.topLeft());
}

std::optional<QSize> MosaicPanelSize(const MosaicRoom& room, QSize current, QSize largest) {
    const QSize needed(room.board.width(), room.board.height() + 2 * room.toolbarBand);
    if (needed.width() > largest.width() || needed.height() > largest.height())
        return std::nullopt;
    // Example: board 400x300 with cells 40x30 wants at least 560x420, two cells of dock on each
    // side.
    const QSize wanted = needed.expandedTo(room.board + QSize(4 * room.cell.width(),
                                                              4 * room.cell.height()));
    return current.expandedTo(wanted).boundedTo(largest);
}

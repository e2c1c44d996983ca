#include "desk/board_input.h"

#include "app/program_data.h"
#include "desk/game_desk.h"
#include "desk/t_my_bit_btn.h"
#include "net/t_my_bevel.h"
#include "platform/window_message.h"

#include <QMouseEvent>

BoardInput::BoardInput(GameDesk& desk) : desk_(desk) {}

void BoardInput::Watch(QWidget* widget) {
    if (widget == nullptr)
        return;
    widget->setMouseTracking(true);
    widget->installEventFilter(this);
}

bool BoardInput::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        Route(widget, static_cast<QMouseEvent*>(event));
        break;
    default:
        return false;
    }
    // Moves and releases end here, so that they do not reach the panel a second time; the
    // frames still post their own click message on a press.
    return event->type() != QEvent::MouseButtonPress || widget == desk_.BoardPanel;
}

void BoardInput::Route(QWidget* sender, const QMouseEvent* event) {
    const QPoint local = event->position().toPoint();
    const QPoint screen = event->globalPosition().toPoint();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        MouseDown(sender, event->button(), event->modifiers(), local, screen);
        break;
    case QEvent::MouseMove:
        MouseMove(sender, event->modifiers(), screen);
        break;
    case QEvent::MouseButtonRelease:
        MouseUp(sender, event->button(), event->modifiers(), local, screen);
        break;
    default:
        break;
    }
}

void BoardInput::MouseDown(QWidget* sender, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                           QPoint, QPoint screen) {
    if (sender == desk_.BoardPanel) {
        // The bare panel answers like the frames around the board: the main window clears the
        // selection (also when the dock is full and its frame is hidden).
        const int code = button == Qt::RightButton ? 1 : button == Qt::MiddleButton ? 2 : 0;
        PostWindowMessage(sender->window(), WM_NET_LINE_CLICK, TMyBevel::BoardFrame, code);
        return;
    }
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    previous_ = screen;
    auto* tile = qobject_cast<TMyBitBtn*>(sender);
    // Only tiles come to the front: a frame raised above them would cover the board.
    if (tile == nullptr)
        return;
    tile->raise();
    // A tile picked up in sticky mode and left under another one that came to the front
    // (a figure selected from its pictogram) goes back before the pressed tile is held.
    if (desk_.HeldTile != tile)
        desk_.LetGoOfHeldTile();
    desk_.HeldTile = tile;
    desk_.TileDown(tile, button, modifiers);
}

void BoardInput::MouseMove(QWidget* sender, Qt::KeyboardModifiers, QPoint screen) {
    if (desk_.HasTiles()) {
        if (desk_.HeldTile != nullptr) {
            const QPoint delta = previous_ - screen;
            desk_.TileMove(desk_.HeldTile, delta.x(), delta.y());
        } else if (ProgramData != nullptr && ProgramData->DiagnosticMode) {
            if (auto* tile = qobject_cast<TMyBitBtn*>(sender))
                desk_.ShowTileDiagnostics(tile);
        }
    }
    previous_ = screen;
}

void BoardInput::MouseUp(QWidget* sender, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                         QPoint local, QPoint) {
    if (auto* tile = qobject_cast<TMyBitBtn*>(sender)) {
        desk_.TileUp(tile, button, modifiers, local);
        Q_EMIT TileReleased();
        return;
    }
    desk_.RestorePointer();
    if (QWidget::mouseGrabber() == sender->window())
        sender->window()->releaseMouse();
}

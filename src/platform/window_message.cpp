/*
 * Wraps a message number and two parameters in a QEvent of one type, registered on first use.
 * SendWindowMessage delivers it synchronously from the stack. PostWindowMessage queues a heap
 * event that Qt's queue owns and deletes after delivery.
 */
#include "platform/window_message.h"

#include <QCoreApplication>

WindowMessageEvent::WindowMessageEvent(int message, qint64 wParam, qint64 lParam)
    : QEvent(eventType()), message_(message), wParam_(wParam), lParam_(lParam) {}

QEvent::Type WindowMessageEvent::eventType() {
    // The static is initialised once, even across threads, so every event shares one type number.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool SendWindowMessage(QObject* receiver, int message, qint64 wParam, qint64 lParam) {
    if (receiver == nullptr)
        return false;
    WindowMessageEvent event(message, wParam, lParam);
    return QCoreApplication::sendEvent(receiver, &event);
}

void PostWindowMessage(QObject* receiver, int message, qint64 wParam, qint64 lParam) {
    if (receiver != nullptr)
        QCoreApplication::postEvent(receiver, new WindowMessageEvent(message, wParam, lParam));
}

#pragma once

#include <QEvent>

class QObject;

// Messages between the parts of the program and the main window. A message is a QEvent of one
// registered type that carries the message number and its two parameters; "sent" messages are
// delivered at once, "posted" ones go through the event queue.
enum WindowMessageId : int {
    WM_FIGURE_MENU = 0x806E,
    WM_NET_LINE_CLICK = 0x806F,
    WM_SELECT_FIGURE = 0x8070,
    WM_DESELECT_FIGURE = 0x8071,
    WM_FIGURES_PANEL_OPENED = 0x8072,
    WM_SETTINGS_PANEL_OPENED = 0x8073,
    WM_PROGRESS = 0x8074,
    WM_OPEN_FILE_REQUEST = 0x8075,
};

class WindowMessageEvent : public QEvent {
public:
    WindowMessageEvent(int message, qint64 wParam, qint64 lParam);

    static QEvent::Type eventType();

    int message() const { return message_; }
    qint64 wParam() const { return wParam_; }
    qint64 lParam() const { return lParam_; }

private:
    int message_;
    qint64 wParam_;
    qint64 lParam_;
};

// Delivers the message at once and returns whether the receiver accepted it.
bool SendWindowMessage(QObject* receiver, int message, qint64 wParam = 0, qint64 lParam = 0);
// Queues the message; it is delivered when the event loop next runs.
void PostWindowMessage(QObject* receiver, int message, qint64 wParam = 0, qint64 lParam = 0);

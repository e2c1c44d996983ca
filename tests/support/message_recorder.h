#pragma once

#include "platform/window_message.h"

#include <QEvent>
#include <vector>

// A stand-in for the main window that keeps the window messages it receives, in order.
// Base is QObject, or QWidget where the receiver must be a top-level window.
template <typename Base> class MessageRecorder : public Base {
public:
    struct Received {
        int message;
        qint64 wParam;
        qint64 lParam;
    };
    std::vector<Received> received;

    std::vector<int> messages() const {
        std::vector<int> numbers;
        for (const Received& one : received)
            numbers.push_back(one.message);
        return numbers;
    }

protected:
    bool event(QEvent* event) override {
        if (event->type() != WindowMessageEvent::eventType())
            return Base::event(event);
        const auto* message = static_cast<WindowMessageEvent*>(event);
        received.push_back({message->message(), message->wParam(), message->lParam()});
        return true;
    }
};

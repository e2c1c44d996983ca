#pragma once
// For tests that run the whole start-up (RunFirstInstance) in their own thread: a watcher in the
// start-up's event loop that waits for the game's main window, lets the test read it and closes
// it as a user would, which ends the start-up.
#include "support/wait_for.h"
#include "ui/zel_main_form.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <functional>
#include <utility>

class MainWindowWatcher {
public:
    // `look` is called on every pass while the window is shown and says whether the window now
    // shows what the test waits for; once it does, or `waitMs` has passed, the window is closed.
    // Without any window by then, the start-up's loop is ended with exit code 1.
    explicit MainWindowWatcher(std::function<bool(TZelMainForm&)> look, int waitMs = kProcessWaitMs)
        : look_(std::move(look)), deadline_(waitMs) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { pass(); });
        timer_.start();
    }

private:
    void pass() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* window = qobject_cast<TZelMainForm*>(widget);
            if (window == nullptr || !window->isVisible())
                continue;
            if (!look_(*window) && !deadline_.hasExpired())
                return;
            timer_.stop();
            window->close();
            return;
        }
        if (deadline_.hasExpired()) {
            timer_.stop();
            QApplication::exit(1);
        }
    }

    std::function<bool(TZelMainForm&)> look_;
    const QDeadlineTimer deadline_;
    QTimer timer_;
};

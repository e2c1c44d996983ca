#pragma once

#include <QObject>

// The application's idle hook. Idle is emitted each time the event queue has been drained
// after something happened; while nothing happens it is not emitted and the hook costs no CPU.
// The work runs from an event of its own, queued when the event loop is about to wait, so
// Idle handlers may process events, and a pass that changes nothing queues nothing: events
// caused by a pass lead to one more pass, which then has nothing to do.
class ApplicationEvents : public QObject {
    Q_OBJECT

public:
    explicit ApplicationEvents(QObject* parent = nullptr);

Q_SIGNALS:
    void Idle();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    void AboutToBlock();

    bool eventsSeen_ = true; // the first wait after start runs a pass
    bool passQueued_ = false;
    bool running_ = false;
    bool passMissed_ = false;
};

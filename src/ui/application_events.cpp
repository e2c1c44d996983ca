#include "ui/application_events.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>

namespace {

QEvent::Type idlePassType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

} // namespace

ApplicationEvents::ApplicationEvents(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("ApplicationEvents1"));
    QCoreApplication::instance()->installEventFilter(this);
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                &ApplicationEvents::AboutToBlock);
}

bool ApplicationEvents::eventFilter(QObject*, QEvent* event) {
    // Every event but our own pass counts as something having happened.
    if (event->type() != idlePassType())
        eventsSeen_ = true;
    return false;
}

void ApplicationEvents::AboutToBlock() {
    if (!eventsSeen_ || passQueued_)
        return;
    eventsSeen_ = false;
    passQueued_ = true;
    QCoreApplication::postEvent(this, new QEvent(idlePassType()), Qt::LowEventPriority);
}

void ApplicationEvents::customEvent(QEvent* event) {
    if (event->type() != idlePassType())
        return;
    passQueued_ = false;
    // A modal loop opened by an Idle handler drains the queue too; the pass it would start
    // waits until this one has ended.
    if (running_) {
        passMissed_ = true;
        return;
    }
    running_ = true;
    Q_EMIT Idle();
    running_ = false;
    if (passMissed_) {
        passMissed_ = false;
        eventsSeen_ = true;
    }
}

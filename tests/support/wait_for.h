#pragma once

#include <QDeadlineTimer>
#include <QTest>

// Runs the event loop until the condition holds; false when the time runs out first. (Qt's
// QTRY_ macros report to Qt Test, not to GoogleTest.)
template <typename Condition> bool WaitFor(Condition condition, int timeoutMs = 10'000) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(5);
    }
    return true;
}

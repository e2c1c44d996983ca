#pragma once

#include <QDeadlineTimer>
#include <QTest>

// Runs the event loop until the condition holds; false when the time runs out first. (Qt's
// QTRY_ macros report to Qt Test, not to GoogleTest.) The deadline is only for a condition that
// never comes: generous, as the sanitizer build on a machine busy with other work can be tens of
// times slower than usual.
// How long a test waits at most for a process of the game to start, show its window or end.
constexpr int kProcessWaitMs = 60'000;

template <typename Condition> bool WaitFor(Condition condition, int timeoutMs = 30'000) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(5);
    }
    return true;
}

/*
 * Keeps played time as a base of finished stretches plus, while running, the time since the
 * current stretch began, both read from one process-wide source: the steady clock, or a function a
 * test sets.
 */
#include "app/play_clock.h"

#include <chrono>

namespace {

PlayClock::TimeSource& timeSource() {
    static PlayClock::TimeSource source;
    return source;
}

} // namespace

void PlayClock::SetTimeSource(TimeSource source) {
    timeSource() = std::move(source);
}

qint64 PlayClock::Now() {
    if (const TimeSource& source = timeSource())
        return source();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void PlayClock::Reset(qint64 elapsed) {
    // Negative times become 0; resetting also stops the clock.
    base_ = std::max<qint64>(0, elapsed);
    since_.reset();
}

void PlayClock::SetRunning(bool running) {
    if (running == Running())
        return;
    if (running) {
        since_ = Now();
    } else {
        // Folding the stretch into the base keeps the total: base 5000, started at 10000, stopped
        // at 12500 gives 7500.
        base_ = Elapsed();
        since_.reset();
    }
}

qint64 PlayClock::Elapsed() const {
    // A source that went back (a test's, or a clock reset) never takes time away.
    return since_ ? base_ + std::max<qint64>(0, Now() - *since_) : base_;
}

QString FormatPlayTime(qint64 milliseconds) {
    const qint64 seconds = std::max<qint64>(0, milliseconds) / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

// The time a game has been played: it runs only while the player can play (the window active,
// the game page shown) and adds up the stretches in between. Milliseconds of a monotonic clock,
// which a test may replace.
class PlayClock {
public:
    using TimeSource = std::function<qint64()>;
    // Every clock reads `source` from now on; an empty source brings back the steady clock.
    static void SetTimeSource(TimeSource source);
    static qint64 Now();

    // Stopped, at `elapsed`.
    void Reset(qint64 elapsed = 0);
    void SetRunning(bool running);
    bool Running() const { return since_.has_value(); }
    qint64 Elapsed() const;

private:
    qint64 base_ = 0;
    std::optional<qint64> since_;
};

// "H:MM:SS", hours as many as there are.
QString FormatPlayTime(qint64 milliseconds);

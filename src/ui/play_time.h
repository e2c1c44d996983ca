#pragma once

#include "app/play_clock.h"
#include "app/play_statistics.h"

#include <QByteArray>
#include <QString>
#include <optional>

class IniFile;

// The clock of the open game and what the statistics keep of it: a new game starts at 0, a
// saved game where its last save left it, and a completed picture gives this game's time and
// the mosaic's best. The main window says when the clock may run (SetRunning).
class PlayTime {
public:
    explicit PlayTime(QString statisticsPath = PlayStatistics::DefaultPath());

    // The game of the mosaic with the key begins: a new one (no `savedGame`) at 0, a loaded
    // saved game at the time kept for its arrangement, if any. The clock is stopped.
    void StartGame(const QByteArray& mosaicKey, const IniFile* savedGame = nullptr);
    // No game is open any more.
    void EndGame();
    // The same mosaic begins again from 0 (the game was reset).
    void Restart();
    // Runs only for an open game not yet completed.
    void SetRunning(bool running);
    bool Running() const { return clock_.Running(); }
    qint64 Elapsed() const { return clock_.Elapsed(); }
    bool HasGame() const { return !mosaicKey_.isEmpty(); }
    bool Completed() const { return completed_; }

    // The game was written as `savedGame` (as the recovery copy): its time is kept for that
    // arrangement.
    void GameSaved(const IniFile& savedGame, bool recoveryCopy = false);

    struct Result {
        qint64 game = 0;
        qint64 best = 0;
    };
    // The picture is complete: the clock stops for good and the time counts for the mosaic's
    // best. None without a game, or when it was completed already.
    std::optional<Result> Complete();

    // The arrangement of a saved game (its tiles' places) for the mosaic: the key its time is
    // kept under, the same for the file written and for the file read back.
    static QByteArray SavedGameKey(const QByteArray& mosaicKey, const IniFile& savedGame);

private:
    PlayStatistics statistics_;
    PlayClock clock_;
    QByteArray mosaicKey_;
    bool completed_ = false;
};

#pragma once

#include <QObject>
#include <QString>
#include <functional>

class GameDesk;
class IniFile;
class QTimer;

// The recovery copy of a game with unsaved changes: a saved game in the user's state folder,
// kept so that a game is not lost when the program is ended without a person to answer (the
// session ends, a termination signal) or killed. It is written atomically a few seconds after
// the last change by a single-shot timer, so an idle program does no work for it. The game's
// own file is never written here: the copy names it, for the next start to restore the game as
// that file's, still unsaved.
class RecoveryCopy : public QObject {
    Q_OBJECT

public:
    // The open game as the copy needs it; `board` is null when there is none to keep now (no
    // game, or one being opened or saved).
    struct Game {
        const GameDesk* board = nullptr;
        QString package;   // the mosaic package the game is of
        QString savedGame; // the player's saved game it is, or empty for a new game
    };
    using GameSource = std::function<Game()>;

    // How long after the last change the copy is written.
    static constexpr int kDelayMs = 3000;

    RecoveryCopy(const QString& path, GameSource source, QObject* parent = nullptr);

    // "recovery.smg" in the program's state folder.
    static QString DefaultPath();
    const QString& Path() const { return path_; }
    bool Exists() const;

    // Looks at the game (at every idle pass): a changed game whose tiles lie otherwise than at
    // the last look starts the countdown to a write again; a game without unsaved changes has
    // no copy.
    void Notice();
    // The program ends without asking: a changed game is written at once, and from now on the
    // copy is left as it is (what the ending flows do no longer touches it). False when there
    // was no changed game to write or it could not be written; an earlier copy then stays.
    bool KeepForNextStart();
    // The copy is no longer needed: the game was saved or given up, or another was opened.
    void Remove();
    // The player's saved game the copy at `path` is of; empty for a new game.
    static QString SavedGameOf(const QString& path);
    // Runs with what was written each time a copy is on the disk.
    void OnWritten(std::function<void(const IniFile&)> written) { written_ = std::move(written); }

private:
    bool Write(const Game& game);
    void TimerFired();

    QString path_;
    GameSource source_;
    std::function<void(const IniFile&)> written_;
    QTimer* timer_ = nullptr;
    quint64 lastLook_ = 0; // the arrangement at the last look; 0 for none
    bool mayExist_ = false;
    bool kept_ = false; // the program is ending: the copy is left alone
};

#pragma once

#include "platform/file_access.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// The play times the program keeps for the player, in a small text file of its own: for every
// mosaic (known by its content, wherever its file lies) the best time in which it was put
// together, and for every saved game (known by its arrangement) the time played until it was
// saved, so that the game continues its clock when it is loaded again. The recovery copy of an
// unsaved game is a saved game too, written every few seconds of play: only the last
// kMaxCopies of those are kept, so they never push the player's own saved games out.
//
// The file is read whole when asked and replaced whole, atomically, on every change. It is
// bounded: the most recently changed kMaxEntries times of each kind are kept. A file that is
// larger than kMaxFileSize, is no regular file, or holds a line that is not one of its own
// counts as empty; the next change then writes a sound one in its place.
class PlayStatistics {
public:
    static constexpr qint64 kMaxFileSize = 256 * 1024;
    static constexpr int kMaxEntries = 1000;
    static constexpr int kMaxCopies = 4;
    // A key is a hexadecimal digest of at most this many characters.
    static constexpr int kMaxKeyLength = 64;

    // The longest line the file holds: a word, a key and ten years in milliseconds.
    static constexpr qint64 kMaxLineLength = 4 + 1 + kMaxKeyLength + 1 + 12 + 1;
    static_assert((2 * kMaxEntries + kMaxCopies + 1) * kMaxLineLength < kMaxFileSize,
                  "a file the program writes is one it reads back");

    // `maxEntries` and `maxCopies` bound the kinds (tests take smaller bounds).
    explicit PlayStatistics(QString path = DefaultPath(), int maxEntries = kMaxEntries,
                            int maxCopies = kMaxCopies);
    // "play_times.txt" in the program's data folder.
    static QString DefaultPath();
    const QString& Path() const { return path_; }

    std::optional<qint64> BestTime(const QByteArray& mosaicKey) const;
    std::optional<qint64> GameTime(const QByteArray& gameKey) const;
    // A game of the mosaic was completed in `milliseconds`: it becomes the best time when it is
    // shorter. Returns the best time after it (`milliseconds` itself when the file cannot
    // be written).
    qint64 RecordCompleted(const QByteArray& mosaicKey, qint64 milliseconds,
                           FileFailure* failure = nullptr);
    // A saved game (a recovery copy) holds `milliseconds` of play. False when the file could
    // not be written.
    bool RecordSavedGame(const QByteArray& gameKey, qint64 milliseconds, bool recoveryCopy = false,
                         FileFailure* failure = nullptr);

private:
    enum class Kind { Best, Game, Copy };
    struct Entry {
        Kind kind;
        QByteArray key;
        qint64 milliseconds;
    };

    std::vector<Entry> Read() const;
    std::optional<qint64> Find(Kind kind, const QByteArray& key) const;
    // Puts the entry last (the most recent), drops the oldest beyond the bound and writes.
    bool Store(std::vector<Entry> entries, Entry entry, FileFailure* failure) const;

    QString path_;
    int maxEntries_;
    int maxCopies_;
};

/*
 * Stores play times in a text file: a header line, then one "kind key milliseconds" line per
 * entry, each ending in a line end. Read accepts the file only whole, so one malformed line makes
 * it read as empty, and the next Store then writes only its own entry. Find rereads the file on
 * every call. Store replaces the entry of the same kind and key, trims the oldest of that kind and
 * rewrites the file atomically.
 */
#include "app/play_statistics.h"

#include "platform/atomic_file.h"
#include "platform/standard_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

const QByteArray kHeader = QByteArrayLiteral("Zellora play times 1");
const QByteArray kBestWord = QByteArrayLiteral("best");
const QByteArray kGameWord = QByteArrayLiteral("game");
const QByteArray kCopyWord = QByteArrayLiteral("copy");
// Ten years of play: any number beyond it is no time the program wrote.
constexpr qint64 kLongestTime = qint64(10) * 366 * 24 * 3600 * 1000;

bool isKey(const QByteArray& key) {
    // A key is 1 to kMaxKeyLength lower-case hex digits; "AB" or "" is refused.
    if (key.isEmpty() || key.size() > PlayStatistics::kMaxKeyLength)
        return false;
    return std::all_of(key.begin(), key.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

} // namespace

PlayStatistics::PlayStatistics(QString path, int maxEntries, int maxCopies)
    : path_(std::move(path)), maxEntries_(maxEntries), maxCopies_(maxCopies) {}

QString PlayStatistics::DefaultPath() {
    return DataFolder() + QStringLiteral("play_times.txt");
}

std::vector<PlayStatistics::Entry> PlayStatistics::Read() const {
    QFile file;
    if (!OpenRegularFile(file, path_) || file.size() > kMaxFileSize)
        return {};
    // Reading one byte past the limit catches a file that grew after its size was checked.
    const QByteArray bytes = ReadAtMost(file, kMaxFileSize + 1);
    if (bytes.size() > kMaxFileSize)
        return {};
    QList<QByteArray> lines = bytes.split('\n');
    // The file ends with a line end, which leaves one empty piece.
    if (lines.isEmpty() || lines.takeFirst() != kHeader || lines.isEmpty() ||
        !lines.takeLast().isEmpty())
        return {};
    std::vector<Entry> entries;
    for (const QByteArray& line : lines) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() != 3 || !isKey(words[1]))
            return {};
        bool number = false;
        const qint64 milliseconds = words[2].toLongLong(&number);
        // The round trip refuses forms toLongLong accepts but Store never writes, such as "007" or
        // "+5".
        if (!number || milliseconds < 0 || milliseconds > kLongestTime ||
            QByteArray::number(milliseconds) != words[2])
            return {};
        if (words[0] == kBestWord)
            entries.push_back({Kind::Best, words[1], milliseconds});
        else if (words[0] == kGameWord)
            entries.push_back({Kind::Game, words[1], milliseconds});
        else if (words[0] == kCopyWord)
            entries.push_back({Kind::Copy, words[1], milliseconds});
        else
            return {};
    }
    return entries;
}

std::optional<qint64> PlayStatistics::Find(Kind kind, const QByteArray& key) const {
    const std::vector<Entry> entries = Read();
    // A saved game and a recovery copy of the same arrangement are the same game: the later
    // record counts.
    const auto sameKind = [kind](Kind other) {
        // Best matches only Best, while Game and Copy match each other, so a recovery copy and a
        // saved game share one time.
        return kind == Kind::Best ? other == Kind::Best : other != Kind::Best;
    };
    // Scanning from the end makes the last matching line win.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
        if (sameKind(entry->kind) && entry->key == key)
            return entry->milliseconds;
    return std::nullopt;
}

std::optional<qint64> PlayStatistics::BestTime(const QByteArray& mosaicKey) const {
    return Find(Kind::Best, mosaicKey);
}

std::optional<qint64> PlayStatistics::GameTime(const QByteArray& gameKey) const {
    return Find(Kind::Game, gameKey);
}

qint64 PlayStatistics::RecordCompleted(const QByteArray& mosaicKey, qint64 milliseconds,
                                       FileFailure* failure) {
    std::vector<Entry> entries = Read();
    // The stored best is kept when faster: stored 90000 and a new 120000 give 90000.
    qint64 best = std::clamp<qint64>(milliseconds, 0, kLongestTime);
    for (const Entry& entry : entries)
        if (entry.kind == Kind::Best && entry.key == mosaicKey)
            best = std::min(best, entry.milliseconds);
    if (!Store(std::move(entries), {Kind::Best, mosaicKey, best}, failure))
        return milliseconds;
    return best;
}

bool PlayStatistics::RecordSavedGame(const QByteArray& gameKey, qint64 milliseconds,
                                     bool recoveryCopy, FileFailure* failure) {
    return Store(Read(),
                 {recoveryCopy ? Kind::Copy : Kind::Game, gameKey,
                  std::clamp<qint64>(milliseconds, 0, kLongestTime)},
                 failure);
}

bool PlayStatistics::Store(std::vector<Entry> entries, Entry entry, FileFailure* failure) const {
    if (!isKey(entry.key)) {
        if (failure != nullptr)
            *failure = FileFailure{FileFailure::Cause::Other, 0, QStringLiteral("not a key")};
        return false;
    }
    // Removing the old line of this kind and key moves the new entry to the end, as the newest.
    std::erase_if(entries,
                  [&](const Entry& old) { return old.kind == entry.kind && old.key == entry.key; });
    entries.push_back(std::move(entry));
    // The oldest of the kind go first once it has more than its share.
    const Kind kind = entries.back().kind;
    const int share = kind == Kind::Copy ? maxCopies_ : maxEntries_;
    int kept = 0;
    // Counting from the newest, every entry of this kind past its share is marked with -1; with a
    // share of 2 and three Copy entries, the oldest Copy goes. A negative time is a safe mark
    // because every kept time is at least 0.
    for (auto old = entries.rbegin(); old != entries.rend(); ++old)
        if (old->kind == kind && ++kept > share)
            old->milliseconds = -1;
    std::erase_if(entries, [](const Entry& old) { return old.milliseconds < 0; });

    // Written in exactly the form Read accepts: header, one line per entry, final line end.
    QByteArray bytes = kHeader + '\n';
    for (const Entry& item : entries)
        bytes += (item.kind == Kind::Best   ? kBestWord
                  : item.kind == Kind::Game ? kGameWord
                                            : kCopyWord) +
                 ' ' + item.key + ' ' + QByteArray::number(item.milliseconds) + '\n';
    // The data folder may not exist yet on a first save.
    QDir().mkpath(QFileInfo(path_).absolutePath());
    return WriteFileAtomically(path_, bytes, failure);
}

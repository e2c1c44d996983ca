/*
 * Keeps the open game's clock and records it in the play statistics. StartGame resets the clock to
 * 0, or to the time stored under the loaded saved game's key. GameSaved stores the clock under the
 * key of the file just written, so a later load of that file finds it. Complete stops the clock
 * once and records the time for the mosaic. SavedGameKey hashes the mosaic key with the Main and
 * Dock sections, so the file written and the file read back produce the same key. A failure to
 * write the statistics goes only to stderr.
 */
#include "ui/play_time.h"

#include "platform/ini_file.h"

#include <QCryptographicHash>
#include <QDir>
#include <QTextStream>

namespace {

// Nobody asked for the statistics: a failure to keep them is noted, not shown.
void noteFailure(const QString& path, const FileFailure& failure) {
    QTextStream(stderr) << "Zellora: " << QDir::toNativeSeparators(path) << ": "
                        << failure.detail << Qt::endl;
}

} // namespace

PlayTime::PlayTime(QString statisticsPath) : statistics_(std::move(statisticsPath)) {}

QByteArray PlayTime::SavedGameKey(const QByteArray& mosaicKey, const IniFile& savedGame) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // The newline keeps the mosaic key's bytes from running into the first section header.
    hash.addData(mosaicKey + '\n');
    // The tiles' places only: the window's place and the package's path may change between
    // the save and the load without making it another game.
    for (const char* section : {"Main", "Dock"}) {
        hash.addData(QByteArray('[' + QByteArray(section) + "]\n"));
        // Keys are lower-cased and values trimmed, so a difference in key case or surrounding
        // spaces does not give a different key.
        for (const auto& [key, value] : savedGame.Entries(QString::fromLatin1(section)))
            hash.addData((key.toLower() + QLatin1Char('=') + value.trimmed() + QLatin1Char('\n'))
                             .toUtf8());
    }
    return hash.result().toHex();
}

void PlayTime::StartGame(const QByteArray& mosaicKey, const IniFile* savedGame) {
    mosaicKey_ = mosaicKey;
    completed_ = false;
    qint64 elapsed = 0;
    // No saved game or no mosaic key starts at 0, and so does an arrangement never recorded.
    if (savedGame != nullptr && !mosaicKey.isEmpty())
        elapsed = statistics_.GameTime(SavedGameKey(mosaicKey, *savedGame)).value_or(0);
    clock_.Reset(elapsed);
}

void PlayTime::EndGame() {
    mosaicKey_.clear();
    completed_ = false;
    clock_.Reset();
}

void PlayTime::Restart() {
    completed_ = false;
    clock_.Reset();
}

void PlayTime::SetRunning(bool running) {
    // After Complete, or with no game, a request to run leaves the clock stopped.
    clock_.SetRunning(running && HasGame() && !completed_);
}

void PlayTime::GameSaved(const IniFile& savedGame, bool recoveryCopy) {
    if (!HasGame())
        return;
    FileFailure failure;
    if (!statistics_.RecordSavedGame(SavedGameKey(mosaicKey_, savedGame), clock_.Elapsed(),
                                     recoveryCopy, &failure))
        noteFailure(statistics_.Path(), failure);
}

std::optional<PlayTime::Result> PlayTime::Complete() {
    if (!HasGame() || completed_)
        return std::nullopt;
    // The clock stops before Elapsed is read, so the result is the final time.
    clock_.SetRunning(false);
    completed_ = true;
    Result result;
    result.game = clock_.Elapsed();
    FileFailure failure;
    result.best = statistics_.RecordCompleted(mosaicKey_, result.game, &failure);
    // RecordCompleted gives a best time even when the write fails, so a failure shows only as a
    // non-empty detail.
    if (!failure.detail.isEmpty())
        noteFailure(statistics_.Path(), failure);
    return result;
}

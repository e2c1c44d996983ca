/*
 * Keeps a recovery copy of a game with unsaved changes on disk. Notice is called repeatedly; it
 * hashes the tiles' arrangement and restarts the single-shot timer only when the hash differs from
 * the last one. When the timer fires, the game is written through Write, which stores the board's
 * saved game plus the player's saved-game name under PreSets. An unmodified board removes the copy
 * instead. KeepForNextStart writes at once and sets kept_. After that, Notice, TimerFired, Remove
 * and KeepForNextStart all do nothing. mayExist_ lets Remove skip the file system when no copy can
 * be there.
 */
#include "ui/recovery_copy.h"
#include "desk/pre_sets.h"

#include "desk/game_desk.h"
#include "desk/one_figure.h"
#include "desk/t_game_cell.h"
#include "desk/t_my_bit_btn.h"
#include "platform/ini_file.h"
#include "platform/standard_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QTimer>
#include <utility>

namespace {

const QString kPreSets = QStringLiteral("PreSets");
// The key the copy adds to the saved-game format; readers of saved games pass over it.
const QString kSavedGameKey = QStringLiteral("RecoveryOf");

// A number that changes with the place, dock and figure of any tile (FNV-1a); never 0.
quint64 Arrangement(const GameDesk& board) {
    quint64 hash = 14695981039346656037ull;
    const auto mix = [&](qint64 value) {
        hash ^= quint64(value);
        hash *= 1099511628211ull;
    };
    for (const TMyBitBtn* tile : board.Tiles) {
        mix(tile->Cell != nullptr ? tile->Cell->Column : -1);
        mix(tile->Cell != nullptr ? tile->Cell->Row : -1);
        mix(tile->Docked ? 1 : 0);
        mix(tile->Figure != nullptr ? tile->Figure->Id : 0);
    }
    // 0 means "no last look" in lastLook_, so a hash of 0 is turned into 1.
    return hash == 0 ? 1 : hash;
}

} // namespace

RecoveryCopy::RecoveryCopy(const QString& path, GameSource source, QObject* parent)
    : QObject(parent), path_(path), source_(std::move(source)), timer_(new QTimer(this)) {
    timer_->setSingleShot(true);
    timer_->setInterval(kDelayMs);
    connect(timer_, &QTimer::timeout, this, &RecoveryCopy::TimerFired);
    // A copy left by an earlier run counts as possibly present, so the first Remove deletes it.
    mayExist_ = QFileInfo::exists(path_);
}

QString RecoveryCopy::DefaultPath() {
    return StateFolder() + QStringLiteral("recovery.smg");
}

bool RecoveryCopy::Exists() const {
    return QFileInfo(path_).isFile();
}

void RecoveryCopy::Notice() {
    if (kept_)
        return;
    const Game game = source_();
    if (game.board == nullptr)
        return;
    if (!game.board->Modified) {
        timer_->stop();
        // Clearing the last look means that the next change restarts the timer, even a change back
        // to an earlier arrangement.
        lastLook_ = 0;
        Remove();
        return;
    }
    const quint64 look = Arrangement(*game.board);
    if (look == lastLook_)
        return;
    lastLook_ = look;
    timer_->start();
}

void RecoveryCopy::TimerFired() {
    if (kept_)
        return;
    const Game game = source_();
    // The game is fetched again here because it may have been saved or closed during the delay.
    if (game.board != nullptr && game.board->Modified)
        Write(game);
}

bool RecoveryCopy::KeepForNextStart() {
    if (kept_)
        return false;
    timer_->stop();
    const Game game = source_();
    const bool written = game.board != nullptr && game.board->Modified && Write(game);
    // kept_ is set even when the write failed, so an earlier copy stays untouched from now on.
    kept_ = true;
    return written;
}

bool RecoveryCopy::Write(const Game& game) {
    IniFile ini;
    if (!game.board->WriteSavedGame(ini, game.board->WindowHead(game.package)) ||
        !ini.WriteString(kPreSets, kSavedGameKey, game.savedGame))
        return false;
    QDir().mkpath(QFileInfo(path_).absolutePath());
    // mayExist_ is set before Save, so Remove still tries to delete the file when Save reports a
    // failure.
    mayExist_ = true;
    FileFailure failure;
    if (ini.Save(path_, &failure)) {
        if (written_)
            written_(ini);
        return true;
    }
    // Nobody asked for the copy: a failure is noted, not shown.
    QTextStream(stderr) << "Zellora: " << QDir::toNativeSeparators(path_) << ": "
                        << failure.detail << Qt::endl;
    return false;
}

void RecoveryCopy::Remove() {
    if (!mayExist_ || kept_)
        return;
    timer_->stop();
    QFile::remove(path_);
    mayExist_ = false;
}

QString RecoveryCopy::SavedGameOf(const QString& path) {
    IniFile ini;
    // A file that cannot be loaded gives an empty string, the same as a new game.
    return ini.Load(path) ? ini.ReadString(kPreSets, kSavedGameKey) : QString();
}

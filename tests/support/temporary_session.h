#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

// A fresh user session for one test: its own settings folder ($XDG_CONFIG_HOME), session
// folder for the instance lock and local sockets ($XDG_RUNTIME_DIR), state folder for the
// recovery copy of an unsaved game ($XDG_STATE_HOME), data folder for the play times
// ($XDG_DATA_HOME) and machine-wide defaults
// file ($ZELLORA_DEFAULTS_FILE, absent until written). Child processes started while it lives
// inherit it. The previous environment comes back when it is destroyed.
class TemporarySession {
public:
    TemporarySession();
    ~TemporarySession();

    TemporarySession(const TemporarySession&) = delete;
    TemporarySession& operator=(const TemporarySession&) = delete;

    // A path inside the session's temporary folder.
    QString Path(const QString& relative) const;
    // The current user's store file and the defaults file.
    QString StoreFile() const;
    QString DefaultsFile() const;
    // Where the program keeps the recovery copy of an unsaved game.
    QString RecoveryFile() const;
    // Where the program keeps the play times of the mosaics.
    QString StatisticsFile() const;

    // Writes the current user's store file in the program's own format, holding only the given
    // settings (dword values of the program's key); false when that fails.
    bool WriteSettings(std::initializer_list<std::pair<const char*, quint32>> values) const;

    // Writes a file, creating its folder; false when that fails.
    static bool WriteFile(const QString& path, const QByteArray& bytes);
    // The whole file; empty when it is missing.
    static QByteArray ReadFile(const QString& path);

private:
    QTemporaryDir dir_;
    std::vector<std::pair<const char*, std::optional<QByteArray>>> saved_;
};

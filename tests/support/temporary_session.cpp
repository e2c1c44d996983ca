/*
 * Gives each test a private temporary folder and points the XDG variables and the defaults-file
 * variable into it. Their earlier values are saved first and restored by the destructor, so the
 * session must not outlive its test. The path helpers only join fixed relative paths to that
 * folder. WriteSettings builds a registry export holding dword values and writes it to StoreFile
 * through WriteFile.
 */
#include "temporary_session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const char* const kVariables[] = {"XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "XDG_STATE_HOME",
                                  "XDG_DATA_HOME", "ZELLORA_DEFAULTS_FILE"};

} // namespace

TemporarySession::TemporarySession() {
    // An unset variable is saved as nullopt, so the destructor unsets it again rather than setting
    // it to an empty value.
    for (const char* name : kVariables)
        saved_.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name))
                                                                  : std::nullopt);
    QDir().mkpath(Path(QStringLiteral("config")));
    QDir().mkpath(Path(QStringLiteral("runtime")));
    // The XDG base directory rules expect the runtime folder to be accessible to its owner only
    // (mode 0700).
    QFile::setPermissions(Path(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_CONFIG_HOME", Path(QStringLiteral("config")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", Path(QStringLiteral("runtime")).toUtf8());
    // The state and data folders are only named here, not created; WriteFile creates a folder when
    // a test writes a file into it.
    qputenv("XDG_STATE_HOME", Path(QStringLiteral("state")).toUtf8());
    qputenv("XDG_DATA_HOME", Path(QStringLiteral("data")).toUtf8());
    // Only the path is set here; the defaults file stays absent until a test writes it.
    qputenv("ZELLORA_DEFAULTS_FILE", DefaultsFile().toUtf8());
}

TemporarySession::~TemporarySession() {
    for (const auto& [name, value] : saved_) {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
}

QString TemporarySession::Path(const QString& relative) const {
    return dir_.filePath(relative);
}

QString TemporarySession::StoreFile() const {
    return Path(QStringLiteral("config/zellora/registry.reg"));
}

QString TemporarySession::RecoveryFile() const {
    return Path(QStringLiteral("state/zellora/recovery.smg"));
}

QString TemporarySession::StatisticsFile() const {
    return Path(QStringLiteral("data/zellora/play_times.txt"));
}

QString TemporarySession::DefaultsFile() const {
    return Path(QStringLiteral("defaults.reg"));
}

bool TemporarySession::WriteSettings(
    std::initializer_list<std::pair<const char*, quint32>> values) const {
    QByteArray text = "Windows Registry Editor Version 5.00\n\n"
                      "[HKEY_CURRENT_USER\\Software\\Vintaroft\\Zellora]\n";
    for (const auto& [name, value] : values)
        text += '"' + QByteArray(name) +
                "\"=dword:" + QByteArray::number(value, 16).rightJustified(8, '0') + '\n';
    return WriteFile(StoreFile(), text);
}

bool TemporarySession::WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // Fails when the open fails or when fewer bytes are written than given.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray TemporarySession::ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

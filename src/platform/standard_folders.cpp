/*
 * Works out the folders and per-user paths the program uses. Every folder goes through
 * WithTrailingSeparator, so callers can append a file name directly; SessionObjectPath returns a
 * file path instead. DocumentsFolder is the only one that creates its folder. The XDG-based ones
 * fall back to fixed places under the home folder.
 */
#include "platform/standard_folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <unistd.h>

QString WithTrailingSeparator(const QString& folder) {
    // The empty text stays empty rather than becoming "/"; "/home/u" becomes "/home/u/", and
    // "/home/u/" is returned as it is.
    return folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder
                                                                 : folder + QLatin1Char('/');
}

QString DocumentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // An empty location, a failed mkpath or a path that is no folder all give the empty text.
    if (documents.isEmpty() || !QDir().mkpath(documents) || !QFileInfo(documents).isDir())
        return QString();
    return WithTrailingSeparator(documents);
}

QString ExecutableFolder() {
    if (QCoreApplication::instance() != nullptr)
        return WithTrailingSeparator(QCoreApplication::applicationDirPath());
    // Without a QCoreApplication, applicationDirPath cannot be used, so the folder comes from the
    // /proc/self/exe link resolved to the real executable.
    return WithTrailingSeparator(
        QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath());
}

QString ShippedDataFolder() {
    // cleanPath folds "." and ".." parts of the appended relative path into a plain absolute one.
    return WithTrailingSeparator(
        QDir::cleanPath(ExecutableFolder() + QStringLiteral(ZELLORA_RELATIVE_DATA_DIR)));
}

QString StateFolder() {
    // As the XDG base directories go, a relative path in the variable is ignored.
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return WithTrailingSeparator(QDir(base).filePath(QStringLiteral("zellora")));
}

QString DataFolder() {
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (!QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return WithTrailingSeparator(QDir(base).filePath(QStringLiteral("zellora")));
}

QString SessionObjectPath(const QString& name) {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // An unset, relative or missing runtime folder falls back to the temporary folder; name "lock"
    // with user id 1000 gives a path ending in "lock-1000".
    const QString folder =
        QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir() ? runtime : QDir::tempPath();
    return QDir(folder).filePath(QStringLiteral("%1-%2").arg(name).arg(::getuid()));
}

// The file types as a desktop knows them once the program's MIME XML is installed: a mosaic
// and a saved game made by the program are recognised by their names and, renamed, by their
// contents; other ZIP archives and texts are not taken for them.
#include "desk/desk_fixture.h"
#include "desktop_tools.h"
#include "files/zip_file.h"
#include "support/temporary_session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

namespace {

const QString kMosaic = QStringLiteral("application/x-zellora-mosaic");
const QString kSavedGame = QStringLiteral("application/x-zellora-saved-game");

class MimeTypes : public BoardTest {
protected:
    void SetUp() override {
        tools = {InstalledTool("update-mime-database"), InstalledTool("xdg-mime")};
        if (tools.contains(QString()))
            GTEST_SKIP() << "needs update-mime-database and xdg-mime";
        // The database of a user who installed only the program's types, beside the system's.
        const QString packages = dataHome.filePath(QStringLiteral("mime/packages"));
        ASSERT_TRUE(QDir().mkpath(packages));
        ASSERT_TRUE(QFile::copy(SourceData(QStringLiteral("io.github.zellora.Zellora.xml")),
                                packages + QStringLiteral("/io.github.zellora.Zellora.xml")));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome.path());
        const ProgramRun update =
            RunProgram(tools[0], {dataHome.filePath(QStringLiteral("mime"))}, environment);
        ASSERT_EQ(update.exitCode, 0) << update.err.toStdString();
        ASSERT_TRUE(update.err.isEmpty()) << update.err.toStdString();
    }

    QString file(const QString& name) const { return files.filePath(name); }

    // The type `xdg-mime query filetype` gives, as the named desktop asks for it.
    QString typeOf(const QString& path, const QString& desktop) const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                                 "GNOME_DESKTOP_SESSION_ID", "XDG_SESSION_DESKTOP"})
            environment.remove(QString::fromLatin1(name));
        if (!desktop.isEmpty())
            environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), desktop);
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome.path());
        const ProgramRun run = RunProgram(
            tools[1], {QStringLiteral("query"), QStringLiteral("filetype"), path}, environment);
        return run.exitCode == 0 ? run.out.trimmed() : QStringLiteral("failed: ") + run.err;
    }

    QString copy(const QString& from, const QString& name) const {
        EXPECT_TRUE(QFile::copy(from, file(name)));
        return file(name);
    }

    QStringList tools;
    QTemporaryDir dataHome;
    QTemporaryDir files;
};

} // namespace

TEST_F(MimeTypes, MadeFilesAreKnownByNameAndByContents) {
    // A mosaic as the editor cuts it, and a game of it saved in Windows-1251 and (for a path
    // that has no Windows-1251 letters) in UTF-8 with a byte-order mark.
    QImage picture(120, 90, QImage::Format_RGB32);
    picture.fill(QColor(200, 120, 40));
    ASSERT_TRUE(picture.save(file(QStringLiteral("picture.png"))));
    const ProgramRun made = RunProgram(QStringLiteral(ZELLORA_MZT),
                                       {QStringLiteral("make"), file(QStringLiteral("picture.png")),
                                        file(QStringLiteral("made.mzt")), QStringLiteral("--grid"),
                                        QStringLiteral("3")});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    Build(2, 2, 40, 30);
    ASSERT_TRUE(desk->SaveGame(file(QStringLiteral("game.smg")), QStringLiteral("/m/made.mzt")));
    ASSERT_TRUE(desk->SaveGame(file(QStringLiteral("utf8.smg")), QStringLiteral("/m/\u65e5.mzt")));
    ASSERT_TRUE(
        TemporarySession::ReadFile(file(QStringLiteral("utf8.smg"))).startsWith("\xEF\xBB\xBF"));

    // Files that are neither.
    const QString other = file(QStringLiteral("other.zip"));
    {
        TZipFile archive;
        archive.SetUncompressed(archive.AddFile("readme.txt"), "not a mosaic");
        archive.SaveToFile(other);
    }
    ASSERT_TRUE(TemporarySession::WriteFile(file(QStringLiteral("notes")), "[Notes]\nsome text\n"));

    const struct {
        QString path;
        QString type;
    } cases[] = {
        {file(QStringLiteral("made.mzt")), kMosaic},
        {copy(file(QStringLiteral("made.mzt")), QStringLiteral("mosaic-renamed")), kMosaic},
        {file(QStringLiteral("game.smg")), kSavedGame},
        {copy(file(QStringLiteral("game.smg")), QStringLiteral("game-renamed")), kSavedGame},
        {copy(file(QStringLiteral("utf8.smg")), QStringLiteral("utf8-renamed")), kSavedGame},
        {other, QStringLiteral("application/zip")},
        {file(QStringLiteral("notes")), QStringLiteral("text/plain")},
    };
    // The generic desktop asks File::MimeInfo's mimetype, GNOME asks GLib: both read the
    // shared MIME database.
    QStringList desktops{QString()};
    if (!InstalledTool("gio").isEmpty())
        desktops << QStringLiteral("GNOME");
    if (InstalledTool("mimetype").isEmpty())
        desktops.removeFirst();
    ASSERT_FALSE(desktops.isEmpty()) << "needs mimetype (libfile-mimeinfo-perl) or gio";
    for (const QString& desktop : desktops)
        for (const auto& c : cases)
            EXPECT_EQ(typeOf(c.path, desktop), c.type)
                << QFileInfo(c.path).fileName().toStdString() << " on "
                << (desktop.isEmpty() ? "a generic desktop" : desktop.toStdString());
}

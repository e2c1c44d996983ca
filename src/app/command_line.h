#pragma once

#include <QString>
#include <QStringList>

// True for an existing file whose extension is exactly ".mzt" (mosaic) or ".smg" (saved
// game); "X.MZT" is not one.
bool IsGameFile(const QString& path);

// What "zellora --help" and "zellora --version" print: the text for a first argument of
// "--help" (or "-h") or "--version", empty for any other command line. Such a start prints and
// ends at once, before the single-instance check and without the settings or a window.
QString CommandLineInformation(const QStringList& arguments);
// "PROGRAM VERSION" and the licence, as the programs' --version prints them.
QString VersionText(const QString& program);

// What the first command-line argument asks of the program; further arguments are ignored.
class CommandLine {
public:
    enum class Request { None, RandomMosaic, OpenFile };

    // `arguments` as QCoreApplication::arguments() gives them, the program first.
    static CommandLine Parse(const QStringList& arguments);

    Request GetRequest() const { return request_; }
    // The absolute path of the game file to open, for Request::OpenFile.
    QString FilePath() const { return filePath_; }

    // The command line of this run, kept by start-up for the main window's first activation.
    static const CommandLine& Start();
    static void SetStart(const CommandLine& commandLine);

private:
    Request request_ = Request::None;
    QString filePath_;
};

#pragma once

#include <QString>
#include <QStringList>

// True for an existing file whose extension is exactly ".mzt" (mosaic) or ".smg" (saved
// game); "X.MZT" is not one.
bool IsGameFile(const QString& path);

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

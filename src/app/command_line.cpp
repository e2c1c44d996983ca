#include "app/command_line.h"

#include <QFileInfo>

bool IsGameFile(const QString& path) {
    const QFileInfo file(path);
    const QString name = file.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : name.mid(dot);
    return file.isFile() &&
           (extension == QLatin1String(".mzt") || extension == QLatin1String(".smg"));
}

CommandLine CommandLine::Parse(const QStringList& arguments) {
    CommandLine commandLine;
    if (arguments.size() < 2)
        return commandLine;
    const QString& first = arguments.at(1);
    if (first == QLatin1String("random")) {
        commandLine.request_ = Request::RandomMosaic;
    } else if (IsGameFile(first)) {
        commandLine.request_ = Request::OpenFile;
        commandLine.filePath_ = QFileInfo(first).absoluteFilePath();
    }
    return commandLine;
}

namespace {

CommandLine& startCommandLine() {
    static CommandLine commandLine;
    return commandLine;
}

} // namespace

const CommandLine& CommandLine::Start() {
    return startCommandLine();
}

void CommandLine::SetStart(const CommandLine& commandLine) {
    startCommandLine() = commandLine;
}

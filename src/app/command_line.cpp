/*
 * Reads the first command-line argument in two ways. CommandLineInformation answers the help and
 * version requests, which print and end. CommandLine::Parse turns "random" or an existing game
 * file into a request and leaves anything else as Request::None. SetStart keeps one parsed command
 * line in a function-local static, and Start hands that back; before any SetStart, Start gives a
 * default CommandLine with no request.
 */
#include "app/command_line.h"

#include <QFileInfo>

namespace {

// The help text is also the source of the manual page (help2man): the usage lines, a
// description, the arguments as an option list, then paragraphs of their own.
const char kHelp[] = R"(Usage: zellora [random | FILE.mzt | FILE.smg]
  or:  zellora --help | --version
Zellora is a picture-puzzle game with a built-in puzzle editor: cut any picture into a
mosaic, then put it together again.

Only the first argument counts; further ones are ignored.
  FILE.mzt, FILE.smg  open this mosaic or saved game once the window is up (the
                      extension exactly so, in small letters)
  random              open a mosaic chosen at random from the mosaic folder
  -h, --help          print this help and end
  --version           print the version and end
Anything else, or no argument, starts the game as usual: it reopens the last game when
the settings ask for it.

Zellora runs once per user session. A second start hands FILE.mzt or FILE.smg over to
the running game, which brings its window forward and opens the file; the second start
then ends at once.

Exit status: 1 for a start that found the game already running, 0 otherwise.
)";

} // namespace

QString CommandLineInformation(const QStringList& arguments) {
    if (arguments.size() < 2)
        return {};
    // Index 0 is the program itself, so the first real argument is at index 1; a list holding only
    // the program has already returned empty above.
    const QString& first = arguments.at(1);
    if (first == QLatin1String("--help") || first == QLatin1String("-h"))
        return QString::fromUtf8(kHelp);
    if (first == QLatin1String("--version"))
        return VersionText(QStringLiteral("zellora"));
    return {};
}

QString VersionText(const QString& program) {
    return QStringLiteral("%1 %2\n"
                          "Copyright (C) 2026 The Zellora developers.\n"
                          "License GPLv3+: GNU GPL version 3 or later "
                          "<https://gnu.org/licenses/gpl.html>.\n"
                          "This is free software: you are free to change and redistribute it.\n"
                          "There is NO WARRANTY, to the extent permitted by law.\n")
        .arg(program, QStringLiteral(ZELLORA_VERSION));
}

bool IsGameFile(const QString& path) {
    const QFileInfo file(path);
    const QString name = file.fileName();
    // The extension is taken from the last dot of the file name alone, so a dot in a folder name
    // never counts: "a.b/c" has no extension, "x.tar.mzt" gives ".mzt", and comparison below is
    // case-sensitive.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : name.mid(dot);
    // isFile() also requires the path to exist and not be a folder, so a folder named "x.mzt" is
    // not a game file.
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
        // Resolved against the working directory at parse time, so the stored path stays valid if
        // the directory changes later.
        commandLine.filePath_ = QFileInfo(first).absoluteFilePath();
    }
    return commandLine;
}

namespace {

CommandLine& startCommandLine() {
    // Built on first use and shared by Start and SetStart.
    static CommandLine commandLine;
    return commandLine;
}

} // namespace

const CommandLine& CommandLine::Start() {
    return startCommandLine();
}

void CommandLine::SetStart(const CommandLine& commandLine) {
    // Replaces the whole kept command line, request and path together.
    startCommandLine() = commandLine;
}

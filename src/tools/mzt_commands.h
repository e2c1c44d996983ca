#pragma once

#include <QPoint>
#include <QString>
#include <optional>

class Extractor;
class QTextStream;

// The commands of zellora-mzt. Each writes its report to `out`, a one-line reason to `err`
// when it fails, and returns the process's exit code.

enum MztExitCode { kMztOk = 0, kMztFailed = 1, kMztUsage = 2 };

struct MakeOptions {
    QString picture;
    QString output;
    int grid = 4;
    int shape = 1; // 1 square, 0 rectangular
    int scaleTenths = 5;
    QPoint at;
    bool bmp = false;
};

// Cuts the picture as the editor does, with the net placed by the editor's rules.
int MakeCommand(const MakeOptions& options, QTextStream& out, QTextStream& err);
// Lists the description and the entries with their sizes and CRC-32.
int InfoCommand(const QString& package, QTextStream& out, QTextStream& err);
// Reads the package as the game does and checks every entry and every tile.
int CheckCommand(const QString& package, QTextStream& out, QTextStream& err);

// What the commands share.

// Writes "zellora-mzt: PATH: REASON" to `err` as one line, control characters escaped, and
// returns kMztFailed.
int MztFail(QTextStream& err, const QString& path, const QString& reason);

// Opens the package into `reader` as the game opens it (a regular file, a whole archive within
// the limits); the reason when it cannot.
std::optional<QString> OpenMztPackage(Extractor& reader, const QString& package);

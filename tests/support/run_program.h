#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// A program run to its end, as a user runs it from a terminal.
struct ProgramRun {
    int exitCode = -1; // -1 when the program did not start or did not end normally
    QString out;
    QString err;
};

// Runs the program (at most two minutes) in the given environment and collects its output.
ProgramRun
RunProgram(const QString& program, const QStringList& arguments,
           const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

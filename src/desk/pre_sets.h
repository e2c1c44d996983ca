#pragma once

#include <QRect>
#include <QString>

class IniFile;

// The head section "PreSets" of a saved game: the format's version, the mosaic package by its
// full path and the main window's place and size when the game was saved (the frame's top-left
// corner, the client area's size). The window hands its geometry in when it saves and takes it
// back when it loads; the board writes and reads the rest of the file.
struct PreSets {
    QString SrcFile;
    // Left, Top, WindowWidth, WindowHeight; these defaults stand for values the file lacks.
    QRect Window{1, 1, 800, 600};

    // The package's path as written, or with "\" read as the folder separator when only that
    // path exists (saved games written elsewhere use "\").
    QString ExistingSrcFile() const;

    // The section as the file has it; values it lacks keep their defaults.
    static PreSets Read(const IniFile& game);
    // Writes the section with the version "2.2"; false when a value cannot be written (a line
    // break in the path).
    bool Write(IniFile& game) const;
};

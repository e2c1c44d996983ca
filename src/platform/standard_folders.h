#pragma once

#include <QString>

// Where the program finds its own files and meets other instances of itself.

// The folder with a "/" at its end, the form in which the program keeps folders (no folder stays
// the empty text).
QString WithTrailingSeparator(const QString& folder);

// The user's Documents folder with a trailing separator, made if missing; the empty text when
// there is none and it cannot be made.
QString DocumentsFolder();

// The folder of the running executable, with a trailing separator.
QString ExecutableFolder();

// The folder of the files the program ships (machine-wide defaults, bundled mosaics), found
// relative to the executable so the build tree and an installation work alike.
QString ShippedDataFolder();

// The program's folder for state that outlives a run but is no setting (the recovery copy of an
// unsaved game): "zellora" in $XDG_STATE_HOME, or in ~/.local/state without it, with a trailing
// separator. It is not made here.
QString StateFolder();

// The program's folder for the player's own data that no setting holds (the play times of the
// mosaics): "zellora" in $XDG_DATA_HOME, or in ~/.local/share without it, with a trailing
// separator. It is not made here.
QString DataFolder();

// A path for a per-user, per-session object (instance lock, local socket) named `name`: in
// $XDG_RUNTIME_DIR when the session has one, else in the temporary folder. The user's id is part
// of the name, so users sharing a temporary folder never meet.
QString SessionObjectPath(const QString& name);

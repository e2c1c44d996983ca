#pragma once

#include <QStringList>

// The whole life of the program: single instance, program-wide objects, the main window, the
// message loop and the tear-down. Returns the process exit code: 1 for a second instance,
// which hands its game file to the running one, else 0.
int RunZellora(int argc, char** argv);

// The life of the first instance once it holds the instance lock and the application object
// exists: program data and settings, the main window and its message loop, the settings saved,
// the tear-down. An error escaping it is shown in an error box. Returns 0.
int RunFirstInstance(const QStringList& arguments);

class QWidget;

// Where the language package lies: the program data folder (share/zellora, in the build tree
// as installed).
QString LanguagePackagePath();

// Shows the splash window when ShowSplashOnStart asks for it and returns its result: 1 to go on
// into the message loop (also without a splash), 2 when the player ended the program with Esc.
int ShowSplashWhenAsked(QWidget* mainWindow);

#pragma once

#include <QString>
#include <QStringList>

// The run-time text with the given index in the current language (the built-in Russian table
// until a language replaces it); the empty text for an index outside the table.
QString DynamicText(int index);
// Replaces the table of the current language (the language parameters do this).
void SetDynamicTexts(const QStringList& texts);

// Texts the program added after the first 50, by name.
enum DynamicTextIndex : int {
    // Why a file could not be read or written (FileFailureText).
    kTextNoPermission = 50,
    kTextDiskFull = 51,
    kTextReadOnly = 52,
    kTextFolderMissing = 53,
    kTextFileTooLarge = 54,
    kTextIsFolder = 55,
    kTextNotRegularFile = 56,
    // %1: the settings file.
    kTextSettingsNotSaved = 57,
    // The question at a start that finds the recovery copy of an unsaved game.
    kTextRestoreUnsavedGame = 59,
};

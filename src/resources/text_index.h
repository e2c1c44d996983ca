#pragma once

// The indices of the run-time texts (DynamicText), one table for every text the program shows
// apart from the captions and hints of its controls. 0 to 49 are the table every language's
// dynamic file carries, each at its number; the program's own texts follow from 50 on, where a
// dynamic file may carry them too (a file that stops earlier leaves them in Russian).
enum TextIndex : int {
    kTextProductName = 0,
    kTextMosaicTooLarge = 12, // the opened mosaic does not fit the screen
    kTextMosaicTooLargeCaption = 13,
    kTextCannotRead = 14, // caption of the messages about files that cannot be opened
    kTextUnknownPictureFormat = 15,
    kTextPictureTooLarge = 16,
    kTextPictureTooLargeCaption = 17,
    kTextMosaicFilter = 18, // the extension is appended
    kTextOpenMosaicTitle = 19,
    kTextSaveGameTitle = 20,
    kTextSavedGameFilter = 21, // the extension is appended
    kTextLoadGameTitle = 22,
    kTextPictureFilter = 23,
    kTextOpenPictureTitle = 24,
    kTextMosaicDefaultName = 25,
    kTextSaveMosaicTitle = 26,
    kTextSaveGameQuestion = 27,
    kTextSaveGameQuestionCaption = 28,
    kTextFileMissing = 29,
    kTextGalleryAddress = 34,
    kTextAboutFirst = 35, // the two texts of the sheet "О программе"
    kTextAboutSecond = 36,
    kTextHelpFile = 38,
    kTextFirstSkinName = 39, // the ten built-in skins' names, up to 48

    // Why a file could not be read or written (FileFailureText).
    kTextNoPermission = 50,
    kTextDiskFull = 51,
    kTextReadOnly = 52,
    kTextFolderMissing = 53,
    kTextFileTooLarge = 54,
    kTextIsFolder = 55,
    kTextNotRegularFile = 56,
    kTextSettingsNotSaved = 57, // %1: the settings file
    kTextMosaicTileUnfit = 58,  // %1: the tile's entry name
    // Why a saved game does not fit its mosaic's board.
    kTextSavedGameUnknownTile = 59, // %1: the tile's name
    kTextSavedGameBadPlace = 60,    // %1: the tile's name, %2: its place
    // Saving, opening and reading that failed.
    kTextMosaicNotSaved = 61,
    kTextGameNotSaved = 62, // %1: the saved game's file
    kTextMosaicDescriptionDamaged = 63,
    kTextMosaicArchiveDamaged = 64,
    kTextNoMosaicFolder = 65,
    kTextArchiveReadError = 66,       // the archive's path follows
    kTextEntryTextUnreadable = 67,    // %1: the entry, %2: why
    kTextEntryPictureUnreadable = 68, // %1: the entry, %2: why
    kTextMosaicGridDamaged = 69,      // %1 columns, %2 rows
    kTextMosaicFirstTileMissing = 70, // %1: the tile's entry name
    // The buttons of the message boxes.
    kTextButtonOk = 71,
    kTextButtonYes = 72,
    kTextButtonNo = 73,
    kTextButtonCancel = 74,
    // The question at a start that finds the recovery copy of an unsaved game.
    kTextRestoreUnsavedGame = 75,
    // The sheet "О программе" and the settings page.
    kTextAboutVersion = 76, // %1: the program's version
    kTextAboutPhotos = 77,  // the credits of the photographs that come with the program
    kTextAboutLicence = 78,
    kTextChooseFolder = 79, // the title of the folder dialog of the folder editors
    // The language's translation of Qt's own dialogs and buttons: the plain name of a file in
    // Qt's translations folder ("qtbase_ru"), or empty for Qt's built-in English.
    kTextQtTranslation = 80,
    kTextLanguageFileTooLarge = 81, // %1: the entry of the language package, %2: the bound

    kDynamicTextCount
};

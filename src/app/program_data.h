#pragma once

#include "app/net_param.h"
#include "app/recent_files_list.h"

#include <QString>

#include <memory>

class QWidget;

// The pages of the main window, as ActivePage counts them.
enum PageIndex : int { kGamePage = 0, kEditorPage = 1 };

// The program-wide state that outlives a single game: settings, folders, the two nets, tile
// naming, the recent list. Every part of the program reads and writes its fields directly.
class ProgramDATA {
public:
    explicit ProgramDATA(QWidget* ownerWindow = nullptr);
    ~ProgramDATA();

    ProgramDATA(const ProgramDATA&) = delete;
    ProgramDATA& operator=(const ProgramDATA&) = delete;

    // Keeps ExtPattern ".jpg" exactly when CompressLevel is on, ".bmp" otherwise.
    void SetCompressLevel(bool on);
    // The NamePattern of a new program data, the editor's own.
    static QString DefaultNamePattern() { return QStringLiteral("tile"); }
    // The user's Documents folder (created if missing) for the three folders, or empty texts.
    void SetDefaultFolders();
    QString GetLastFile() const;
    void SetLastFile(const QString& path);
    void SetAppTitle(const QString& title);

    std::unique_ptr<NetPARAM> GameNet;
    std::unique_ptr<NetPARAM> EditorNet;
    int ActivePage = kGamePage;
    QString Path_to_repos;
    QString Path_to_saved;
    QString Path_to_img;
    QString MosaicFileName;
    QString NamePattern;
    QString ExtPattern;
    std::unique_ptr<RecentFilesList> RecentFiles;
    QWidget* OwnerWindow = nullptr;
    int ActiveSkin = -1;
    bool FirstRun = true;
    bool CompressLevel = true;
    bool MsStickInput = true;
    bool ButsFrame = false;
    bool AutoLoadLastGame = true;
    bool ShowHints = true;
    bool ShowSplashOnStart = true;
    // Moves can be undone and redone (the settings page's "Отмена ходов").
    bool UndoMoves = true;
    QString ExeDir;
    QString Last_language;
    bool DiagnosticMode = false;
    QString AppTitle;
    // The player's aids, each of which the settings page can switch off: the finished picture
    // while Space is held, the play times, and the offer to scale down a picture larger than
    // the screen in the editor.
    bool ShowFinishedPicture = true;
    bool KeepPlayTimes = true;
    bool OfferScaledPicture = true;
};

// The one program data object, set by start-up for the life of the program and null outside it.
extern ProgramDATA* ProgramData;

/*
 * Gives the program-wide data its start values and keeps two derived fields in step: the extension
 * follows the compression switch, and the last file is the head of the recent list. The settings
 * store overwrites these values after construction.
 */
#include "app/program_data.h"

#include "platform/standard_folders.h"

ProgramDATA* ProgramData = nullptr;

ProgramDATA::ProgramDATA(QWidget* ownerWindow)
    : GameNet(std::make_unique<NetPARAM>()), EditorNet(std::make_unique<NetPARAM>()),
      RecentFiles(std::make_unique<RecentFilesList>()), OwnerWindow(ownerWindow) {
    ExeDir = ExecutableFolder();
    NamePattern = DefaultNamePattern();
    FirstRun = true;
    // Going through the method rather than the field makes ExtPattern start as ".jpg" along with
    // it.
    SetCompressLevel(true);
    SetDefaultFolders();
    MosaicFileName = QStringLiteral(".mzt");
    Last_language = QStringLiteral("Russian");
    ActivePage = kGamePage;
    MsStickInput = true;
    ButsFrame = false;
    AutoLoadLastGame = true;
    ShowHints = true;
    ShowSplashOnStart = true;
    DiagnosticMode = false;
    ActiveSkin = -1;
}

ProgramDATA::~ProgramDATA() = default;

void ProgramDATA::SetCompressLevel(bool on) {
    CompressLevel = on;
    ExtPattern = on ? QStringLiteral(".jpg") : QStringLiteral(".bmp");
}

void ProgramDATA::SetDefaultFolders() {
    const QString folder = DocumentsFolder();
    Path_to_repos = folder;
    Path_to_saved = folder;
    Path_to_img = folder;
}

// An empty recent list gives an empty text.
QString ProgramDATA::GetLastFile() const {
    return RecentFiles->Item(0);
}

// The path moves to the front if it is already listed; an empty path changes nothing.
void ProgramDATA::SetLastFile(const QString& path) {
    RecentFiles->Add(path, true);
}

void ProgramDATA::SetAppTitle(const QString& title) {
    AppTitle = title;
}

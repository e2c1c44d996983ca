// Opening mosaics and saved games, saving, resetting, the save query and the start-up loading.
#include "app/command_line.h"
#include "app/program_data.h"
#include "app/recent_files_list.h"
#include "desk/board_input.h"
#include "desk/game_desk.h"
#include "desk/picto_pair_list.h"
#include "desk/pre_sets.h"
#include "desk/undo_history.h"
#include "files/description.h"
#include "files/extractor.h"
#include "files/mosaic_package.h"
#include "files/zip_file.h"
#include "lang/dynamic_text.h"
#include "lang/file_failure_text.h"
#include "net/t_image.h"
#include "platform/ini_file.h"
#include "platform/random.h"
#include "platform/standard_folders.h"
#include "platform/window_message.h"
#include "resources/builtin_texts.h"
#include "ui/figure_actions.h"
#include "ui/play_time.h"
#include "ui/recovery_copy.h"
#include "ui/screen_fit.h"
#include "ui/settings_page.h"
#include "ui/zel_main_form.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <exception>
#include <optional>

namespace {

// The hourglass pointer for the life of the object.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The extension as the file name writes it, with its dot; empty without one.
QString extensionOf(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

// Whether new files can be written into the folder, or into the folder once it is made: the
// bundled mosaics' folder of an installation, for one, is read-only for its players.
bool canHoldNewFiles(const QString& folder) {
    QFileInfo nearest(folder);
    while (!nearest.exists() && !nearest.isRoot() &&
           nearest.absolutePath() != nearest.absoluteFilePath())
        nearest.setFile(nearest.absolutePath());
    return nearest.isDir() && nearest.isWritable();
}

bool isExistingSavedGame(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isFile() &&
           extensionOf(path) == QLatin1String(".smg");
}

// The head of the recent list with the extension ".smg", or "Мозаика.smg" without one.
QString proposedSavedGameName() {
    const QString head = ProgramData->GetLastFile();
    if (head.isEmpty())
        return DynamicText(kTextMosaicDefaultName) + QStringLiteral(".smg");
    const QString name = QFileInfo(head).fileName();
    if (extensionOf(name).toLower() == QLatin1String(".smg"))
        return name;
    return name.left(name.size() - extensionOf(name).size()) + QStringLiteral(".smg");
}

} // namespace

void TZelMainForm::ShowMessage(const QString& text, const QString& caption) {
    Dialogs::Current().MessageBox(text, caption, Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
}

// --- folders, caption and dialogs

void TZelMainForm::SetReposDir(const QString& folder) {
    reposDir_ = folder;
    ProgramData->Path_to_repos = folder;
    settings_->ShowReposDir(folder);
}

void TZelMainForm::SetSavedDir(const QString& folder) {
    savedDir_ = folder;
    ProgramData->Path_to_saved = folder;
    settings_->ShowSavedDir(folder);
}

void TZelMainForm::SetImgDir(const QString& folder) {
    imgDir_ = folder;
    ProgramData->Path_to_img = folder;
}

void TZelMainForm::SetWindowCaption(const QString& name) {
    setWindowTitle(name.isEmpty() ? ProgramData->AppTitle
                                  : ProgramData->AppTitle + QStringLiteral(" :: ") + name);
}

void TZelMainForm::PrepareOpenDialog(int kind) {
    const QString mosaics = DynamicText(kTextMosaicFilter) + QStringLiteral(".mzt");
    const QString savedGames = DynamicText(kTextSavedGameFilter) + QStringLiteral(".smg");
    // Fields: title, filter, folder, file name, default extension.
    if (kind == kDialogMosaic)
        OFD_LoadFile = {
            DynamicText(kTextOpenMosaicTitle), mosaics, QDir(reposDir_).absolutePath(), {}, "mzt"};
    else if (kind == kDialogLoadGame)
        OFD_LoadFile = {DynamicText(kTextLoadGameTitle), savedGames, savedDir_, {}, "smg"};
    else if (kind == kDialogPicture)
        OFD_LoadFile = {DynamicText(kTextOpenPictureTitle),
                        DynamicText(kTextPictureFilter),
                        imgDir_,
                        {},
                        OFD_LoadFile.defaultSuffix};
}

void TZelMainForm::PrepareSaveDialog(int kind) {
    if (kind == kDialogMosaicExport) {
        // A new mosaic cannot go where the player may not write; the Documents folder can take it.
        const QString folder = canHoldNewFiles(reposDir_) ? reposDir_ : DocumentsFolder();
        SFD_SaveFile = {DynamicText(kTextSaveMosaicTitle),
                        DynamicText(kTextMosaicFilter) + QStringLiteral(".mzt"), folder,
                        DynamicText(kTextMosaicDefaultName) + QStringLiteral(".mzt"), "mzt"};
    } else if (kind == kDialogSaveGame)
        SFD_SaveFile = {DynamicText(kTextSaveGameTitle),
                        DynamicText(kTextSavedGameFilter) + QStringLiteral(".smg"), savedDir_,
                        proposedSavedGameName(), "smg"};
}

// --- the update handlers, run at every idle pass

void TZelMainForm::A_SaveGameUpdate() {
    if (HasGame()) {
        A_SaveGameAs->setEnabled(true);
        if (!board_->Modified)
            A_SaveGame->setEnabled(false);
        else if (isExistingSavedGame(ProgramData->GetLastFile()))
            A_SaveGame->setEnabled(true);
    } else {
        // Without a game there is nothing to save: a save would write nothing and say nothing.
        A_SaveGameAs->setEnabled(false);
        A_SaveGame->setEnabled(false);
    }
    LayoutControls();
}

void TZelMainForm::A_ResetGameUpdate() {
    MI_ResetGame->setEnabled(HasGame());
}

void TZelMainForm::A_ContinueLastGameUpdate() {
    const RecentFilesList& recent = *ProgramData->RecentFiles;
    if (recent.Count() == 0) {
        MI_ContinueLastGame->menuAction()->setEnabled(false);
        return;
    }
    for (int i = 0; i < 10; ++i) {
        QAction* item = RecentItems[i];
        const bool used = i < recent.Count();
        if (used) {
            item->setData(i + 1);
            // A menu text takes "&" for the mark of a shortcut key; the path shows it as is.
            item->setText(QString(recent.Item(i)).replace(QLatin1Char('&'), QLatin1String("&&")));
            item->setToolTip(recent.Item(i));
        }
        item->setVisible(used);
    }
    MI_ContinueLastGame->menuAction()->setEnabled(true);
}

// --- the save query and the actions

bool TZelMainForm::QuerySaveGame() {
    if (!HasGame() || !board_->Modified)
        return true;
    const GameFlow flow(*this);
    const int answer = Dialogs::Current().MessageBox(
        DynamicText(kTextSaveGameQuestion), DynamicText(kTextSaveGameQuestionCaption),
        Dialogs::Buttons::YesNoCancel, Dialogs::Icon::Question);
    if (answer == Dialogs::Yes) {
        A_SaveGameExecute();
        ProcessPendingMessages();
        // A save that did not happen (its dialog cancelled, the file not written) keeps the
        // game: going on would lose it.
        return !HasGame() || !board_->Modified;
    }
    if (answer == Dialogs::Cancel) {
        ProcessPendingMessages();
        return false;
    }
    board_->Modified = false;
    board_->History().MarkSaved();
    return true;
}

void TZelMainForm::A_NewGameExecute() {
    ChooseAndOpen(kDialogMosaic, QStringLiteral(".mzt"));
}

void TZelMainForm::A_LoadGameExecute() {
    ChooseAndOpen(kDialogLoadGame, QStringLiteral(".smg"));
}

void TZelMainForm::ChooseAndOpen(int dialogKind, const QString& extension) {
    const GameFlow flow(*this);
    if (!QuerySaveGame())
        return;
    PrepareOpenDialog(dialogKind);
    const QString path = Dialogs::Current().OpenFileName(OFD_LoadFile);
    if (!path.isEmpty() && QFileInfo(path).isFile() && extensionOf(path).toLower() == extension)
        OpenGameFile(path);
    ProcessPendingMessages();
}

void TZelMainForm::OpenGameFile(const QString& path) {
    const QFileInfo file(path);
    const QString extension = extensionOf(path).toLower();
    if (extension == QLatin1String(".mzt")) {
        SetReposDir(WithTrailingSeparator(file.absolutePath()));
        ProgramData->MosaicFileName = file.fileName();
        OpenGame(QString());
    } else if (extension == QLatin1String(".smg")) {
        SetSavedDir(WithTrailingSeparator(file.absolutePath()));
        const WaitCursor waiting;
        OpenGame(file.absoluteFilePath());
    }
}

QString TZelMainForm::SourcePackagePath() const {
    const QString loaded = extractor_->LoadedPath();
    return QDir::toNativeSeparators(
        loaded.isEmpty() ? WithTrailingSeparator(reposDir_) + ProgramData->MosaicFileName : loaded);
}

bool TZelMainForm::SaveGameTo(const QString& filePath) {
    if (!BeginBusy())
        return false;
    bool saved = false;
    std::optional<FileFailure> failure = FileFailure();
    {
        const WaitCursor waiting;
        try {
            saved = board_->SaveGame(filePath, PreSets{SourcePackagePath(), QRect(pos(), size())},
                                     &*failure);
        } catch (const std::exception&) {
            saved = false;
            failure.reset();
        }
    }
    EndBusy();
    if (!saved) {
        QString text = DynamicText(kTextGameNotSaved).arg(QDir::toNativeSeparators(filePath));
        if (failure && !failure->detail.isEmpty())
            text += QLatin1Char('\n') + FileFailureText(*failure);
        ShowMessage(text, DynamicText(kTextSaveGameTitle));
        return false;
    }
    board_->Modified = false;
    IniFile written;
    if (board_->WriteSavedGame(written, PreSets{}))
        PlayClockOfSavedGame(written);
    board_->History().MarkSaved();
    return true;
}

void TZelMainForm::A_SaveGameExecute() {
    const GameFlow flow(*this);
    const QString head = ProgramData->GetLastFile();
    if (!isExistingSavedGame(head)) {
        A_SaveGameAsExecute();
        return;
    }
    if (HasGame() && SaveGameTo(head))
        SetWindowCaption(QFileInfo(head).fileName());
}

void TZelMainForm::A_SaveGameAsExecute() {
    const GameFlow flow(*this);
    PrepareSaveDialog(kDialogSaveGame);
    const QString path = Dialogs::Current().SaveFileName(SFD_SaveFile);
    if (path.isEmpty()) {
        ProcessPendingMessages();
        return;
    }
    const QFileInfo file(path);
    SetSavedDir(WithTrailingSeparator(file.absolutePath()));
    // The new file heads the recent list only once it holds the game.
    if (HasGame() && SaveGameTo(file.absoluteFilePath())) {
        ProgramData->SetLastFile(file.absoluteFilePath());
        SetWindowCaption(file.fileName());
    }
    ProcessPendingMessages();
}

void TZelMainForm::A_SaveExecute() {
    menuPoint_ = ToolButton4->mapToGlobal(QPoint(-10, -64));
    PopupMenu2->popup(menuPoint_);
}

void TZelMainForm::ToolButton1Click() {
    menuPoint_ = ToolButton1->mapToGlobal(QPoint(-10, -100));
    PopupMenu1->popup(menuPoint_);
}

void TZelMainForm::A_ResetGameExecute() {
    if (!HasGame() || !BeginBusy())
        return;
    figures_->ResetFigures();
    board_->ResetGame();
    HidePlayTimes();
    playTime_->Restart();
    EndBusy();
}

void TZelMainForm::A_ContinueLastGameExecute(QObject* sender) {
    if (sender == MI_ContinueLastGame->menuAction())
        return;
    QString path = ProgramData->GetLastFile();
    if (const auto* item = qobject_cast<const QAction*>(sender); item && item->data().isValid())
        path = ProgramData->RecentFiles->Item(item->data().toInt() - 1);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    const GameFlow flow(*this);
    if (!QuerySaveGame())
        return;
    OpenGameFile(path);
    PageControl1->update();
    Panel1->update();
    ProcessPendingMessages();
}

// --- opening

void TZelMainForm::OpenGame(const QString& savedGamePath) {
    if (ProgramData == nullptr || !BeginBusy())
        return;
    // The game whose changes the copy keeps is given up for another.
    if (savedGamePath != recovery_->Path())
        recovery_->Remove();
    DestroyBoard();
    // A package that is refused leaves nothing of its own behind for the editor to write.
    const QString namePattern = ProgramData->NamePattern;
    try {
        OpenGameSteps(savedGamePath);
    } catch (...) {
        DestroyBoard();
    }
    // However the opening ended, the window comes back to a usable state.
    LayoutControls();
    Panel1->setEnabled(true);
    ProcessPendingMessages();
    ShowToolbars(true);
    P_Bottom->setVisible(true);
    PlaceSidePanels();
    // The package's tile format served only for decoding; the export setting is the user's.
    ProgramData->SetCompressLevel(A_MozCompressLevel->isChecked());
    // Without a board the start picture and the bare title come back, whatever step failed.
    if (!HasGame()) {
        ProgramData->NamePattern = namePattern;
        DestroyBoard();
        Splash_Img1->setVisible(true);
        SetWindowCaption(QString());
    }
    ProcessPendingMessages();
    EndBusy();
}

bool TZelMainForm::BeginBusy() {
    if (busy_)
        return false;
    busy_ = true;
    return true;
}

void TZelMainForm::EndBusy() {
    busy_ = false;
    ReplayWaitingRequests();
}

void TZelMainForm::ReplayWaitingRequests() {
    if (busy_ || gameFlows_ > 0)
        return;
    if (openRequestWaiting_) {
        openRequestWaiting_ = false;
        PostWindowMessage(this, WM_OPEN_FILE_REQUEST);
    }
    if (closeWaiting_) {
        closeWaiting_ = false;
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

void TZelMainForm::OpenGameSteps(const QString& savedGamePath) {
    QString folder = reposDir_;
    IniFile savedGame;
    std::optional<QRect> savedGeometry; // set for a saved game whose package exists

    ShowToolbars(false);
    P_Bottom->setVisible(false);
    P_Hint->setVisible(false);
    UpdateFiguresButton();
    Panel1->setEnabled(false);
    ProcessPendingMessages();
    SetWindowCaption(QString());
    Splash_Img1->setVisible(false);

    if (!savedGamePath.isEmpty()) {
        // A file that cannot be read is no game of the last mosaic (what a saved game without
        // a package means): the player is told why.
        FileFailure failure;
        if (!savedGame.Load(savedGamePath, &failure)) {
            ShowMessage(savedGamePath + QLatin1Char('\n') + FileFailureText(failure),
                        DynamicText(kTextCannotRead));
            return;
        }
        const PreSets head = PreSets::Read(savedGame);
        const QString source = head.ExistingSrcFile();
        if (!source.isEmpty() && QFileInfo(source).isFile()) {
            const QFileInfo package(QFileInfo(source).absoluteFilePath());
            ProgramData->MosaicFileName = package.fileName();
            folder = package.absolutePath();
            savedGeometry = head.Window;
        } else if (!source.isEmpty()) {
            // A folder, a device or a pipe in the package's place is there but cannot be read.
            FileFailure why;
            if (IsRegularFile(source, &why) || why.cause == FileFailure::Cause::FileMissing)
                ShowMessage(source, DynamicText(kTextFileMissing));
            else
                ShowMessage(source + QLatin1Char('\n') + FileFailureText(why),
                            DynamicText(kTextCannotRead));
            return;
        }
    }

    const QString packagePath = WithTrailingSeparator(folder) + ProgramData->MosaicFileName;
    if (!extractor_->SetSource(packagePath))
        return;
    try {
        BuildBoard(packagePath, savedGamePath, savedGame, savedGeometry);
    } catch (const std::exception& error) {
        // A package that cannot make a board is refused with the reason.
        DestroyBoard();
        QString reason = QString::fromStdString(error.what());
        if (const auto* fault = dynamic_cast<const MosaicError*>(&error)) {
            if (fault->Where == MosaicError::Part::Tile)
                reason = DynamicText(kTextMosaicTileUnfit).arg(fault->Entry);
            else if (fault->Where == MosaicError::Part::Description)
                reason = DynamicText(kTextMosaicDescriptionDamaged);
            else
                reason = DynamicText(kTextMosaicArchiveDamaged);
            reason += QLatin1Char('\n') + fault->Detail;
        } else if (dynamic_cast<const ZipError*>(&error) != nullptr) {
            reason = DynamicText(kTextMosaicArchiveDamaged) + QLatin1Char('\n') + reason;
        }
        ShowMessage(QDir::toNativeSeparators(packagePath) + QStringLiteral("\n\n") + reason,
                    DynamicText(kTextCannotRead));
    }
}

void TZelMainForm::BuildBoard(const QString& packagePath, const QString& savedGamePath,
                              const IniFile& savedGame, const std::optional<QRect>& savedGeometry) {
    if (!savedGeometry) {
        SetWindowCaption(QFileInfo(ProgramData->MosaicFileName).completeBaseName());
        ProgramData->SetLastFile(packagePath);
    }
    // An archive that cannot be read at all has been reported by the reader.
    if (!extractor_->Open())
        return;
    // Everything but the tiles' pixels is checked here, before the window changes.
    const MosaicDescription mosaic = ReadMosaicDescription(*extractor_);
    NetPARAM& net = *ProgramData->GameNet;
    net.X_Size = mosaic.Columns;
    net.Y_Size = mosaic.Rows;
    net.Shape = mosaic.Shape;
    ProgramData->NamePattern = mosaic.NamePattern;
    // Only ".jpg" exactly means JPEG tiles; any other text, ".JPG" too, means BMP.
    ProgramData->SetCompressLevel(mosaic.JpegTiles);
    if (!FitWindowToMosaic(mosaic.Cell))
        return;
    update();
    ProcessPendingMessages();

    board_ = std::make_unique<GameDesk>(net, Panel1);
    if (savedGeometry) {
        MakeWindowNormal();
        PageControl1->setVisible(false);
        // A place on a screen that is not there any more (a second monitor) would put the
        // window out of reach: it then stays where it is. A size larger than the screen (saved
        // on a larger one, or a damaged file) is cut to what the screen shows.
        const QRect area = AvailableArea(this, savedGeometry->center());
        const bool onScreen = area.contains(savedGeometry->center());
        PlaceWindowWithin(this,
                          QRect(onScreen ? savedGeometry->topLeft() : pos(), savedGeometry->size()),
                          area);
        PageControl1->setVisible(true);
        board_->TilesHidden = true;
    }
    ProcessPendingMessages();
    if (!savedGeometry)
        board_->ShuffleOnLayout = true;
    board_->BuildTiles(*extractor_, ProgramData->NamePattern, ProgramData->ExtPattern, mosaic.Cell);
    // The board holds every tile's pixels now; the compressed copies are not needed while the
    // game lasts.
    extractor_->ReleaseContents();
    board_->StickMode = A_StickButtons->isChecked();
    board_->History().SetEnabled(A_UndoMoves->isChecked());
    board_->SetShowFrames(A_ButsFrame->isChecked());
    connect(board_->Input(), &BoardInput::TileReleased, this,
            &TZelMainForm::BringGameToolbarsToFront);
    if (!savedGeometry) {
        StartPlayClock(nullptr);
        return;
    }

    MakeWindowNormal();
    QString error;
    if (board_->LoadGame(savedGame, &error)) {
        board_->TilesHidden = false;
        ProgramData->SetLastFile(savedGamePath);
        SetWindowCaption(QFileInfo(ProgramData->GetLastFile()).fileName());
        UpdateFiguresButton();
        StartPlayClock(&savedGame);
    } else {
        ShowMessage(error.isEmpty() ? savedGamePath : savedGamePath + QLatin1Char('\n') + error,
                    DynamicText(kTextCannotRead));
        DestroyBoard();
    }
}

bool TZelMainForm::FitWindowToMosaic(QSize cell) {
    if (cell.isEmpty())
        return true;
    const NetPARAM& net = *ProgramData->GameNet;
    const qint64 w = qint64(cell.width()) * net.X_Size;
    const qint64 h = qint64(cell.height()) * net.Y_Size;
    MakeWindowNormal();
    const QRect area = AvailableArea(this);
    const QSize page = PageControl1->currentWidget()->size();
    // The frame and the page tabs round the board panel.
    const QSize chrome = frameGeometry().size() - page;
    std::optional<QSize> panel;
    if (w <= area.width() && h <= area.height())
        panel = MosaicPanelSize({QSize(int(w), int(h)), cell, sToolBar1->sizeHint().height() + 1},
                                page, area.size() - chrome);
    if (!panel) {
        ShowMessage(DynamicText(kTextMosaicTooLarge), DynamicText(kTextMosaicTooLargeCaption));
        return false;
    }
    if (*panel != page)
        PlaceWindowWithin(this, QRect(pos(), size() + *panel - page), area);
    return true;
}

void TZelMainForm::MakeWindowNormal() {
    setWindowState(windowState() &
                   ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

// --- start-up loading

void TZelMainForm::StartUpLoading() {
    if (RestoreRecoveryCopy())
        return;
    const CommandLine& commandLine = CommandLine::Start();
    if (commandLine.GetRequest() != CommandLine::Request::None || ProgramData->FirstRun) {
        if (commandLine.GetRequest() == CommandLine::Request::RandomMosaic ||
            ProgramData->FirstRun) {
            ProgramData->FirstRun = false;
            const QString mosaic = PickRandomMosaic();
            if (!mosaic.isEmpty()) {
                ProgramData->SetLastFile(mosaic);
                A_ContinueLastGameExecute(this);
            }
        } else if (IsGameFile(commandLine.FilePath())) {
            ProgramData->SetLastFile(commandLine.FilePath());
            A_ContinueLastGameExecute(this);
        }
    } else if (ProgramData->AutoLoadLastGame && IsGameFile(ProgramData->GetLastFile())) {
        A_ContinueLastGameExecute(this);
    }
}

// --- the recovery copy

void TZelMainForm::CreateRecoveryCopy() {
    recovery_ = new RecoveryCopy(RecoveryCopy::DefaultPath(), [this] {
        RecoveryCopy::Game game;
        if (ProgramData == nullptr || busy_ || !HasGame())
            return game;
        game.board = board_.get();
        game.package = SourcePackagePath();
        if (const QString head = ProgramData->GetLastFile(); isExistingSavedGame(head))
            game.savedGame = head;
        return game;
    }, this);
    recovery_->OnWritten([this](const IniFile& copy) { PlayClockOfSavedGame(copy, true); });
}

bool TZelMainForm::RestoreRecoveryCopy() {
    if (!recovery_->Exists())
        return false;
    const int answer =
        Dialogs::Current().MessageBox(DynamicText(kTextRestoreUnsavedGame), ProgramData->AppTitle,
                                      Dialogs::Buttons::YesNo, Dialogs::Icon::Question);
    // Only the player's "No" gives the game up; a question left unanswered keeps it.
    if (answer != Dialogs::Yes) {
        if (answer == Dialogs::No)
            recovery_->Remove();
        return false;
    }
    const QString savedGame = RecoveryCopy::SavedGameOf(recovery_->Path());
    // The copy is no game of the player's: it stays out of the recent list and the caption.
    const RecentFilesList recent = *ProgramData->RecentFiles;
    OpenGame(recovery_->Path());
    *ProgramData->RecentFiles = recent;
    if (!HasGame()) {
        // Its mosaic is gone or it is damaged (the player has been told): it cannot come back.
        recovery_->Remove();
        return false;
    }
    const bool ofSavedGame = isExistingSavedGame(savedGame);
    const QString origin = ofSavedGame ? savedGame : QDir::fromNativeSeparators(SourcePackagePath());
    ProgramData->SetLastFile(origin);
    SetWindowCaption(ofSavedGame ? QFileInfo(origin).fileName()
                                 : QFileInfo(origin).completeBaseName());
    board_->Modified = true;
    // Undoing back to the copy's arrangement leaves the game changed: it is not saved.
    board_->History().ForgetSaved();
    return true;
}

QString TZelMainForm::PickRandomMosaic() const {
    const QString folder = ProgramData->Path_to_repos;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return QString();
    QStringList packages;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        const QString path = dir.filePath(name);
        if (QFileInfo(path).isFile() && extensionOf(name) == QLatin1String(".mzt"))
            packages << path;
    }
    if (packages.isEmpty())
        return QString();
    Random15& random = Random15::Program();
    random.Seed(static_cast<std::uint32_t>(QDateTime::currentSecsSinceEpoch()));
    const QString last = ProgramData->GetLastFile();
    const qsizetype n = packages.size();
    QString picked;
    for (qsizetype draw = 0; draw < 3 * n; ++draw) {
        picked = packages.at((qsizetype(random.Next()) * n) >> 15);
        if (picked != last)
            break;
    }
    return picked;
}

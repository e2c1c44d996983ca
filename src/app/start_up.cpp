#include "app/start_up.h"

#include "app/command_line.h"
#include "app/program_data.h"
#include "app/u_registry.h"
#include "app/u_registry_simple.h"
#include "app/widget_dialogs.h"
#include "lang/dynamic_text.h"
#include "lang/file_failure_text.h"
#include "platform/instance_lock.h"
#include "platform/termination_signals.h"
#include "platform/window_class_server.h"
#include "platform/window_message.h"
#include "resources/zellora_pictures.h"
#include "ui/zel_main_form.h"

#include <QApplication>
#include <QDialog>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <QThread>
#include <exception>
#include <memory>

namespace {

const QString kMutexName = QStringLiteral("Zellora_App_Mutex");
const QString kDesktopFileName = QStringLiteral("io.github.zellora.Zellora");
// The application's name is the class of its windows under X11 (WM_CLASS), which the desktop
// entry's StartupWMClass names so that docks tie the window to its launcher. Set here, it does
// not depend on the name the program was started under.
const QString kApplicationName = QStringLiteral("zellora");

// A second start that comes while the first is still starting waits this long at most for the
// first's window: start-up takes well under a second, more on a loaded machine.
constexpr int kHandOffWaitMs = 5'000;
constexpr unsigned long kHandOffRetryMs = 10;

// The sending side of the hand-off, run by a second instance: the running instance gets the
// game file named by the first argument. The first instance holds the lock before its window
// exists, so the window is looked for again until it shows up, the holder is gone or the time
// is up.
void handOverToRunningInstance(const QStringList& arguments, const InstanceLock& lock) {
    if (arguments.size() < 2)
        return;
    const QString path = arguments.at(1);
    if (!IsGameFile(path))
        return;
    const QString className = QString::fromLatin1(TZelMainForm::staticMetaObject.className());
    const QDeadlineTimer deadline(kHandOffWaitMs);
    auto window = std::make_unique<WindowClassClient>();
    while (!window->Find(className)) {
        if (deadline.hasExpired() || !lock.HolderAlive())
            return;
        QThread::msleep(kHandOffRetryMs);
        window = std::make_unique<WindowClassClient>();
    }
    {
        const auto request = std::make_unique<UREGistrySimple>(
            QStringLiteral("OpenFileRequestName"), KEY_WRITE, HKEY_CURRENT_USER);
        // The running instance has another working folder: a relative path would miss there.
        request->WriteText(QFileInfo(path).absoluteFilePath());
    }
    QCoreApplication::processEvents();
    window->Post(WM_OPEN_FILE_REQUEST);
    QCoreApplication::processEvents();
}

// Returns 1 to go on into the message loop, 2 to end without it. The splash window shown
// here when ShowSplashOnStart is on comes later; until then start-up goes straight on.
int showSplashWhenAsked() {
    return 1;
}

// The standard error box for an exception that escaped start-up.
void showException(const QString& message) {
    const QString caption = ProgramData != nullptr ? ProgramData->AppTitle : QString();
    Dialogs::Current().MessageBox(message, caption, Dialogs::Buttons::Ok, Dialogs::Icon::Error);
}

// What the player is told of an exception: a settings file that could not be written in the
// interface's language with the reason, anything else as it comes.
QString exceptionText(const std::exception& error) {
    const auto* store = dynamic_cast<const ERegistryException*>(&error);
    if (store == nullptr || store->File().isEmpty())
        return QString::fromUtf8(error.what());
    return DynamicText(kTextSettingsNotSaved).arg(QDir::toNativeSeparators(store->File())) +
           QLatin1Char('\n') + FileFailureText(store->Failure());
}

// Stands in for the dialogs once the program is ending with nobody to answer: messages go to
// the error output and every question is cancelled. Installed until it is destroyed.
class UnattendedDialogs final : public Dialogs {
public:
    UnattendedDialogs() : previous_(&Dialogs::Current()) {}
    ~UnattendedDialogs() override {
        if (&Dialogs::Current() == this)
            Dialogs::Install(previous_);
    }
    UnattendedDialogs(const UnattendedDialogs&) = delete;
    UnattendedDialogs& operator=(const UnattendedDialogs&) = delete;

    int MessageBox(const QString& text, const QString& caption, Buttons buttons, Icon) override {
        QTextStream(stderr) << caption << ": " << text << Qt::endl;
        return buttons == Buttons::Ok ? Ok : Cancel;
    }
    QString OpenFileName(const FileRequest&) override { return {}; }
    QString SaveFileName(const FileRequest&) override { return {}; }

private:
    Dialogs* previous_;
};

// Cancels the dialogs and message boxes that are open and closes open menus: their loops end
// and the flows that opened them go on as after "Cancel".
void cancelOpenDialogs() {
    // Popups nest (a menu and its sub-menu); each close takes the innermost.
    for (int open = 0; open < 16 && QApplication::activePopupWidget() != nullptr; ++open)
        QApplication::activePopupWidget()->close();
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog != nullptr && dialog->isVisible())
            dialog->reject();
}

template <typename Steps> void runShowingExceptions(Steps steps) {
    try {
        steps();
    } catch (const std::exception& error) {
        showException(exceptionText(error));
    } catch (...) {
        showException(QString());
    }
}

void tearDown() {
    // The language parameters come first here once the language package is read.
    delete ProgramRegistry;
    ProgramRegistry = nullptr;
    delete ProgramData;
    ProgramData = nullptr;
}

} // namespace

int RunFirstInstance(const QStringList& arguments) {
    CommandLine::SetStart(CommandLine::Parse(arguments));
    // Made before the windows and destroyed after them (the main window's destruction needs
    // none of the program-wide objects), as the application object would.
    std::unique_ptr<TZelMainForm> mainForm;
    runShowingExceptions([&] {
        ProgramData = new ProgramDATA(nullptr);
        ProgramRegistry = new UREGistry(ProgramData, HKEY_CURRENT_USER, KEY_WRITE);
        ProgramRegistry->Load();
        // The language parameters would select ProgramData->Last_language from "lang.pkg"
        // here; until the language package is read, the built-in Russian texts serve.
        ProgramData->SetAppTitle(DynamicText(kTextProductName));
        runShowingExceptions([&] {
            // The application object was made and initialised with the process; the title
            // reaches the window through ProgramData->AppTitle.
            TerminationSignals termination;
            bool terminationRequested = false;
            UnattendedDialogs unattended;
            QApplication::setWindowIcon(ApplicationIcon());
            mainForm = std::make_unique<TZelMainForm>();
            // The end of the session (or a kill) gives no time for questions: the program ends
            // at once, keeping a changed game as its recovery copy and saving the settings; a
            // request that comes before the message loop keeps the loop from starting.
            QObject::connect(&termination, &TerminationSignals::Received, mainForm.get(), [&] {
                if (terminationRequested)
                    return;
                terminationRequested = true;
                Dialogs::Install(&unattended);
                mainForm->EndSession();
                cancelOpenDialogs();
                QCoreApplication::exit(0);
            });
            mainForm->ApplySavedSkin();
            const int splashResult = showSplashWhenAsked();
            QCoreApplication::processEvents();
            if (splashResult == 1 && !terminationRequested) {
                mainForm->show();
                QApplication::exec();
            }
            try {
                ProgramRegistry->Save();
            } catch (const std::exception& error) {
                // Nobody is there to answer a message at the end of the session.
                if (!terminationRequested)
                    throw;
                QTextStream(stderr) << exceptionText(error) << Qt::endl;
            }
        });
    });
    tearDown();
    // The main window goes before the instance lock is released, so it never removes the
    // socket of an instance started after it.
    mainForm.reset();
    return 0;
}

int RunZellora(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // "--help" and "--version" print and end before anything of the game exists.
    const QString information = CommandLineInformation(arguments);
    if (!information.isEmpty()) {
        QTextStream(stdout) << information;
        return 0;
    }
    QCoreApplication::setApplicationName(kApplicationName);
    const InstanceLock instanceLock(kMutexName);
    if (instanceLock.AlreadyExists()) {
        const QCoreApplication application(argc, argv);
        handOverToRunningInstance(QCoreApplication::arguments(), instanceLock);
        return 1;
    }
    // The lock stays held until this function returns.
    QApplication application(argc, argv);
    QGuiApplication::setDesktopFileName(kDesktopFileName);
    const WidgetDialogs dialogs;
    return RunFirstInstance(QCoreApplication::arguments());
}

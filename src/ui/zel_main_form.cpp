#include "ui/zel_main_form.h"

#include "app/command_line.h"
#include "app/program_data.h"
#include "app/u_registry_simple.h"
#include "platform/window_class_server.h"
#include "platform/window_message.h"

#include <memory>

TZelMainForm::TZelMainForm(QWidget* parent)
    : QMainWindow(parent),
      windowClassServer_(new WindowClassServer(QString::fromLatin1(staticMetaObject.className()),
                                               this, {WM_OPEN_FILE_REQUEST})) {
    setObjectName(QStringLiteral("ZelMainForm"));
    setWindowTitle(ProgramData->AppTitle);
    // 782 x 563 is the client area; the smallest window (790 x 589 with the classic frame of
    // 8 x 26 pixels) leaves the same client area, and Qt counts minimum sizes without the frame.
    resize(782, 563);
    setMinimumSize(782, 563);
}

TZelMainForm::~TZelMainForm() = default;

// Opening the game comes with the game-file flows.
void TZelMainForm::A_ContinueLastGameExecute(QObject*) {}

bool TZelMainForm::event(QEvent* event) {
    if (event->type() != WindowMessageEvent::eventType())
        return QMainWindow::event(event);
    switch (static_cast<WindowMessageEvent*>(event)->message()) {
    case WM_OPEN_FILE_REQUEST:
        WMOpenFileRequest();
        break;
    default: // the board, figures and drawers bring the handlers of the other messages
        break;
    }
    return true;
}

void TZelMainForm::WMOpenFileRequest() {
    const QString valueName = QStringLiteral("OpenFileRequestName");
    QString path;
    {
        const auto request =
            std::make_unique<UREGistrySimple>(valueName, KEY_WRITE, HKEY_CURRENT_USER);
        path = request->ReadText();
        // Emptied before the game opens: opening processes events, and a request handled
        // there again, or a newer one written meanwhile, must not be lost or repeated.
        request->WriteText(QString());
    }
    if (isVisible()) {
        // Another process may not take the focus on Linux desktops: the window comes forward.
        if (isMinimized())
            showNormal();
        raise();
        activateWindow();
    }
    if (IsGameFile(path)) {
        ProgramData->SetLastFile(path);
        A_ContinueLastGameExecute(nullptr);
    }
}

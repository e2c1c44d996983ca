#pragma once

#include "platform/dialogs.h"

// The program's dialogs as Qt shows them: message boxes and the desktop's file dialogs, over
// the active window. Installs itself for its lifetime.
class WidgetDialogs final : public Dialogs {
public:
    WidgetDialogs();
    ~WidgetDialogs() override;

    WidgetDialogs(const WidgetDialogs&) = delete;
    WidgetDialogs& operator=(const WidgetDialogs&) = delete;

    int MessageBox(const QString& text, const QString& caption, Buttons buttons,
                   Icon icon) override;
    QString OpenFileName(const FileRequest& request) override;
    QString SaveFileName(const FileRequest& request) override;
    QString FolderName(const FileRequest& request) override;

private:
    Dialogs* previous_;
};

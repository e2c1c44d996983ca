#pragma once

#include "platform/dialogs.h"

#include <QList>
#include <QStringList>
#include <functional>

// Answers the program's dialogs in tests: records every message box and returns scripted
// answers (Ok, and the given file names) in order. Installs itself for its lifetime.
class RecordingDialogs final : public Dialogs {
public:
    struct Message {
        QString text;
        QString caption;
        Buttons buttons;
        Icon icon;
    };

    RecordingDialogs();
    ~RecordingDialogs() override;

    int MessageBox(const QString& text, const QString& caption, Buttons buttons,
                   Icon icon) override;
    QString OpenFileName(const FileRequest& request) override;
    QString SaveFileName(const FileRequest& request) override;
    QString FolderName(const FileRequest& request) override;

    QList<Message> messages;
    QList<FileRequest> fileRequests;
    // Answers given in turn; when they run out a message box answers Ok (or Yes) and a file
    // dialog is cancelled.
    QList<int> answers;
    QStringList fileNames;
    // Runs once while the next dialog is open, as events handled by a modal dialog's own event
    // loop would.
    std::function<void()> whileOpen;

private:
    void RunWhileOpen();

    Dialogs* previous_;
};

/*
 * Stands in for the program's dialogs in tests: the constructor installs it over whatever
 * Dialogs::Current() returned, and the destructor puts that one back, so nested instances must end
 * in reverse order. Each dialog call records its arguments, runs the one-shot whileOpen callback,
 * and then takes the next scripted answer, or a default when none are left.
 */
#include "recording_dialogs.h"

#include <utility>

RecordingDialogs::RecordingDialogs() : previous_(&Dialogs::Current()) {
    Dialogs::Install(this);
}

RecordingDialogs::~RecordingDialogs() {
    Dialogs::Install(previous_);
}

int RecordingDialogs::MessageBox(const QString& text, const QString& caption, Buttons buttons,
                                 Icon icon) {
    messages.append({text, caption, buttons, icon});
    // Runs before the answer is taken, so the callback can still queue answers that this same
    // dialog returns.
    RunWhileOpen();
    if (!answers.isEmpty())
        return answers.takeFirst();
    // With no answers left, a question box says Yes and any other box says Ok, so code that asks
    // for confirmation carries on.
    return buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel ? Yes : Ok;
}

QString RecordingDialogs::OpenFileName(const FileRequest& request) {
    fileRequests.append(request);
    RunWhileOpen();
    return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
}

QString RecordingDialogs::SaveFileName(const FileRequest& request) {
    fileRequests.append(request);
    RunWhileOpen();
    return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
}

QString RecordingDialogs::FolderName(const FileRequest& request) {
    fileRequests.append(request);
    RunWhileOpen();
    return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
}

void RecordingDialogs::RunWhileOpen() {
    // std::exchange clears whileOpen before calling it, so it runs at most once, and a dialog
    // opened by the callback itself does not run it again.
    if (const auto run = std::exchange(whileOpen, nullptr))
        run();
}

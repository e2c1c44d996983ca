/*
 * Shows the program's message boxes and file dialogs as Qt widgets over the active window.
 * Construction installs the object as the current Dialogs and keeps the one it replaced.
 * Destruction puts that one back, so nested instances restore each other when destroyed in reverse
 * order of creation. Message boxes get their button captions from the interface's texts and map
 * Qt's result back to the Dialogs codes.
 */
#include "app/widget_dialogs.h"

#include "lang/dynamic_text.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <utility>

namespace {

// A value outside the enumeration falls through to the trailing return and gets a single Ok
// button.
QMessageBox::StandardButtons standardButtons(Dialogs::Buttons buttons) {
    switch (buttons) {
    case Dialogs::Buttons::Ok:
        return QMessageBox::Ok;
    case Dialogs::Buttons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case Dialogs::Buttons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case Dialogs::Buttons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

// Error is shown with Qt's Critical icon; a value outside the enumeration gets no icon.
QMessageBox::Icon messageIcon(Dialogs::Icon icon) {
    switch (icon) {
    case Dialogs::Icon::None:
        return QMessageBox::NoIcon;
    case Dialogs::Icon::Information:
        return QMessageBox::Information;
    case Dialogs::Icon::Warning:
        return QMessageBox::Warning;
    case Dialogs::Icon::Error:
        return QMessageBox::Critical;
    case Dialogs::Icon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// A file dialog starting in the request's folder, with its file name chosen.
QString runFileDialog(const Dialogs::FileRequest& request, QFileDialog::AcceptMode mode) {
    QFileDialog dialog(QApplication::activeWindow(), request.title, request.folder,
                       QtFileFilter(request.filter));
    dialog.setAcceptMode(mode);
    // Opening accepts only an existing file, while saving accepts any name, including one not yet
    // on disk.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    // Qt appends this suffix when the typed name has none.
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    // A cancelled dialog, or an accepted one without a selection, gives the empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace

// The current dialogs are read before installing, so the destructor can restore exactly what was
// there.
WidgetDialogs::WidgetDialogs() : previous_(&Dialogs::Current()) {
    Dialogs::Install(this);
}

WidgetDialogs::~WidgetDialogs() {
    Dialogs::Install(previous_);
}

int WidgetDialogs::MessageBox(const QString& text, const QString& caption, Buttons buttons,
                              Icon icon) {
    QMessageBox box(messageIcon(icon), caption, text, standardButtons(buttons),
                    QApplication::activeWindow());
    // The buttons speak the interface's language, whatever the desktop's.
    const std::pair<QMessageBox::StandardButton, int> captions[] = {
        {QMessageBox::Ok, kTextButtonOk},
        {QMessageBox::Yes, kTextButtonYes},
        {QMessageBox::No, kTextButtonNo},
        {QMessageBox::Cancel, kTextButtonCancel}};
    // box.button gives null for buttons outside the chosen set, so only buttons actually shown are
    // renamed.
    for (const auto& [button, buttonCaption] : captions)
        if (QAbstractButton* shown = box.button(button))
            shown->setText(DynamicText(buttonCaption));
    switch (box.exec()) {
    case QMessageBox::Ok:
        return Ok;
    case QMessageBox::Yes:
        return Yes;
    case QMessageBox::No:
        return No;
    default: // Cancel, or the box closed otherwise
        return Cancel;
    }
}

QString WidgetDialogs::OpenFileName(const FileRequest& request) {
    return runFileDialog(request, QFileDialog::AcceptOpen);
}

QString WidgetDialogs::SaveFileName(const FileRequest& request) {
    return runFileDialog(request, QFileDialog::AcceptSave);
}

QString WidgetDialogs::FolderName(const FileRequest& request) {
    // Folder requests use only the title and starting folder; Qt returns the empty string when the
    // dialog is cancelled.
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), request.title,
                                             request.folder);
}

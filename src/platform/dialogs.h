#pragma once

#include <QString>

// Every message box and file dialog of the program goes through this interface, so that tests
// (and the command-line tool) can answer them without a person. The window side installs an
// implementation with real Qt dialogs; until then messages go to standard error.
class Dialogs {
public:
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
    enum class Icon { None, Information, Warning, Error, Question };
    // Answers carry the values of the classic message-box results.
    enum Answer { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

    struct FileRequest {
        QString title;
        // "Name|pattern;pattern|Name|pattern" as the language texts write filters.
        QString filter;
        QString folder;
        QString fileName;
        QString defaultSuffix; // without the dot, e.g. "mzt"
    };

    virtual ~Dialogs() = default;

    virtual int MessageBox(const QString& text, const QString& caption, Buttons buttons,
                           Icon icon) = 0;
    // Both return the chosen path, or an empty text when the user cancels.
    virtual QString OpenFileName(const FileRequest& request) = 0;
    virtual QString SaveFileName(const FileRequest& request) = 0;
    // An existing folder chosen from `request.folder` on (title and folder are used), or an
    // empty text when the user cancels. Without a dialog nothing is chosen.
    virtual QString FolderName(const FileRequest& /*request*/) { return {}; }

    // The implementation in use; never null.
    static Dialogs& Current();
    // Installs an implementation (not owned); null restores the standard-error one.
    static void Install(Dialogs* dialogs);
};

// Turns a filter in the language texts' form into the form QFileDialog takes:
// "Все файлы|*.bmp;*.jpg" becomes "Все файлы (*.bmp *.jpg)", pairs joined by ";;".
QString QtFileFilter(const QString& filter);

// Answers every message box with Ok and every file dialog with nothing, and says nothing, while
// it lives: for callers that report a reader's failure in their own words (the command-line
// tool, the fuzzers).
class QuietDialogs final : public Dialogs {
public:
    QuietDialogs() { Dialogs::Install(this); }
    ~QuietDialogs() override { Dialogs::Install(nullptr); }
    QuietDialogs(const QuietDialogs&) = delete;
    QuietDialogs& operator=(const QuietDialogs&) = delete;

    int MessageBox(const QString&, const QString&, Buttons, Icon) override { return Ok; }
    QString OpenFileName(const FileRequest&) override { return {}; }
    QString SaveFileName(const FileRequest&) override { return {}; }
};

#include "platform/dialogs.h"

#include <QStringList>

#include <cstdio>

namespace {

// Used where no window exists (command-line tool, before the main window is made): messages
// are written to standard error and every question is answered with its first button.
class StandardErrorDialogs final : public Dialogs {
public:
    int MessageBox(const QString& text, const QString& caption, Buttons buttons, Icon) override {
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(caption), qUtf8Printable(text));
        return buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel ? Yes : Ok;
    }
    QString OpenFileName(const FileRequest&) override { return {}; }
    QString SaveFileName(const FileRequest&) override { return {}; }
};

StandardErrorDialogs standardErrorDialogs;
Dialogs* current = &standardErrorDialogs;

} // namespace

Dialogs& Dialogs::Current() {
    return *current;
}

void Dialogs::Install(Dialogs* dialogs) {
    current = dialogs != nullptr ? dialogs : &standardErrorDialogs;
}

QString QtFileFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << QStringLiteral("%1 (%2)").arg(parts[i], patterns);
    }
    return filters.join(QStringLiteral(";;"));
}

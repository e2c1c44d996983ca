/*
 * Checks the widget-backed dialogs by arming a deferred callback that acts on the modal dialog
 * once it is open, and then compares what the dialog showed with what the blocking call returned.
 * The message-box test clicks each standard button in turn. It expects the matching Dialogs
 * answer, together with the title, text, question mark and button caption. The file test reads the
 * open dialog's start folder and name filters and then picks a file written beforehand. It also
 * closes a second dialog and expects an empty name. Constructing WidgetDialogs is expected to make
 * it the object that Dialogs::Current() returns.
 */
#include "app/widget_dialogs.h"
#include "support/temporary_session.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Acts on the modal dialog as soon as it is open.
void whenDialogOpens(const std::function<void(QWidget*)>& act) {
    // The zero-delay timer fires only once an event loop runs, which here is inside the blocking
    // dialog call. While no modal widget is active yet, it re-arms itself, so the action waits for
    // the dialog instead of being lost.
    QTimer::singleShot(0, [act] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog == nullptr)
            return whenDialogOpens(act);
        act(dialog);
    });
}

} // namespace

TEST(WidgetDialogs, MessageBoxesShowTheTextAndReturnTheClickedAnswer) {
    const WidgetDialogs dialogs;
    ASSERT_EQ(&Dialogs::Current(), &dialogs);
    const struct {
        QMessageBox::StandardButton click;
        int answer;
        const char* buttonCaption;
    } cases[] = {{QMessageBox::Yes, Dialogs::Yes, "Да"},
                 {QMessageBox::No, Dialogs::No, "Нет"},
                 {QMessageBox::Cancel, Dialogs::Cancel, "Отмена"}};
    for (const auto& c : cases) {
        QString shown;
        // Armed before the blocking call so that it runs from the dialog's own event loop. It
        // records the shown fields before the click closes the box.
        whenDialogOpens([&](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            ASSERT_NE(box, nullptr);
            // For the Yes case the recorded string must read 'Запрос|Сохранить текущую
            // игру?|?|Да'. The '?' segment appears only when the box carries the question icon.
            shown = box->windowTitle() + '|' + box->text() +
                    (box->icon() == QMessageBox::Question ? "|?|" : "|") +
                    box->button(c.click)->text();
            QTest::mouseClick(box->button(c.click), Qt::LeftButton);
        });
        EXPECT_EQ(Dialogs::Current().MessageBox(
                      QStringLiteral("Сохранить текущую игру?"), QStringLiteral("Запрос"),
                      Dialogs::Buttons::YesNoCancel, Dialogs::Icon::Question),
                  c.answer);
        EXPECT_EQ(shown, QStringLiteral("Запрос|Сохранить текущую игру?|?|") +
                             QString::fromUtf8(c.buttonCaption));
    }
}

TEST(WidgetDialogs, TheOpenDialogStartsInTheFolderAndReturnsTheChosenFile) {
    TemporarySession session;
    const QString file = session.Path(QStringLiteral("cat.mzt"));
    ASSERT_TRUE(TemporarySession::WriteFile(file, "game"));
    const WidgetDialogs dialogs;

    QString folder;
    QStringList filters;
    whenDialogOpens([&](QWidget* dialog) {
        auto* fileDialog = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(fileDialog, nullptr);
        folder = fileDialog->directory().absolutePath();
        filters = fileDialog->nameFilters();
        fileDialog->selectFile(file);
        QTest::keyClick(fileDialog, Qt::Key_Return);
    });
    // The fields are the title, a filter in 'description|pattern' form, the start folder, an empty
    // value and the default suffix. The filter is expected back in Qt's 'description (pattern)'
    // form.
    const QString chosen = Dialogs::Current().OpenFileName(
        {QStringLiteral("Выберите мозаику"), QStringLiteral("Файлы мозаик|*.mzt"),
         session.Path(QString()), QString(), QStringLiteral("mzt")});
    EXPECT_EQ(chosen, file);
    EXPECT_EQ(folder, QDir(session.Path(QString())).absolutePath());
    EXPECT_EQ(filters, QStringList{"Файлы мозаик (*.mzt)"});

    // Closing the dialog without choosing must give an empty string, here with every field left
    // empty.
    whenDialogOpens([](QWidget* dialog) { dialog->close(); });
    EXPECT_EQ(Dialogs::Current().OpenFileName({}), QString());
}

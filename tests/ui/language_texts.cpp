/*
 * Collects the texts a player can read on a window as labelled lines, filters such lines for
 * Cyrillic letters, and names the built language package. VisibleTexts puts the window first, then
 * every descendant object in findChildren order, and adds one "name: property: text" line per
 * non-empty text. Tests compare two of its lists line by line, so the order of the window's
 * objects decides which lines are paired. CyrillicTexts only filters lines it is given.
 */
#include "language_texts.h"

#include "lang/t_lang_loader.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTabWidget>

QStringList VisibleTexts(const QWidget* window) {
    QStringList texts;
    // Empty texts add no line, so a control without a hint adds nothing; e.g. an action A_NewGame
    // captioned "New game" gives "A_NewGame: text: New game".
    const auto add = [&texts](const QObject* object, const char* property, const QString& text) {
        if (!text.isEmpty())
            texts << object->objectName() + QLatin1String(": ") + QLatin1String(property) +
                         QLatin1String(": ") + text;
    };
    QList<QObject*> objects = window->findChildren<QObject*>();
    // findChildren leaves out the object it is called on, so the window is put first to report its
    // own title and hint.
    objects.prepend(const_cast<QWidget*>(window));
    for (const QObject* object : std::as_const(objects)) {
        // Actions are not widgets; their hint is read through TLangLoader::ActionHint, and
        // continue skips the widget checks below.
        if (const auto* action = qobject_cast<const QAction*>(object)) {
            add(object, "text", action->text());
            add(object, "hint", TLangLoader::ActionHint(action));
            continue;
        }
        // Objects that are neither actions nor widgets add no line.
        const auto* widget = qobject_cast<const QWidget*>(object);
        if (widget == nullptr)
            continue;
        add(object, "hint", widget->toolTip());
        if (widget->isWindow())
            add(object, "title", widget->windowTitle());
        // These casts are not exclusive: one widget adds a line for each class it matches.
        if (const auto* menu = qobject_cast<const QMenu*>(widget))
            add(object, "title", menu->title());
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            add(object, "text", button->text());
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            add(object, "text", label->text());
        if (const auto* box = qobject_cast<const QGroupBox*>(widget))
            add(object, "title", box->title());
        if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
            add(object, "placeholder", edit->placeholderText());
        if (const auto* tabs = qobject_cast<const QTabWidget*>(widget))
            for (int i = 0; i < tabs->count(); ++i) {
                add(object, "tab", tabs->tabText(i));
                add(object, "tab hint", tabs->tabToolTip(i));
            }
        if (const auto* list = qobject_cast<const QComboBox*>(widget))
            for (int i = 0; i < list->count(); ++i)
                add(object, "item", list->itemText(i));
    }
    return texts;
}

QStringList CyrillicTexts(const QStringList& texts) {
    // Static, so it is compiled once; one Cyrillic letter anywhere keeps the whole line.
    static const QRegularExpression cyrillic(QStringLiteral("\\p{Cyrillic}"));
    QStringList found;
    for (const QString& text : texts)
        if (text.contains(cyrillic))
            found << text;
    return found;
}

QString BuiltLanguagePackage() {
    return QStringLiteral(ZELLORA_STAGED_SHARE "/zellora/lang.pkg");
}

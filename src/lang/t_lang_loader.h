#pragma once

#include "lang/ini_procceder.h"

#include <QHash>
#include <QObject>
#include <QStringList>

class QWidget;

// Applies a language's static file to a window: one section per control, named by its component
// name (the window's own name for the window), with the lines Caption, Hint and URL. A section
// replaces all three texts that its control has, so a line it lacks empties that text; a
// section that names no control is skipped.
//
// On this platform a control's texts are these Qt properties:
//   Caption — an action's text, a menu's title, a button's or label's text, a group box's
//             title, a tab page's tab text, a window's title;
//   Hint    — the tool tip of an action or a widget (a tab page's tab tip); an action keeps it
//             in its "Hint" property too, since Qt shows an action's caption where its tip is
//             empty (ActionHint);
//   URL     — the "URL" property of a control that has one.
// Controls are found through one index of the window's objects, so a file of many sections
// costs time in proportion to its length.
class TLangLoader : public QObject {
    Q_OBJECT
public:
    static void Apply(QWidget* window, const QStringList& lines);

    // The hint of an action as a static file gave it, else its tool tip.
    static QString ActionHint(const QObject* action);

private:
    TLangLoader(QWidget* window, const QStringList& lines);
    void applyAll();
    void applySection(QObject* target);
    QObject* findTarget(const QString& name) const;

    const QStringList& lines_;
    QStringList sectionIndex_;
    QStringList section_;
    IniProcceder parser_;
    QWidget* window_;
    QHash<QString, QObject*> components_; // component names in lower case
};

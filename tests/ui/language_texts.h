#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Every text a player can read on the window and its controls, actions and menus, as
// "component name: property: text" lines in the order of the window's objects: captions,
// hints, titles, tab texts, list items.
QStringList VisibleTexts(const QWidget* window);
// The lines of VisibleTexts holding Cyrillic letters.
QStringList CyrillicTexts(const QStringList& texts);
// The real language package as the build packs it.
QString BuiltLanguagePackage();

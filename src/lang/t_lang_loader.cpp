/*
 * Applies a static file's sections to a window's controls. Apply makes a short-lived loader, which
 * indexes every named descendant object of the window by lower-cased name once; applyAll then
 * lists the sections, finds each one's control by name and hands the section's lines to
 * applySection. That sets the caption and hint and, where the control already has a URL property,
 * the URL. Tab pages get their caption and hint on the owning tab widget's tab rather than on
 * themselves.
 */
#include "lang/t_lang_loader.h"

#include "lang/lang_param.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVariant>
#include <QWidget>

namespace {

const QString kCaption = QStringLiteral("Caption");
const QString kHint = QStringLiteral("Hint");
const QString kUrl = QStringLiteral("URL");
const char* const kHintProperty = "Hint";
const char* const kUrlProperty = "URL";

// The tab widget that shows `page` as one of its tabs, and the tab's index.
QTabWidget* tabOwner(QWidget* page, int* tab) {
    // A tab page's parent is the stacked widget inside a QTabWidget, so the owner is two parents
    // up; a stacked widget outside a tab widget yields null.
    auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
    auto* tabs = stack != nullptr ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    if (tabs == nullptr)
        return nullptr;
    *tab = tabs->indexOf(page);
    return *tab >= 0 ? tabs : nullptr;
}

// Sets the caption of a control that has one; false for a control without a caption.
bool setCaption(QObject* target, const QString& caption) {
    if (auto* action = qobject_cast<QAction*>(target)) {
        // An action with a submenu gets the caption both as its text and as the menu's title.
        if (QMenu* menu = action->menu())
            menu->setTitle(caption);
        action->setText(caption);
        return true;
    }
    if (auto* menu = qobject_cast<QMenu*>(target)) {
        menu->setTitle(caption);
        return true;
    }
    auto* widget = qobject_cast<QWidget*>(target);
    if (widget == nullptr)
        return false;
    int tab = -1;
    // Tab pages are checked before the widget kinds, so the tab shows the caption rather than the
    // page.
    if (QTabWidget* tabs = tabOwner(widget, &tab)) {
        tabs->setTabText(tab, caption);
        return true;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(caption);
    else if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(caption);
    else if (auto* box = qobject_cast<QGroupBox*>(widget))
        box->setTitle(caption);
    else if (widget->isWindow())
        widget->setWindowTitle(caption);
    else
        return false;
    return true;
}

void setHint(QObject* target, const QString& hint) {
    if (auto* action = qobject_cast<QAction*>(target)) {
        action->setProperty(kHintProperty, hint);
        action->setToolTip(hint);
        return;
    }
    auto* widget = qobject_cast<QWidget*>(target);
    if (widget == nullptr)
        return;
    int tab = -1;
    if (QTabWidget* tabs = tabOwner(widget, &tab))
        tabs->setTabToolTip(tab, hint);
    else
        widget->setToolTip(hint);
}

} // namespace

void TLangLoader::Apply(QWidget* window, const QStringList& lines) {
    if (window == nullptr)
        return;
    // The loader lives only for this call.
    TLangLoader loader(window, lines);
    loader.applyAll();
}

QString TLangLoader::ActionHint(const QObject* action) {
    const QVariant hint = action->property(kHintProperty);
    // An action never given a hint has no Hint property, so its tool tip is returned instead.
    return hint.isValid() ? hint.toString() : action->property("toolTip").toString();
}

TLangLoader::TLangLoader(QWidget* window, const QStringList& lines)
    : QObject(window), lines_(lines), window_(window) {
    // The first of several objects of one name counts, as a search by name would find it.
    const QList<QObject*> objects = window->findChildren<QObject*>();
    components_.reserve(objects.size());
    // insert replaces an existing key, so walking from the end leaves the earliest object of each
    // name in the hash.
    for (qsizetype i = objects.size() - 1; i >= 0; --i)
        if (!objects.at(i)->objectName().isEmpty())
            components_.insert(objects.at(i)->objectName().toLower(), objects.at(i));
}

void TLangLoader::applyAll() {
    parser_.IndexSections(lines_, sectionIndex_);
    for (const QString& entry : std::as_const(sectionIndex_)) {
        const qsizetype equals = entry.lastIndexOf(QLatin1Char('='));
        QObject* target = findTarget(entry.left(equals));
        if (target == nullptr)
            continue;
        // The number after "=" is the head's line, as IndexSections wrote it.
        parser_.ReadSection(lines_, section_, entry.mid(equals + 1).toInt());
        applySection(target);
    }
}

QObject* TLangLoader::findTarget(const QString& name) const {
    if (name.isEmpty())
        return nullptr;
    // The window's own name is compared with case, its children's names without, through the
    // lower-cased keys.
    if (name == window_->objectName())
        return window_;
    return components_.value(name.toLower(), nullptr);
}

void TLangLoader::applySection(QObject* target) {
    QString caption;
    QString hint;
    QString url;
    FindNamedValue(section_, kCaption, &caption);
    FindNamedValue(section_, kHint, &hint);
    // FindNamedValue leaves an absent value empty, so setting both every time empties any text the
    // section omits.
    setCaption(target, caption);
    setHint(target, hint);
    // Only a control that already has a URL property gets one; an unset dynamic property reads as
    // invalid, so none is added.
    if (target->property(kUrlProperty).isValid()) {
        FindNamedValue(section_, kUrl, &url);
        target->setProperty(kUrlProperty, url);
    }
}

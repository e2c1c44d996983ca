// Makers of the main window's components.
#include "ui/form_components.h"

#include "lang/t_lang_loader.h"
#include "net/t_image.h"

#include <QAction>
#include <QFrame>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// The page has no parent until addTab takes it. The panel comes back through the reference, starts
// hidden and fills the page with no margins.
QWidget* AddPage(QTabWidget* pages, const QString& name, const QString& caption, QWidget*& panel,
                 const QString& panelName) {
    auto* page = new QWidget;
    page->setObjectName(name);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    panel = new QWidget(page);
    panel->setObjectName(panelName);
    panel->setVisible(false);
    layout->addWidget(panel);
    pages->addTab(page, caption);
    return page;
}

TImage* MakePicture(QWidget* parent, const QString& name, const QImage& picture) {
    auto* image = new TImage(parent);
    image->setObjectName(name);
    // Auto size makes the control take its picture's size.
    image->setAutoSize(true);
    image->setPicture(picture);
    return image;
}

QToolBar* MakeToolBar(QWidget* parent, const QString& name) {
    auto* bar = new QToolBar(parent);
    bar->setObjectName(name);
    bar->setIconSize(kToolIconSize);
    // The bar is fixed in place and hidden until its owner shows it.
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setVisible(false);
    return bar;
}

QToolButton* AddButton(QToolBar* bar, const QString& name, QAction* action) {
    auto* button = new QToolButton(bar);
    button->setObjectName(name);
    button->setIconSize(kToolIconSize);
    button->setAutoRaise(true);
    if (action != nullptr)
        button->setDefaultAction(action);
    bar->addWidget(button);
    return button;
}

QFrame* MakeHiddenPanel(QWidget* parent, const QString& name) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setVisible(false);
    // Hidden with an empty geometry until its owner places it.
    panel->setGeometry(0, 0, 0, 0);
    return panel;
}

QTimer* MakeTimer(QObject* parent, const QString& name, int interval) {
    // The timer is not started here, and the interval is in milliseconds.
    auto* timer = new QTimer(parent);
    timer->setObjectName(name);
    timer->setInterval(interval);
    return timer;
}

namespace {

// The button of a handler of its own shows no caption, only the icon with the hint.
void followAction(QObject* follower, const QAction* action, bool withCaption) {
    // Goes by property names, so it serves both a QAction and a QToolButton. Without the caption,
    // the button's text is left alone.
    const auto follow = [follower, action, withCaption] {
        if (withCaption)
            follower->setProperty("text", action->text());
        follower->setProperty("toolTip", TLangLoader::ActionHint(action));
        follower->setProperty("icon", QVariant::fromValue(action->icon()));
    };
    // Applied once now, then on every change, for as long as the follower lives.
    follow();
    QObject::connect(action, &QAction::changed, follower, follow);
}

} // namespace

void FollowAction(QAction* follower, const QAction* action) {
    // A menu item shows the caption as well.
    followAction(follower, action, true);
}

void FollowAction(QToolButton* follower, const QAction* action) {
    // A button shows only the icon and the hint.
    followAction(follower, action, false);
}

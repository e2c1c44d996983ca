#pragma once

#include <QSize>
#include <QString>

class QAction;
class QFrame;
class QImage;
class QObject;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolButton;
class QWidget;
class TImage;

// Makers of the main window's components, shared by the window and the page objects it owns.
// Every component gets its component name as its object name.

inline constexpr QSize kToolIconSize(32, 32);

// A page holding one panel that fills it.
QWidget* AddPage(QTabWidget* pages, const QString& name, const QString& caption, QWidget*& panel,
                 const QString& panelName);
// A picture control that takes its picture's size.
TImage* MakePicture(QWidget* parent, const QString& name, const QImage& picture);
QToolBar* MakeToolBar(QWidget* parent, const QString& name);
QToolButton* AddButton(QToolBar* bar, const QString& name, QAction* action = nullptr);
QFrame* MakeHiddenPanel(QWidget* parent, const QString& name);
QTimer* MakeTimer(QObject* parent, const QString& name, int interval);

// Gives `follower` the action's caption, hint and icon, now and whenever the action changes
// (a language re-captions the action): a menu item of its own for the action.
void FollowAction(QAction* follower, const QAction* action);
// The same for a tool button that runs the action through a handler of its own: the button
// shows the action's icon and its hint.
void FollowAction(QToolButton* follower, const QAction* action);

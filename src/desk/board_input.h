#pragma once

#include <QObject>
#include <QPoint>

class GameDesk;
class QMouseEvent;
class QWidget;

// The board's mouse handlers: tiles, the board panel, the two frames and the net lines route
// their presses, moves and releases here, and tile events become the gestures of the desk.
// The main window passes the mouse over its other controls in too, so a held tile follows the
// pointer wherever it goes. Every route comes in through Route.
class BoardInput : public QObject {
    Q_OBJECT

public:
    explicit BoardInput(GameDesk& desk);

    // Routes the widget's mouse events here and lets moves without a button reach it.
    void Watch(QWidget* widget);

    // Hands a press, move or release over `sender` to MouseDown, MouseMove or MouseUp; other
    // events are not the board's.
    void Route(QWidget* sender, const QMouseEvent* event);

    // `local` is in the sender's coordinates, `screen` the pointer's screen position.
    void MouseDown(QWidget* sender, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                   QPoint local, QPoint screen);
    void MouseMove(QWidget* sender, Qt::KeyboardModifiers modifiers, QPoint screen);
    void MouseUp(QWidget* sender, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                 QPoint local, QPoint screen);

Q_SIGNALS:
    // A tile was released; the main window brings its game toolbars back above the tiles.
    void TileReleased();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    GameDesk& desk_;
    QPoint previous_; // the pointer's last screen position
};

#pragma once

#include <QList>
#include <QLocalSocket>
#include <QObject>
#include <QPointer>
#include <QString>

class QLocalServer;

// Lets another process find a top-level window by its class name and post it a message, as
// the second instance of the program does with the main window. The window opens a local
// socket named after its class and the user; a process that connects has found the window and
// writes message numbers, one decimal number a line; the window gets them as posted window
// messages. Only the messages the window lists are passed on.
class WindowClassServer : public QObject {
    Q_OBJECT

public:
    // Opens the server at once. Must only be made by the process that holds the instance lock:
    // a socket of that name left by a crashed instance is replaced.
    WindowClassServer(const QString& className, QObject* window, QList<int> acceptedMessages);
    ~WindowClassServer() override;

    bool IsListening() const;
    static QString ServerName(const QString& className);

private:
    void acceptConnections();
    void readMessages(QLocalSocket* connection);

    QLocalServer* server_;
    QPointer<QObject> window_;
    QList<int> accepted_;
};

// The other side: finds the window of a class and posts it messages.
class WindowClassClient {
public:
    // False when no window of that class runs for this user.
    bool Find(const QString& className);
    // Queues the message for the found window; wParam and lParam are 0.
    bool Post(int message);

private:
    QLocalSocket socket_;
};

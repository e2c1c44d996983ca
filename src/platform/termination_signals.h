#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP (session end, Ctrl+C, closed terminal) into a Qt signal on
// the user-interface thread, so the program can close its window and save the settings instead
// of dying. The signal handler only writes a byte into a pipe; nothing polls.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    // Only one object may exist at a time; it installs the handlers and restores the default
    // ones when destroyed.
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

Q_SIGNALS:
    void Received(int signalNumber);

private:
    void readPipe();

    QSocketNotifier* notifier_ = nullptr;
};

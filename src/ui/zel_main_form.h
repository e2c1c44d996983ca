#pragma once

#include <QMainWindow>

class QObject;
class WindowClassServer;

// The main window. Other processes find it by its class name "TZelMainForm" (a second start
// hands its file over to it); the custom window messages of the program arrive in event().
class TZelMainForm : public QMainWindow {
    Q_OBJECT

public:
    explicit TZelMainForm(QWidget* parent = nullptr);
    ~TZelMainForm() override;

    // Asks about saving the current game and opens the head of the recent list; the game-file
    // flows bring its body.
    void A_ContinueLastGameExecute(QObject* sender);

protected:
    bool event(QEvent* event) override;

private:
    // A second start has put a file path into "OpenFileRequestName".
    void WMOpenFileRequest();

    WindowClassServer* windowClassServer_;
};

#pragma once

#include <QDialog>
#include <QSize>

class QFrame;
class QLabel;
class QTimer;
class TImage;

// The splash window start-up shows while ShowSplashOnStart is on: the program's picture with
// its name in large letters, borderless and exactly as large as the picture. It closes itself
// after its countdown of 160 ticks of 10 ms with result 1; Esc closes it with result 2, and the
// program then ends without showing its main window.
class TFormSplash : public QDialog {
    Q_OBJECT
public:
    explicit TFormSplash(QWidget* mainWindow);

    // Applies the language's static texts (never marking them applied: the splash shows once),
    // centres the window on the desktop and places the title.
    void Prepare();

    // The countdown's start value, kept in the timer's tag.
    static constexpr int kCountdown = 160;
    static constexpr int kTickMs = 10;

    QWidget* MainWindow = nullptr;
    bool AutoClose = false;
    bool SizeLocked = false;
    QSize DesignSize;

    // Components, named as the window's form names them.
    QFrame* sPanel1 = nullptr;
    TImage* Image1 = nullptr;
    QLabel* SF_Label_1 = nullptr;
    QTimer* Timer1 = nullptr;
    int Timer1Tag = kCountdown;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FormCreate();
    bool FormCanResize() const { return !SizeLocked; }
    void FormShow();
    void FormActivate();
    bool FormKeyDown(int key);
    void Timer1Timer();
};

#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QTimer;

// A hint drawn as a balloon of a comic strip: a rounded light yellow (255, 255, 204) box with a
// black border and a small tail towards the pointer, the text (HTML allowed) at most 213 pixels
// wide. It hides itself after 5000 ms and keeps within the screen's available area.
class HintBalloon : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaxTextWidth = 213;
    static constexpr int kRadius = 34;
    static constexpr int kHidePause = 5000;

    explicit HintBalloon(QWidget* owner);

    // Shows the text with the balloon's tail at `pointer` (global coordinates).
    void ShowAt(QPoint pointer, const QString& text);
    QString Text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* label_;
    QTimer* hideTimer_;
    bool tailUp_ = true; // the tail points up to a pointer above the balloon
};

// The delayed hints of the application. The current hint is the hint of the control under the
// pointer (its own or its nearest parent's); every change of it is one chance to show it:
// when Qt's own hint pause ends (a tool-tip event), or at the latest when T_ShowHint (1500 ms,
// started by the change) runs out. Only while T_ShowHint runs, and only while hints are
// switched on, is a hint shown, so each change shows its hint at most once. Qt's own tool tips
// never show; the balloon stands in for them.
class DelayedHints : public QObject {
    Q_OBJECT

public:
    struct Hooks {
        // The "Подсказки" setting.
        std::function<bool()> showHints;
        // Runs after every change of the current hint (the hint bar of the diagnostic mode).
        std::function<void(const QString&)> hintChanged;
    };

    // Watches every event of the application; `timer` is T_ShowHint.
    DelayedHints(QWidget* window, QTimer* timer, Hooks hooks);
    ~DelayedHints() override;

    // The application's current hint changed.
    void ApplicationEvents1Hint(const QString& hint);
    // A hint is about to be shown at `pointer`; false when it may not be.
    bool sHintManager1ShowHint(const QString& hint, QPoint pointer);
    void T_ShowHintTimer();
    // Hides a hint that shows, and forgets the one waiting (hints switched off).
    void Cancel();

    QString CurrentHint() const { return current_; }
    HintBalloon* Balloon() const { return balloon_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PointerOver(const QWidget* widget);

    QWidget* window_;
    QTimer* T_ShowHint;
    Hooks hooks_;
    HintBalloon* balloon_;
    QString current_;
    QString remembered_;
};

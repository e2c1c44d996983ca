#pragma once

#include <QFrame>
#include <QPointer>
#include <QPushButton>

class QTimer;

// A drawer that slides out of an edge of the anchor (the page control) with a small tab that
// stays at the edge: side 1 hangs from the top edge and grows downwards, side 3 rises from the
// bottom edge. A press on the tab slides it open or closed; the panel it hosts fills it and is
// hidden during a slide.
//
// Geometry: 420 wide, 3 high when closed; the tab 98 x 17, centred on the drawer; the bottom
// drawer 20 from the anchor's right edge, the top one centred. Side 3 slides 12 steps of 20,
// side 1 4 steps of 10, one step per 25 ms tick.
class TAnySidePanel : public QFrame {
    Q_OBJECT

public:
    static constexpr int kWidth = 420;
    static constexpr int kClosedHeight = 3;
    static constexpr int kTabWidth = 98;
    static constexpr int kTabHeight = 17;
    static constexpr int kRightGap = 20;
    static constexpr int kSlideInterval = 25;
    static constexpr int kTop = 1;
    static constexpr int kBottom = 3;

    TAnySidePanel(QWidget* window, int side, const QString& hint, const QString& caption,
                  const QString& name, QWidget* anchor);
    ~TAnySidePanel() override;

    // Shows the control inside the drawer at the open drawer's size (on), or gives it back to
    // its own parent and place (off).
    void Host(QWidget* control, bool on);
    // The tab at its rest size, unless a slide is under way.
    void ResetTab();
    // Tab and drawer at their closed rest place; an open drawer closes at once.
    void Place();
    void BringToFront();
    // Prepares a slide towards open or closed; Opened changes at once.
    void SetState(bool open);
    // Slides to the other state (also while a slide runs: it turns back).
    void Toggle();
    void SetChildrenVisible(bool visible);
    void SlideStep();

    // 243 for the bottom drawer, 43 for the top one.
    int OpenHeight() const;
    // The number of slide steps still to go (the tab's tag).
    int StepsLeft() const;
    void SetStepsLeft(int steps);

    QPointer<QWidget> Window;
    QPointer<QWidget> Anchor;
    QPointer<QWidget> Hosted;
    QPushButton* Tab = nullptr;
    int Side;
    bool Opened = false;
    int Step;
    int Steps;
    bool FirstOpenPending = true;
    QTimer* SlideTimer = nullptr;

private:
    QPointer<QWidget> savedParent_;
    QRect savedGeometry_;
};

// The figures drawer: its tab can flash, hidden and shown every 350 ms, five ticks in all.
class TFlashingAnySidePanel : public TAnySidePanel {
    Q_OBJECT

public:
    static constexpr int kFlashInterval = 350;
    static constexpr int kFlashTicks = 5;

    TFlashingAnySidePanel(QWidget* window, int side, const QString& hint, const QString& caption,
                          const QString& name, QWidget* anchor);
    ~TFlashingAnySidePanel() override;

    // Starts the flashing, or stops it where it is when it runs.
    void Flash();
    void FlashStep();

    QTimer* FlashTimer = nullptr;
};

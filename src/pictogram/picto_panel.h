#pragma once

#include "pictogram/picto_numbering.h"

#include <QPointer>
#include <memory>
#include <vector>

class OnePictogram;
class QWidget;
class TMyButton;

// The pictograms of the board's figures in one row, in ascending order of their numbers, with
// a "<" and a ">" button once more pictograms exist than the row has places. It hands out the
// figures' numbers (PictoNumbering). Its controls are made in the board panel and moved into
// the figures drawer's panel while that shows them (Reparent).
//
// Geometry of a control's client area: squares of 28 at a pitch of 34, the left button 6 from
// the left edge, the right one 34 from the right edge, 74 reserved for buttons and margins.
class PictoPanel {
public:
    static constexpr int kPitch = 34;
    static constexpr int kReserved = 74;
    static constexpr int kButtonSize = 28;

    explicit PictoPanel(QWidget* parent);
    // The pictograms in order, then the left and the right button.
    ~PictoPanel();

    PictoPanel(const PictoPanel&) = delete;
    PictoPanel& operator=(const PictoPanel&) = delete;

    // A new hidden pictogram with the smallest free number (wanted below 1) or the wanted one
    // or the next free above it. Throws PictogramIdError when no number is free.
    OnePictogram* AddPictogram(int wanted);
    // Frees its number and destroys it; does not lay the strip out again.
    void RemovePictogram(OnePictogram* pictogram);
    void Highlight(OnePictogram* pictogram, bool on);
    void UnhighlightAll();
    bool IsHighlighted(const OnePictogram* pictogram) const;
    // Places in the control's row: |client width - 74| / 34.
    static int VisibleCount(const QWidget* control);
    // Buttons and the window of pictograms from FirstVisible, centred when they all fit.
    void Layout(QWidget* control);
    // Moves the window one place (step -1 or +1) unless that leaves the pictograms.
    void ScrollBy(QWidget* control, int step);
    // Moves the window so that the pictogram with the number shows.
    void ScrollTo(QWidget* control, int number);
    // Shows or hides every child of the panel.
    static void ShowAll(QWidget* panel, bool visible);
    // Makes the panel the parent of every pictogram and both buttons.
    void Reparent(QWidget* panel);

    int Count() const { return static_cast<int>(Pictograms.size()); }
    const std::vector<int>& UsedIds() const { return numbering_.UsedIds(); }

    QPointer<QWidget> Parent;
    QPointer<TMyButton> LeftButton;
    QPointer<TMyButton> RightButton;
    int FirstVisible = 0;
    std::vector<std::unique_ptr<OnePictogram>> Pictograms;
    std::vector<OnePictogram*> Highlighted;

private:
    void SortPictograms();

    PictoNumbering numbering_;
};

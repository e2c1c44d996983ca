/*
 * Keeps a strip of numbered pictograms and two scroll buttons on one parent widget. The panel owns
 * each pictogram through a unique pointer, takes its number from the numbering, and sorts only
 * after new numbers. Layout shows a window of the list starting at FirstVisible, with the buttons
 * only when not all pictograms fit; ScrollBy and ScrollTo move that window and lay out again.
 * Highlighted holds raw pointers into Pictograms, so RemovePictogram and the destructor take a
 * pictogram out of it first.
 */
#include "pictogram/picto_panel.h"

#include "pictogram/one_pictogram.h"
#include "pictogram/t_my_button.h"

#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

constexpr int kButtonLeft = 6;

} // namespace

PictoPanel::PictoPanel(QWidget* parent) : Parent(parent) {
    LeftButton = new TMyButton(this, 0, parent);
    LeftButton->setObjectName(QStringLiteral("B_PictoPanel_Left"));
    LeftButton->setText(QStringLiteral("<"));
    // The buttons stay 0 by 0 until Layout sizes and places them.
    LeftButton->setGeometry(0, 0, 0, 0);
    // The name is spelt so in every language file.
    RightButton = new TMyButton(this, 1, parent);
    RightButton->setObjectName(QStringLiteral("B_PictonPanel_Right"));
    RightButton->setText(QStringLiteral(">"));
    RightButton->setGeometry(0, 0, 0, 0);
}

PictoPanel::~PictoPanel() {
    // Emptying Highlighted first leaves no pointer to a destroyed pictogram. Resetting each
    // pictogram deletes its square and label before the buttons go.
    Highlighted.clear();
    for (auto& pictogram : Pictograms)
        pictogram.reset();
    Pictograms.clear();
    delete LeftButton.data();
    delete RightButton.data();
}

OnePictogram* PictoPanel::AddPictogram(int wanted) {
    // Take can throw PictogramIdError before anything is added.
    const int number = numbering_.Take(wanted);
    Pictograms.push_back(std::make_unique<OnePictogram>(Parent.data(), number, this));
    OnePictogram* added = Pictograms.back().get();
    // A wanted number from a saved game is appended unsorted; only a new number triggers a sort.
    if (wanted < 1)
        SortPictograms();
    return added;
}

void PictoPanel::RemovePictogram(OnePictogram* pictogram) {
    const auto found =
        std::find_if(Pictograms.begin(), Pictograms.end(),
                     [pictogram](const auto& owned) { return owned.get() == pictogram; });
    if (pictogram == nullptr || found == Pictograms.end())
        return;
    // The number is released and the highlight dropped while the pictogram still exists, since
    // erasing it destroys it and its widgets.
    numbering_.Release(pictogram->Id);
    Highlight(pictogram, false);
    Pictograms.erase(found);
    SortPictograms();
}

void PictoPanel::SortPictograms() {
    std::stable_sort(Pictograms.begin(), Pictograms.end(),
                     [](const auto& a, const auto& b) { return a->Id < b->Id; });
}

void PictoPanel::Highlight(OnePictogram* pictogram, bool on) {
    if (pictogram == nullptr)
        return;
    const auto found = std::find(Highlighted.begin(), Highlighted.end(), pictogram);
    // A pictogram already listed is not added twice, but its colour is set again.
    if (on) {
        if (found == Highlighted.end())
            Highlighted.push_back(pictogram);
        pictogram->SetHighlight(true);
    } else if (found != Highlighted.end()) {
        pictogram->SetHighlight(false);
        Highlighted.erase(found);
    }
}

void PictoPanel::UnhighlightAll() {
    // Each call erases the last entry, so the loop runs once per highlighted pictogram.
    while (!Highlighted.empty())
        Highlight(Highlighted.back(), false);
}

bool PictoPanel::IsHighlighted(const OnePictogram* pictogram) const {
    return std::find(Highlighted.begin(), Highlighted.end(), pictogram) != Highlighted.end();
}

int PictoPanel::VisibleCount(const QWidget* control) {
    // A client narrower than kReserved counts by the distance, never as negative.
    return std::abs(control->contentsRect().width() - kReserved) / kPitch;
}

void PictoPanel::Layout(QWidget* control) {
    if (control == nullptr || LeftButton.isNull() || RightButton.isNull())
        return;
    // Positions are in the control's client area, inside its border.
    const QRect client = control->contentsRect();
    const int n = Count();
    const int avail = std::abs(client.width() - kReserved);
    const int v = avail / kPitch;
    LeftButton->resize(kButtonSize, kButtonSize);
    RightButton->resize(kButtonSize, kButtonSize);
    LeftButton->setVisible(n > v);
    RightButton->setVisible(n > v);

    // The buttons and squares sit two thirds of the way down the spare height, with each division
    // truncating: a spare height of 20 gives 6 * 2 = 12.
    const int top = ((client.height() - kButtonSize) / 3) * 2;
    LeftButton->move(client.left() + kButtonLeft, client.top() + top);
    RightButton->move(client.left() + client.width() - kPitch, client.top() + top);

    // Fewer pictograms than slots are centred by themselves; otherwise the v slots are centred in
    // the available width.
    const int margin = n < v ? (avail - n * kPitch) / 2 : (avail - v * kPitch) / 2;
    // The first slot lies one pitch past the left button's offset.
    const int firstSlot = margin + kButtonLeft + kPitch;
    const int last = std::min(FirstVisible + v, n);
    // Everything is hidden first, so pictograms that scrolled out of the window stay hidden.
    for (const auto& pictogram : Pictograms)
        pictogram->SetVisible(false);
    std::vector<std::pair<int, int>> shown; // number, index
    for (int i = FirstVisible; i < last; ++i)
        shown.emplace_back(Pictograms[static_cast<size_t>(i)]->Id, i);
    // Sorting the window by number puts the slots in number order even where restored pictograms
    // were appended out of order.
    std::sort(shown.begin(), shown.end());
    for (size_t k = 0; k < shown.size(); ++k) {
        OnePictogram* pictogram = Pictograms[static_cast<size_t>(shown[k].second)].get();
        pictogram->SetPosition(client.left() + firstSlot + static_cast<int>(k) * kPitch,
                               client.top() + top);
        pictogram->SetVisible(true);
    }
}

void PictoPanel::ScrollBy(QWidget* control, int step) {
    if (control == nullptr)
        return;
    const int f = FirstVisible + step;
    const int n = Count();
    // With 10 pictograms and 4 slots, FirstVisible can go from 0 to 6; a step beyond either end is
    // ignored.
    if (f < 0 || f >= n || f + VisibleCount(control) > n)
        return;
    FirstVisible = f;
    Layout(control);
}

void PictoPanel::ScrollTo(QWidget* control, int number) {
    if (control == nullptr)
        return;
    const auto found = std::find_if(Pictograms.begin(), Pictograms.end(),
                                    [number](const auto& owned) { return owned->Id == number; });
    // A number no pictogram has leaves the window where it is.
    if (found != Pictograms.end()) {
        const int c = static_cast<int>(found - Pictograms.begin());
        const int v = VisibleCount(control);
        const int n = Count();
        // With 10 pictograms and 4 slots, index 5 past the window becomes the first shown, while
        // index 7 gives 6 so that the window ends at the last pictogram.
        if (c < FirstVisible)
            FirstVisible = c;
        else if (c >= FirstVisible + v)
            FirstVisible = n > v + c ? c : n - v;
    }
    // The layout runs even when nothing was found or moved.
    Layout(control);
}

void PictoPanel::ShowAll(QWidget* panel, bool visible) {
    if (panel == nullptr)
        return;
    // Only direct children of the panel change.
    for (QWidget* child : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->setVisible(visible);
}

void PictoPanel::Reparent(QWidget* panel) {
    if (panel == nullptr)
        return;
    for (const auto& pictogram : Pictograms) {
        for (QWidget* control :
             {static_cast<QWidget*>(pictogram->Shape), static_cast<QWidget*>(pictogram->Label)}) {
            // Qt hides a widget whose parent changes, so a SetVisible or Layout is needed
            // afterwards to show it again.
            if (control != nullptr && control->parentWidget() != panel)
                control->setParent(panel);
        }
    }
    for (TMyButton* button : {LeftButton.data(), RightButton.data()})
        if (button != nullptr && button->parentWidget() != panel)
            button->setParent(panel);
}

/*
 * Keeps the pairs that join a figure to its pictogram under one number. Pair adds a figure and a
 * pair record carrying the pictogram's Id. Create checks the selection first, and CreateWithId
 * assigns the given tiles to it. Both turn a PictogramIdError from the panel into a failed result.
 * Remove deletes by number.
 */
#include "desk/picto_pair_list.h"

#include "desk/one_figure.h"
#include "pictogram/one_pictogram.h"

#include <algorithm>

PictoPairList::PictoPairList(Selection& selection, QWidget* boardPanel)
    : Figures(std::make_unique<FiguresList>(selection)),
      Panel(std::make_unique<PictoPanel>(boardPanel)), selection_(selection) {}

PictoPairList::~PictoPairList() {
    Pairs.clear();
    Panel.reset();
    Figures.reset();
}

PictoPair* PictoPairList::Find(int number) const {
    const auto found = std::find_if(Pairs.begin(), Pairs.end(),
                                    [number](const auto& pair) { return pair->Id == number; });
    return found != Pairs.end() ? found->get() : nullptr;
}

bool PictoPairList::CanCreate() const {
    return selection_.Count() > 0 && selection_.AllFree;
}

bool PictoPairList::CanDisband() const {
    return selection_.Count() > 0 && selection_.WholeFigure != nullptr;
}

bool PictoPairList::CanChange() const {
    return selection_.Count() > 0 && selection_.ExceedsFigure;
}

PictoPair* PictoPairList::Pair(OnePictogram* pictogram) {
    OneFigure* figure = Figures->Add();
    figure->Id = pictogram->Id;
    Pairs.push_back(std::make_unique<PictoPair>(PictoPair{pictogram->Id, figure, pictogram}));
    return Pairs.back().get();
}

PictoPair* PictoPairList::Create() {
    if (!CanCreate())
        return nullptr;
    try {
        return Pair(Panel->AddPictogram(-1));
    } catch (const PictogramIdError&) {
        return nullptr;
    }
}

// CanCreate is not checked here. The selection is replaced before the panel is asked, so on a
// PictogramIdError the call returns false with the selection already changed.
bool PictoPairList::CreateWithId(int number, const Selection::TileList& tiles) {
    selection_.Assign(tiles);
    try {
        Pair(Panel->AddPictogram(number));
    } catch (const PictogramIdError&) {
        return false;
    }
    return true;
}

// An unknown number does nothing. The pictogram and figure are removed while the pair still holds
// their pointers, and only then is the pair erased.
void PictoPairList::Remove(int number) {
    PictoPair* pair = Find(number);
    if (pair == nullptr)
        return;
    Panel->RemovePictogram(pair->Pictogram);
    Figures->Remove(pair->Figure);
    Pairs.erase(std::find_if(Pairs.begin(), Pairs.end(),
                             [pair](const auto& owned) { return owned.get() == pair; }));
}

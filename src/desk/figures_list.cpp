/*
 * Owns the board's figures in creation order. Each new figure is built from the shared selection,
 * and the destructor resets them front to back before the vector itself goes.
 */
#include "desk/figures_list.h"

#include "desk/one_figure.h"

#include <algorithm>

FiguresList::FiguresList(const Selection& source) : source_(source) {}

FiguresList::~FiguresList() {
    for (auto& figure : figures_)
        figure.reset();
}

OneFigure* FiguresList::Add() {
    figures_.push_back(std::make_unique<OneFigure>(source_));
    return figures_.back().get();
}

void FiguresList::Remove(OneFigure* figure) {
    const auto found = std::find_if(figures_.begin(), figures_.end(),
                                    [figure](const auto& owned) { return owned.get() == figure; });
    if (found != figures_.end())
        figures_.erase(found);
}

#pragma once

#include <memory>
#include <vector>

class OneFigure;
class Selection;

// All figures of the board, in order of creation; new figures take the tiles of the board's
// selection.
class FiguresList {
public:
    explicit FiguresList(const Selection& source);
    // Destroys the figures in order, so no tile keeps a figure.
    ~FiguresList();

    FiguresList(const FiguresList&) = delete;
    FiguresList& operator=(const FiguresList&) = delete;

    // A figure of the source selection's current tiles; whether they may form one is the
    // caller's question.
    OneFigure* Add();
    // Destroys the figure when it is in the list; otherwise nothing.
    void Remove(OneFigure* figure);
    int Count() const { return static_cast<int>(figures_.size()); }
    OneFigure* At(int index) const { return figures_.at(static_cast<size_t>(index)).get(); }

private:
    const Selection& source_;
    std::vector<std::unique_ptr<OneFigure>> figures_;
};

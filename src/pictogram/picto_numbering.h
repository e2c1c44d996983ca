#pragma once

#include <stdexcept>
#include <unordered_set>
#include <vector>

// No number is left for another figure.
class PictogramIdError : public std::runtime_error {
public:
    PictogramIdError() : std::runtime_error("Pictogram_id_is_out_of_range") {}
};

// The numbers that figures and their pictograms share: a new figure takes the smallest free
// number from 1 up (numbers of removed figures come back); a wanted number (a figure rebuilt
// from a saved game) is taken when free, else the next free one above it, continuing after
// kLastNumber with 0.
class PictoNumbering {
public:
    static constexpr int kLastNumber = 128001;

    // Hands out a number for wanted (below 1: a new figure). Throws PictogramIdError when
    // every number is in use.
    int Take(int wanted);
    // Makes a number free again; nothing when it is not in use.
    void Release(int number);
    // The numbers in use, in order of hand-out.
    const std::vector<int>& UsedIds() const { return usedIds_; }

private:
    int cursor_ = 0;
    std::vector<int> usedIds_;
    std::unordered_set<int> used_;
};

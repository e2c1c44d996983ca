/*
 * Hands out figure numbers from a cursor that moves one up per try, keeping each number in a set
 * for lookup and in a vector for hand-out order.
 */
#include "pictogram/picto_numbering.h"

#include <algorithm>

int PictoNumbering::Take(int wanted) {
    // Wanted 5 starts the cursor at 4, so the first try is 5.
    cursor_ = wanted < 1 ? 0 : wanted - 1;
    for (int attempt = 0; attempt < kLastNumber; ++attempt) {
        if (cursor_ < 0 || cursor_ > kLastNumber - 1)
            cursor_ = 0;
        else
            ++cursor_;
        if (used_.insert(cursor_).second) {
            usedIds_.push_back(cursor_);
            return cursor_;
        }
    }
    throw PictogramIdError();
}

void PictoNumbering::Release(int number) {
    const auto found = std::find(usedIds_.begin(), usedIds_.end(), number);
    if (found != usedIds_.end()) {
        usedIds_.erase(found);
        used_.erase(number);
    }
}

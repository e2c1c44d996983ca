/*
 * Records moves as pairs of shared arrangement snapshots in a QUndoStack. The outermost Begin
 * takes the snapshot before a move. Its End takes the one after and pushes an ArrangementChange
 * only when the tiles differ. Undo and Redo let the stack call RestoreArrangement on GameDesk and
 * then set Modified from the stack's clean state. last_ holds the newest snapshot, so the next
 * move's before can reuse it instead of keeping a second equal copy.
 */
#include "desk/undo_history.h"

#include "desk/game_desk.h"
#include "desk/tile_arrangement.h"

namespace {

// One move: the arrangement before and after it.
class ArrangementChange : public QUndoCommand {
public:
    ArrangementChange(GameDesk& desk, std::shared_ptr<const TileArrangement> before,
                      std::shared_ptr<const TileArrangement> after)
        : desk_(desk), before_(std::move(before)), after_(std::move(after)) {}

    void undo() override { desk_.RestoreArrangement(*before_); }
    void redo() override {
        // Pushed when the move has been made already.
        if (!made_) {
            made_ = true;
            return;
        }
        desk_.RestoreArrangement(*after_);
    }

    const std::shared_ptr<const TileArrangement>& Before() const { return before_; }
    const std::shared_ptr<const TileArrangement>& After() const { return after_; }

private:
    GameDesk& desk_;
    std::shared_ptr<const TileArrangement> before_;
    std::shared_ptr<const TileArrangement> after_;
    bool made_ = false;
};

const ArrangementChange* changeAt(const QUndoStack& stack, int index) {
    return static_cast<const ArrangementChange*>(stack.command(index));
}

// The same tiles in the same cells with the same figures: a move that only found the dock full
// changed nothing the player sees.
bool sameTiles(const TileArrangement& a, const TileArrangement& b) {
    return a.places == b.places && a.figures == b.figures && a.dockOffset == b.dockOffset &&
           a.dockGrid == b.dockGrid;
}

} // namespace

UndoHistory::UndoHistory(GameDesk& desk) : desk_(desk) {
    stack_.setUndoLimit(kMoveLimit);
}

UndoHistory::~UndoHistory() = default;

void UndoHistory::SetEnabled(bool on) {
    if (on == enabled_)
        return;
    enabled_ = on;
    if (on)
        return;
    // Clearing makes the stack clean; a changed game must stay changed.
    stack_.clear();
    if (desk_.Modified)
        stack_.resetClean();
    before_.reset();
    last_.reset();
}

std::shared_ptr<const TileArrangement> UndoHistory::Take() {
    auto now = std::make_shared<const TileArrangement>(desk_.TakeArrangement());
    // Returning the same pointer lets consecutive moves share one snapshot: one move's after
    // becomes the next move's before.
    if (last_ != nullptr && *last_ == *now)
        return last_;
    return now;
}

void UndoHistory::Begin() {
    // Only the outermost Begin takes a snapshot. Nested calls, and calls made while disabled, only
    // raise depth_, so each End still has a Begin to balance.
    if (depth_++ > 0 || !enabled_)
        return;
    before_ = Take();
}

void UndoHistory::End() {
    // An End without a Begin is ignored. before_ is null when the outermost Begin ran while
    // disabled, so such a move records nothing.
    if (depth_ == 0 || --depth_ > 0 || before_ == nullptr)
        return;
    const std::shared_ptr<const TileArrangement> before = std::move(before_);
    before_.reset();
    if (!enabled_)
        return;
    last_ = Take();
    // sameTiles leaves dockFull out, so a move that only changed whether the dock was full makes
    // no entry.
    if (!sameTiles(*before, *last_))
        stack_.push(new ArrangementChange(desk_, before, last_));
}

bool UndoHistory::CanUndo() const {
    return enabled_ && depth_ == 0 && stack_.canUndo();
}

bool UndoHistory::CanRedo() const {
    return enabled_ && depth_ == 0 && stack_.canRedo();
}

void UndoHistory::Undo() {
    if (!CanUndo())
        return;
    stack_.undo();
    desk_.Modified = !stack_.isClean();
    // After an undo the index points at the change just undone, whose before is now on the board;
    // after a redo the applied change sits at index - 1.
    last_ = changeAt(stack_, stack_.index())->Before();
}

void UndoHistory::Redo() {
    if (!CanRedo())
        return;
    stack_.redo();
    desk_.Modified = !stack_.isClean();
    last_ = changeAt(stack_, stack_.index() - 1)->After();
}

void UndoHistory::Clear() {
    stack_.clear();
    before_.reset();
    last_.reset();
}

void UndoHistory::MarkSaved() {
    stack_.setClean();
}

void UndoHistory::ForgetSaved() {
    stack_.resetClean();
}

#pragma once

#include <QUndoStack>
#include <memory>

class GameDesk;
struct TileArrangement;

// The player's moves on one board, to undo and redo them. A move is whatever changes the
// arrangement between the outermost Begin and its End (a drop, a park, a pane move, a wheel
// exchange, making or dissolving figures): one entry of a QUndoStack that holds the
// arrangement before and after it. Undoing or redoing puts the board back into one of them
// through GameDesk::RestoreArrangement. A gesture that changed nothing makes no entry.
//
// The stack's clean state is the arrangement last saved or loaded: undoing or redoing to it
// leaves the board not Modified, anywhere else Modified.
class UndoHistory {
public:
    // The oldest moves are forgotten beyond this many. A move keeps the arrangement after it
    // (the one before is mostly the previous move's): 6 bytes a tile, 4 KB on the largest board.
    static constexpr int kMoveLimit = 10000;

    explicit UndoHistory(GameDesk& desk);
    ~UndoHistory();

    UndoHistory(const UndoHistory&) = delete;
    UndoHistory& operator=(const UndoHistory&) = delete;

    // Off, moves are not recorded and nothing can be undone; switching off forgets the history
    // (a game with unsaved changes stays changed).
    void SetEnabled(bool on);
    bool Enabled() const { return enabled_; }

    // A move begins and ends; moves inside a move are part of it.
    void Begin();
    void End();
    // Begin and End for the life of the object.
    class Move {
    public:
        explicit Move(UndoHistory& history) : history_(history) { history_.Begin(); }
        ~Move() { history_.End(); }
        Move(const Move&) = delete;
        Move& operator=(const Move&) = delete;

    private:
        UndoHistory& history_;
    };

    bool CanUndo() const;
    bool CanRedo() const;
    // The board goes back to before the last move, or forward to after the next one; the board
    // is Modified unless that is the saved arrangement. Nothing happens during a move.
    void Undo();
    void Redo();
    // Forgets every move, the arrangement now being the saved one (the game starts again).
    void Clear();
    // The arrangement now is the one saved.
    void MarkSaved();
    // The arrangement saved is none of the history's (a recovered game not saved yet).
    void ForgetSaved();
    int Count() const { return stack_.count(); }
    int Index() const { return stack_.index(); }
    QUndoStack& Stack() { return stack_; }

private:
    // The arrangement now; the last one recorded when nothing has changed since.
    std::shared_ptr<const TileArrangement> Take();

    GameDesk& desk_;
    QUndoStack stack_;
    bool enabled_ = true;
    int depth_ = 0; // Begin calls without their End
    std::shared_ptr<const TileArrangement> before_;
    std::shared_ptr<const TileArrangement> last_;
};

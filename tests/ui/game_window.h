#pragma once

#include "app/program_data.h"
#include "desk/game_desk.h"
#include "desk/t_my_bit_btn.h"
#include "support/recording_dialogs.h"
#include "support/temporary_session.h"
#include "ui/zel_main_form.h"

#include <QAction>
#include <QPoint>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

// A mosaic package for a test: columns x rows tiles of w x h pixels, each a plain colour of its
// own, with the description the editor writes.
struct PackageSpec {
    PackageSpec(int columns_ = 4, int rows_ = 4, int w_ = 90, int h_ = 60)
        : columns(columns_), rows(rows_), w(w_), h(h_) {}

    int columns;
    int rows;
    int w;
    int h;
    // The tiles' extension in the description and in the entry names.
    QString descriptionExtension = QStringLiteral(".jpg");
    QString entryExtension = QStringLiteral(".jpg");
    bool bmpTiles = false;
    // Description keys left out, and tiles left out by (column, row).
    QStringList withoutKeys;
    std::vector<std::pair<int, int>> withoutTiles;
};

// Writes a mosaic package for a test at `path`.
void WriteTestPackage(const QString& path, const PackageSpec& spec = {});

// Runs the event loop, idle passes included, until the condition holds; false on timeout.
// (Qt Test's waits never let the loop block, so the program's idle hook would not run.)
template <typename Condition> bool RunUntil(Condition condition, int timeoutMs = 30'000);
bool RunUntilImpl(const std::function<bool()>& condition, int timeoutMs);
template <typename Condition> bool RunUntil(Condition condition, int timeoutMs) {
    return RunUntilImpl(condition, timeoutMs);
}
// Runs the event loop for the given time.
void RunFor(int milliseconds);

// The real main window over its own session: program data with the settings of a new user
// who has played before (no first-run pick, no reopening), folders in a temporary folder, the
// dialogs answered by `dialogs`.
class GameWindowTest : public ::testing::Test {
protected:
    GameWindowTest();
    ~GameWindowTest() override;

    // Shows the window and waits for its first idle pass.
    void OpenWindow();
    // Writes the package as `name` in the repository folder and returns its path.
    QString WritePackage(const QString& name, const PackageSpec& spec = {});
    // Starts a new game through "Новая игра" with the open dialog answered by the package.
    void NewGame(const QString& package);
    // Resizes the window so that the board panel gets this size, below the window's smallest
    // size too.
    void SetPanelSize(QSize size);
    // Runs the action as a click would once the idle pass has enabled it.
    void Trigger(const QString& action);

    template <typename T = QWidget> T* Find(const QString& name) const {
        return window->findChild<T*>(name);
    }
    QAction* Action(const QString& name) const { return Find<QAction>(name); }
    GameDesk* Board() const { return window->Board(); }
    QWidget* Panel() const { return Find<QWidget>(QStringLiteral("Panel1")); }
    TMyBitBtn* TileIn(int column, int row) const;
    // Presses the tile, moves the pointer by `by` with the button held and releases it there.
    static void Drag(TMyBitBtn* tile, QPoint by);
    // Drags the tile onto the cell, which exchanges it with the cell's tile.
    void DragTo(TMyBitBtn* tile, int column, int row);
    // Every tile in exactly one cell, at that cell's place.
    void ExpectEveryTileInACell() const;

    // More of the player's gestures on the board.
    // A click with the button at the tile's grip point.
    static void Click(TMyBitBtn* tile, Qt::MouseButton button = Qt::LeftButton,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Shift+click: the tile (or its figure) goes into the selection or out of it.
    static void ShiftClick(TMyBitBtn* tile) { Click(tile, Qt::LeftButton, Qt::ShiftModifier); }
    // Nothing selected, as after a click on the bare panel.
    void ClearSelection();
    // One wheel notch (delta 120 forward) with the pointer over the board cell.
    void WheelOverCell(int column, int row, int delta = 120);
    // A key pressed and released in the window.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // The number of tiles in their home cells, counted afresh.
    int TilesAtHome() const;

    TemporarySession session;
    RecordingDialogs dialogs;
    std::unique_ptr<ProgramDATA> data;
    std::unique_ptr<TZelMainForm> window;

    static constexpr QPoint kGrip{10, 10};
};

#pragma once

#include <QObject>
#include <QPoint>
#include <functional>

class GameDesk;
class QAction;
class QMenu;
class QToolBar;
class QWidget;
class TFlashingAnySidePanel;

// The main window's figure actions: "Добавить фигуру", "Удалить фигуру" and "Изменить фигуру"
// on the move-pane toolbar and in the figures menu, each one move of the undo history, the figure selection messages, and keeping
// the figures tab and the pictogram strip in the figures drawer's panel up to date.
class FigureActions : public QObject {
    Q_OBJECT

public:
    struct Controls {
        QWidget* window = nullptr;
        QWidget* P_Top = nullptr;
        QWidget* Panel1 = nullptr;
        QToolBar* sToolBar1 = nullptr;
        QToolBar* TBar_MovePane = nullptr;
        QMenu* PopupMenu3 = nullptr;
        TFlashingAnySidePanel* figuresPanel = nullptr;
        // The board while a game is open (it holds tiles), else none.
        std::function<GameDesk*()> game;
    };

    explicit FigureActions(const Controls& controls);

    // Enables each action by what the selection may become.
    void A_CreateFigureUpdate();
    void A_CreateFigureExecute();
    void A_DisbandFigureExecute();
    void A_MergeFigureExecute();
    // Shows the figures tab and the strip in P_Top while the game has figures (true);
    // otherwise, or with forceHide, hides the tab (false).
    bool UpdateFiguresButton(bool forceHide = false);
    // WM_SELECT_FIGURE and WM_DESELECT_FIGURE.
    void SelectFigure(int number);
    void DeselectFigure(int number);
    // WM_FIGURE_MENU: the figures menu at the screen point.
    void ShowMenu(QPoint screen);
    // A move was undone or redone, which may have made or dissolved figures: the strip shows
    // the figures there are, and the drawer closes when none is left.
    void FiguresRestored();
    // The game starts again: every figure goes, the tab hides and the drawer closes.
    void ResetFigures();
    // The pictograms go back to the board panel, so that they go with the board.
    void ReleasePictograms();
    // The editor page is shown: no figures tab, the drawer closed.
    void EditorShown();
    void ToolbarsToFront();

    QAction* A_CreateFigure = nullptr;
    QAction* A_DisbandFigure = nullptr;
    QAction* A_MergeFigure = nullptr;
    QPoint MenuPoint;

private:
    GameDesk* Game() const { return controls_.game ? controls_.game() : nullptr; }
    void CloseDrawer();

    Controls controls_;
};

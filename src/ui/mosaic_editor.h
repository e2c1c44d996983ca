#pragma once

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>
#include <memory>

class NetCells;
struct LoadedPicture;
class QAction;
class QEvent;
class QTabWidget;
class QTimer;
class QToolBar;
class TImage;
class TZelMainForm;

// The editor page of the main window: its components (the page TabSheet2, the panel Panel2, the
// picture Splash_Img2, the toolbar sToolBar2 with its actions and the clean-up timer Timer1,
// all children of the window under their component names), the net over the picture and the
// pointer that moves, fixes and frees it, the net's shape, density and size, and the export of
// the mosaic package. The window owns it, feeds it the pointer's events and asks it for the
// dialogs' settings and the screen's size.
class MosaicEditor : public QObject {
public:
    // Adds the page to `pages`. `cellsShape` and `mozCompressLevel` are the window's setting
    // actions that the editor's toolbar and export follow.
    MosaicEditor(TZelMainForm& window, QTabWidget* pages, QAction* cellsShape,
                 QAction* mozCompressLevel);
    ~MosaicEditor() override;
    MosaicEditor(const MosaicEditor&) = delete;
    MosaicEditor& operator=(const MosaicEditor&) = delete;

    // Fills the toolbar; once the window's menus exist.
    void CreateEditorTools();

    QWidget* Sheet() const { return TabSheet2; }
    QWidget* Panel() const { return Panel2; }
    QToolBar* ToolBar() const { return sToolBar2; }
    // The net over the editor's picture; null until the first picture has been shown.
    const NetCells* EditorNetCells() const { return editorNet_.get(); }
    // The editor page is the active one and holds a net.
    bool EditorIsActive() const;

    // The editor's share of the application-wide event filter: the pointer over the picture,
    // the net and the tools, the presses while the window holds the pointer, the wheel. True
    // when the event was used up.
    bool ApplicationEvents1Message(QObject* watched, QEvent* event);
    // Left fixes the net where it is, right frees it again.
    void Splash_Img2MouseDown(Qt::MouseButton button);
    // The editor's part of the window's FormResize.
    void EditorFormResize();
    // Leaving the page with a net shown starts the picture's clean-up countdown; coming back
    // stops it.
    void StartCleanUpCountdown();
    void StopCleanUpCountdown();

    // The update handlers, run at every idle pass of the window.
    void A_CellsShapeUpdate();
    void A_MozCompressLevelUpdate();

private:
    void A_OpenImgFileExecute();
    void A_TransformImgExecute();
    void A_AddCellsExecute();
    void A_DelCellsExecute();
    void A_IncScaleExecute();
    void A_DecScaleExecute();
    void A_MozCompressLevelExecute();
    // `point` in the picture's coordinates.
    void Splash_Img2MouseEnter(QPoint point);
    void Splash_Img2MouseMove(QPoint point);
    void Splash_Img2MouseLeave();
    // The pointer over the editor panel beside the picture, or over its toolbar.
    void EditorPointerOverTools();
    // Columns and rows change together by `step`, kept within 2 to 26.
    void ChangeDensity(int step);
    void ChangeScale(bool up);
    void Timer1Timer();
    // The picture is larger than `largest`: the player is told, and asked whether to open it
    // scaled down to fit when the settings allow. The scaled picture, or a null one when it
    // is not to be opened.
    QImage OfferScaledPicture(const QString& path, const LoadedPicture& loaded, QSize largest);
    // Drops the picture (not the placeholder's place: the control is hidden).
    void DiscardPicture();
    // The export proper; the error text for the user, or an empty text once it is written.
    QString WriteMosaic();

    TZelMainForm& window_;
    QWidget* TabSheet2 = nullptr;
    QWidget* Panel2 = nullptr;
    TImage* Splash_Img2 = nullptr;
    QToolBar* sToolBar2 = nullptr;
    QTimer* Timer1 = nullptr;
    QAction* A_CellsShape = nullptr;
    QAction* A_MozCompressLevel = nullptr;
    QAction* A_OpenImgFile = nullptr;
    QAction* A_TransformImg = nullptr;
    QAction* A_DelCells = nullptr;
    QAction* A_AddCells = nullptr;
    QAction* A_DecScale = nullptr;
    QAction* A_IncScale = nullptr;
    QAction* A_RectangleShape = nullptr;
    QAction* A_SquareShape = nullptr;
    QAction* A_PutNetOnImage = nullptr;

    std::unique_ptr<NetCells> editorNet_;
    int Timer1Tag = 60;
    // The pointer's last and current places over the picture (its coordinates), the window's
    // size when an open began, whether the window holds the pointer for the net and whether
    // the pointer is over the picture or its net.
    QPoint editorLastPoint_;
    QPoint editorCurrentPoint_;
    QSize rememberedSize_;
    bool editorCapture_ = false;
    bool pointerOverPicture_ = false;
    bool userPicture_ = false; // the picture control holds a picture the user opened
    int wheelRest_ = 0;        // wheel turning not yet a whole step
};

// The editor page (MosaicEditor): its components, opening a picture, the net that follows the
// pointer over it and is fixed by a click, the net's shape, density and size, the clean-up
// after the page is left, and the export of the mosaic package.
#include "ui/mosaic_editor.h"

#include "app/program_data.h"
#include "files/image_proc.h"
#include "files/picture_loader.h"
#include "lang/dynamic_text.h"
#include "lang/file_failure_text.h"
#include "net/net_cells.h"
#include "net/t_image.h"
#include "net/t_my_bevel.h"
#include "platform/standard_folders.h"
#include "resources/zellora_pictures.h"
#include "ui/form_components.h"
#include "ui/screen_fit.h"
#include "ui/zel_main_form.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>
#include <exception>

namespace {

constexpr int kMinCells = 2;
constexpr int kMaxCells = 26;
constexpr int kWheelStep = 120; // one notch of a mouse wheel

} // namespace

MosaicEditor::MosaicEditor(TZelMainForm& window, QTabWidget* pages, QAction* cellsShape,
                           QAction* mozCompressLevel)
    : window_(window), A_CellsShape(cellsShape), A_MozCompressLevel(mozCompressLevel) {
    TabSheet2 = AddPage(pages, QStringLiteral("TabSheet2"), QStringLiteral("Редактор"), Panel2,
                        QStringLiteral("Panel2"));
    Splash_Img2 = MakePicture(Panel2, QStringLiteral("Splash_Img2"), EditorPlaceholderPicture());
    Splash_Img2->setCenter(true);
    Splash_Img2->setProportional(true);
    Splash_Img2->setTransparent(true);
    Splash_Img2->setCursor(Qt::PointingHandCursor);
    Splash_Img2->setToolTip(QStringLiteral("Открыть графический файл"));
    sToolBar2 = MakeToolBar(Panel2, QStringLiteral("sToolBar2"));
    Timer1 = MakeTimer(&window_, QStringLiteral("Timer1"), 1000);
}

MosaicEditor::~MosaicEditor() = default;

void MosaicEditor::CreateEditorTools() {
    const auto editorAction = [this](QAction*& field, const char* name, const char* caption,
                                     const QIcon& icon) {
        field = new QAction(icon, QString::fromUtf8(caption), &window_);
        field->setObjectName(QString::fromLatin1(name));
        field->setProperty("Category", QStringLiteral("GM_EDIT"));
    };
    // Kept for the language texts; no control runs them.
    editorAction(A_RectangleShape, "A_RectangleShape", "Прямоугольная сетка", QIcon());
    editorAction(A_SquareShape, "A_SquareShape", "Квадратная сетка", QIcon());
    editorAction(A_PutNetOnImage, "A_PutNetOnImage", "Наложить сетку", QIcon());

    // The toolbar in its order; a separator follows the buttons marked so. The shape switch
    // is the window's action A_CellsShape (its check mark is the button's down state).
    const struct {
        QAction* MosaicEditor::*action;
        const char* button;
        const char* name;
        const char* caption;
        const char* hint;
        QIcon icon;
        void (MosaicEditor::*execute)();
        bool separatorAfter;
    } tools[] = {
        {&MosaicEditor::A_OpenImgFile, "TB_OpenImgFile", "A_OpenImgFile", "Загрузить картинку",
         "Открыть графический файл", window_.style()->standardIcon(QStyle::SP_DialogOpenButton),
         &MosaicEditor::A_OpenImgFileExecute, false},
        {&MosaicEditor::A_TransformImg, "TB_TransformImg", "A_TransformImg", "Сохранить мозаику",
         "Создать мозаику", window_.style()->standardIcon(QStyle::SP_DialogSaveButton),
         &MosaicEditor::A_TransformImgExecute, true},
        {&MosaicEditor::A_CellsShape, "TB_CellsShape", nullptr, nullptr, "Форма сетки", ShapeIcon(),
         nullptr, true},
        {&MosaicEditor::A_DelCells, "TB_DecCells", "A_DelCells", "Уменьшить разрешение",
         "Плотность -", NetIcon(2, 1.0, '-'), &MosaicEditor::A_DelCellsExecute, false},
        {&MosaicEditor::A_AddCells, "TB_AddCells", "A_AddCells", "Увеличить разрешение",
         "Плотность +", NetIcon(4, 1.0, '+'), &MosaicEditor::A_AddCellsExecute, true},
        {&MosaicEditor::A_DecScale, "TB_DecScale", "A_DecScale", "Уменьшить размер", "Размер -",
         NetIcon(3, 0.5, '-'), &MosaicEditor::A_DecScaleExecute, false},
        {&MosaicEditor::A_IncScale, "TB_IncScale", "A_IncScale", "Увеличить размер", "Размер +",
         NetIcon(3, 1.0, '+'), &MosaicEditor::A_IncScaleExecute, false},
    };
    for (const auto& tool : tools) {
        QAction*& action = this->*tool.action;
        if (tool.name != nullptr) {
            editorAction(action, tool.name, tool.caption, tool.icon);
            connect(action, &QAction::triggered, this, tool.execute);
        } else {
            action->setIcon(tool.icon);
            action->setProperty("Category", QStringLiteral("GM_EDIT"));
        }
        // The tool button shows the action's tool tip as its hint.
        action->setToolTip(QString::fromUtf8(tool.hint));
        // Only opening a picture makes sense before there is one.
        action->setEnabled(action == A_OpenImgFile);
        sToolBar2->addAction(action);
        sToolBar2->widgetForAction(action)->setObjectName(QString::fromLatin1(tool.button));
        if (tool.separatorAfter)
            sToolBar2->addSeparator();
    }

    connect(A_MozCompressLevel, &QAction::triggered, this,
            &MosaicEditor::A_MozCompressLevelExecute);
    connect(Timer1, &QTimer::timeout, this, &MosaicEditor::Timer1Timer);
}

void MosaicEditor::StartCleanUpCountdown() {
    if (editorNet_ != nullptr && editorNet_->Visible()) {
        Timer1Tag = 10;
        Timer1->start();
    }
}

void MosaicEditor::StopCleanUpCountdown() {
    Timer1->stop();
}

bool MosaicEditor::EditorIsActive() const {
    return ProgramData != nullptr && ProgramData->ActivePage == kEditorPage &&
           editorNet_ != nullptr;
}

// --- opening a picture

void MosaicEditor::A_OpenImgFileExecute() {
    if (ProgramData == nullptr || ProgramData->ActivePage != kEditorPage)
        return;
    window_.PrepareOpenDialog(TZelMainForm::kDialogPicture);
    rememberedSize_ = window_.size();
    A_TransformImg->setEnabled(false);
    const QString path = Dialogs::Current().OpenFileName(window_.OpenDialogRequest());
    const QFileInfo file(path);
    const QString extension = QLatin1Char('.') + file.suffix().toLower();
    static const QStringList kPictures = {QStringLiteral(".bmp"), QStringLiteral(".jpg"),
                                          QStringLiteral(".jpeg"), QStringLiteral(".png"),
                                          QStringLiteral(".gif")};
    if (path.isEmpty() || !kPictures.contains(extension) || !file.isFile())
        return;

    const bool wasShown = !Splash_Img2->isHidden();
    const QString hint = Splash_Img2->toolTip();
    Splash_Img2->setAutoSize(true);
    Splash_Img2->setVisible(false);
    Splash_Img2->setToolTip(QString());
    // A picture larger than the screen is refused from its header, before it is decoded.
    const QSize screen = window_.ScreenSize();
    const QSize largest(screen.width() - 50, screen.height() - 80);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const LoadedPicture loaded = LoadPicture(path, largest);
    QApplication::restoreOverrideCursor();
    if (loaded.image.isNull() && !loaded.tooLarge) {
        Dialogs::Current().MessageBox(
            loaded.error + QLatin1Char('\n') + DynamicText(kTextUnknownPictureFormat),
            ProgramData->AppTitle, Dialogs::Buttons::Ok, Dialogs::Icon::Error);
        // The open goes on with the picture already there; without one of the user's there is
        // nothing to lay a net over.
        if (!userPicture_) {
            Splash_Img2->setVisible(wasShown);
            Splash_Img2->setToolTip(hint);
            return;
        }
    } else if (!loaded.tooLarge) {
        Splash_Img2->setPicture(loaded.image);
        userPicture_ = true;
    }
    window_.SetImgDir(WithTrailingSeparator(file.absolutePath()));

    QSize picture = loaded.tooLarge ? loaded.size : Splash_Img2->picture().size();
    if (largest.width() < picture.width() || largest.height() < picture.height()) {
        if (editorNet_ != nullptr) {
            // A net the user fixed refuses to hide; with its picture gone it must.
            editorNet_->SetPinned(false);
            editorNet_->Show(false);
        }
        const QImage scaled = OfferScaledPicture(path, loaded, largest);
        if (scaled.isNull()) {
            DiscardPicture();
            PlaceWindowWithin(&window_, QRect(window_.pos(), rememberedSize_),
                              AvailableArea(&window_));
            return;
        }
        Splash_Img2->setPicture(scaled);
        userPicture_ = true;
        picture = scaled.size();
    }

    Splash_Img2->setVisible(true);
    const int dw = Panel2->width() - picture.width();
    const int dh = Panel2->height() - picture.height();
    QSize grown = window_.size();
    if (dw <= 0)
        grown.rwidth() += 2 * -dw;
    if (dh <= 0)
        grown.rheight() += 2 * -dh + sToolBar2->sizeHint().height();
    // Never beyond the screen's available area, moved back into it where it grew out: the
    // picture fits in the screen already.
    if (grown != window_.size())
        PlaceWindowWithin(&window_, QRect(window_.pos(), grown), AvailableArea(&window_));
    Splash_Img2->move((Panel2->width() - picture.width()) / 2,
                      (Panel2->height() - picture.height()) / 2);
    Splash_Img2->setTransparent(false);
    Splash_Img2->setCursor(Qt::ArrowCursor);

    if (editorNet_ != nullptr) {
        editorNet_->Fit();
    } else {
        editorNet_ = std::make_unique<NetCells>(Panel2, Splash_Img2, *ProgramData->EditorNet);
        editorNet_->Build();
    }
    editorLastPoint_ = editorCurrentPoint_ = QPoint(0, 0);
    editorNet_->MoveTo(0, 0);
    for (QAction* action : {A_AddCells, A_DelCells, A_CellsShape, A_DecScale, A_IncScale})
        action->setEnabled(true);
    window_.LayoutControls();
}

QImage MosaicEditor::OfferScaledPicture(const QString& path, const LoadedPicture& loaded,
                                        QSize largest) {
    const bool offer = ProgramData->OfferScaledPicture;
    const QString text = DynamicText(kTextPictureTooLarge);
    const int answer = Dialogs::Current().MessageBox(
        offer ? text + QStringLiteral("\n\n") + DynamicText(kTextOfferScaledPicture) : text,
        DynamicText(kTextPictureTooLargeCaption),
        offer ? Dialogs::Buttons::YesNo : Dialogs::Buttons::Ok,
        offer ? Dialogs::Icon::Question : Dialogs::Icon::Warning);
    if (!offer || answer != Dialogs::Yes)
        return QImage();
    // Refused from its header, the picture has not been decoded yet; Qt's allocation limit
    // still bounds what that may take.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const LoadedPicture whole = loaded.tooLarge ? LoadPicture(path) : loaded;
    const QImage scaled = whole.image.isNull() ? QImage() : FitPicture(whole.image, largest);
    QApplication::restoreOverrideCursor();
    if (whole.image.isNull())
        Dialogs::Current().MessageBox(
            whole.error + QLatin1Char('\n') + DynamicText(kTextUnknownPictureFormat),
            ProgramData->AppTitle, Dialogs::Buttons::Ok, Dialogs::Icon::Error);
    return scaled;
}

void MosaicEditor::DiscardPicture() {
    const QImage& held = Splash_Img2->picture();
    if (held.isNull() || held.size() == QSize(1, 1))
        return;
    QImage empty(1, 1, QImage::Format_RGB32);
    empty.fill(Qt::white);
    Splash_Img2->setPicture(empty);
    Splash_Img2->setVisible(false);
    userPicture_ = false;
}

// --- the pointer

bool MosaicEditor::ApplicationEvents1Message(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::Leave:
    case QEvent::WindowDeactivate:
        break;
    case QEvent::Resize:
        // The placeholder stays in the middle until the first picture takes its place.
        if (watched == Panel2 && editorNet_ == nullptr)
            Splash_Img2->move((Panel2->width() - Splash_Img2->width()) / 2,
                              (Panel2->height() - Splash_Img2->height()) / 2);
        return false;
    default:
        return false;
    }
    if (ProgramData == nullptr || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != &window_)
        return false;
    if (ProgramData->ActivePage != kEditorPage || event->type() == QEvent::WindowDeactivate ||
        (event->type() == QEvent::Leave && widget == &window_)) {
        // Off the page, away from the window or behind another: the pointer is not ours.
        Splash_Img2MouseLeave();
        pointerOverPicture_ = false;
        return false;
    }
    if (editorNet_ == nullptr) {
        // Before the first picture, a click on the placeholder opens one.
        if (event->type() == QEvent::MouseButtonPress && widget == Splash_Img2 &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            QMetaObject::invokeMethod(A_OpenImgFile, &QAction::trigger, Qt::QueuedConnection);
        return false;
    }

    // The net's lines lie on the picture: the pointer on a line is still over the picture.
    const bool overPicture =
        !Splash_Img2->isHidden() &&
        (widget == Splash_Img2 ||
         (qobject_cast<TMyBevel*>(widget) != nullptr && widget->parentWidget() == Panel2));
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        // While the window holds the pointer, presses on the picture or its net come here
        // first: left fixes the net (and goes on), right frees it (and stops here).
        if (editorCapture_ && overPicture) {
            if (button == Qt::LeftButton) {
                Splash_Img2MouseDown(Qt::LeftButton);
            } else if (button == Qt::RightButton) {
                Splash_Img2MouseDown(Qt::RightButton);
                return true;
            }
        }
        if (widget == Splash_Img2)
            Splash_Img2MouseDown(button);
        return false;
    }
    case QEvent::MouseMove: {
        if (overPicture) {
            const QPoint point = Splash_Img2->mapFromGlobal(
                static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            if (!pointerOverPicture_) {
                pointerOverPicture_ = true;
                Splash_Img2MouseEnter(point);
            } else {
                Splash_Img2MouseMove(point);
            }
            // Not passed on to the panel, which would count as leaving the picture.
            return true;
        }
        if (pointerOverPicture_) {
            pointerOverPicture_ = false;
            Splash_Img2MouseLeave();
        }
        if (widget == Panel2 || widget == sToolBar2 || sToolBar2->isAncestorOf(widget))
            EditorPointerOverTools();
        return false;
    }
    case QEvent::Wheel: {
        if (!editorNet_->Visible())
            return false;
        // A wheel notch is one step; finer wheels and touch pads add up to notches.
        wheelRest_ += static_cast<QWheelEvent*>(event)->angleDelta().y();
        for (; wheelRest_ >= kWheelStep; wheelRest_ -= kWheelStep)
            ChangeDensity(+1);
        for (; wheelRest_ <= -kWheelStep; wheelRest_ += kWheelStep)
            ChangeDensity(-1);
        return true;
    }
    default:
        return false;
    }
}

void MosaicEditor::Splash_Img2MouseEnter(QPoint point) {
    editorLastPoint_ = editorCurrentPoint_ = point;
    if (editorNet_ == nullptr)
        return;
    editorNet_->MoveTo(editorLastPoint_.x(), editorLastPoint_.y());
    editorNet_->Show(true);
    editorCapture_ = true;
}

void MosaicEditor::Splash_Img2MouseMove(QPoint point) {
    if (!editorCapture_ || editorNet_ == nullptr)
        return;
    editorCurrentPoint_ = point;
    editorNet_->MoveTo(editorCurrentPoint_.x(), editorCurrentPoint_.y());
    editorLastPoint_ = editorCurrentPoint_;
}

void MosaicEditor::Splash_Img2MouseLeave() {
    editorCapture_ = false;
}

void MosaicEditor::EditorPointerOverTools() {
    if (editorNet_ != nullptr && !Splash_Img2->isHidden())
        editorNet_->Show(true);
    editorCapture_ = false;
}

void MosaicEditor::Splash_Img2MouseDown(Qt::MouseButton button) {
    if (!EditorIsActive())
        return;
    if (button == Qt::LeftButton) {
        editorNet_->SetPinned(true);
        editorNet_->SetFixed(true);
        A_TransformImg->setEnabled(true);
        editorCapture_ = false;
    } else if (button == Qt::RightButton) {
        editorNet_->Show(true);
        editorNet_->SetFixed(false);
        A_TransformImg->setEnabled(false);
        // The click was on the picture or on the net's lines over it: the net follows from
        // the pointer's next move, not only once it has left the picture and come back.
        if (pointerOverPicture_)
            editorCapture_ = true;
    }
}

// --- shape, density and size

void MosaicEditor::A_CellsShapeUpdate() {
    if (!EditorIsActive())
        return;
    const int shape = A_CellsShape->isChecked() ? 1 : 0;
    if (ProgramData->EditorNet->Shape == shape)
        return;
    ProgramData->EditorNet->Shape = shape;
    editorNet_->Fit();
    editorNet_->MoveTo(editorLastPoint_.x(), editorLastPoint_.y());
}

void MosaicEditor::ChangeDensity(int step) {
    if (!EditorIsActive())
        return;
    editorNet_->Show(false);
    editorNet_->Clear();
    NetPARAM& net = *ProgramData->EditorNet;
    net.X_Size = std::clamp(net.X_Size + step, kMinCells, kMaxCells);
    net.Y_Size = std::clamp(net.Y_Size + step, kMinCells, kMaxCells);
    editorNet_->Build();
    editorNet_->MoveTo(editorLastPoint_.x(), editorLastPoint_.y());
    editorNet_->Show(true);
}

void MosaicEditor::A_AddCellsExecute() {
    ChangeDensity(+1);
}

void MosaicEditor::A_DelCellsExecute() {
    ChangeDensity(-1);
}

void MosaicEditor::ChangeScale(bool up) {
    if (!EditorIsActive() || !editorNet_->StepScale(up))
        return;
    editorNet_->Fit();
    editorNet_->MoveTo(editorLastPoint_.x(), editorLastPoint_.y());
}

void MosaicEditor::A_IncScaleExecute() {
    ChangeScale(true);
}

void MosaicEditor::A_DecScaleExecute() {
    ChangeScale(false);
}

// --- the window around the editor

void MosaicEditor::EditorFormResize() {
    if (editorNet_ == nullptr)
        return;
    if (editorNet_->Fixed())
        Splash_Img2MouseDown(Qt::RightButton);
    if (!editorNet_->IsOverTarget() && !Splash_Img2->isHidden())
        editorNet_->MoveTo(0, 0);
}

void MosaicEditor::Timer1Timer() {
    if (Timer1Tag > 0 && editorNet_ != nullptr && editorNet_->Visible())
        --Timer1Tag;
    if (Timer1Tag > 0)
        return;
    DiscardPicture();
    if (editorNet_ != nullptr) {
        editorNet_->SetPinned(false);
        editorNet_->Show(false);
    }
    A_TransformImg->setEnabled(false);
    Timer1->stop();
}

// --- the export

void MosaicEditor::A_MozCompressLevelExecute() {
    if (ProgramData != nullptr)
        ProgramData->SetCompressLevel(A_MozCompressLevel->isChecked());
}

void MosaicEditor::A_MozCompressLevelUpdate() {
    A_MozCompressLevelExecute();
}

void MosaicEditor::A_TransformImgExecute() {
    if (!EditorIsActive())
        return;
    window_.PrepareSaveDialog(TZelMainForm::kDialogMosaicExport);
    const QString chosen = Dialogs::Current().SaveFileName(window_.SaveDialogRequest());
    if (chosen.isEmpty())
        return;
    const QFileInfo file(chosen);
    window_.SetReposDir(WithTrailingSeparator(file.absolutePath()));
    ProgramData->MosaicFileName = file.fileName();
    Splash_Img2->setTransparent(false);

    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString failure = WriteMosaic();
    QApplication::restoreOverrideCursor();
    if (!failure.isEmpty())
        Dialogs::Current().MessageBox(failure, DynamicText(kTextSaveMosaicTitle),
                                      Dialogs::Buttons::Ok, Dialogs::Icon::Error);
}

QString MosaicEditor::WriteMosaic() {
    ImageProc cutter(Splash_Img2->picture(), editorNet_->Cut(), *ProgramData);
    try {
        cutter.MakePackage();
        return QString();
    } catch (const PackageError& error) {
        // A file's failure is told in the player's language; the others name what failed.
        const QString reason = error.Failure()
                                   ? QDir::toNativeSeparators(cutter.PackagePath()) +
                                         QLatin1Char('\n') + FileFailureText(*error.Failure())
                                   : QString::fromUtf8(error.what());
        return DynamicText(kTextMosaicNotSaved) + QStringLiteral("\n\n") + reason;
    } catch (const std::exception& error) {
        return DynamicText(kTextMosaicNotSaved) + QStringLiteral("\n\n") +
               QString::fromUtf8(error.what());
    }
}

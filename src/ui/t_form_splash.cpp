/*
 * Shows a frameless white splash window holding a picture and a title label with a white drop
 * shadow. The constructor builds the controls, and FormCreate fixes the window, the panel and the
 * title to the picture's size. Prepare then applies the language texts, centres the window on the
 * primary screen and re-centres the title. Once the window is shown, a tick timer (when AutoClose
 * is set) counts Timer1Tag down and ends the dialog with result 1, while Escape ends it with
 * result 2.
 */
#include "ui/t_form_splash.h"

#include "app/program_data.h"
#include "lang/lang_param.h"
#include "lang/t_lang_loader.h"
#include "net/t_image.h"
#include "resources/zellora_pictures.h"
#include "ui/form_components.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QTimer>

namespace {

// The title as the form designs it, in a window 196 pixels wide; anchored at both sides, the
// label grows with the window when the window takes its picture's width.
const QRect kTitleDesign(3, 16, 190, 64);
constexpr int kDesignClientWidth = 196;
constexpr int kTitlePixelHeight = 40;

} // namespace

TFormSplash::TFormSplash(QWidget* mainWindow) : QDialog(nullptr), MainWindow(mainWindow) {
    setObjectName(QStringLiteral("FormSplash"));
    // A window of its own (with a taskbar button), without a frame.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setCursor(Qt::WaitCursor);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    // The design size is 196 × 80, since the title's bottom is 16 + 64 - 1 = 79; FormCreate
    // replaces it with the picture's size.
    resize(kDesignClientWidth, kTitleDesign.bottom() + 1);

    sPanel1 = new QFrame(this);
    sPanel1->setObjectName(QStringLiteral("sPanel1"));
    // Strong focus lets the panel take the focus whenever the window is activated.
    sPanel1->setFocusPolicy(Qt::StrongFocus);
    sPanel1->setAutoFillBackground(true);
    sPanel1->setPalette(white);
    Image1 = MakePicture(sPanel1, QStringLiteral("Image1"), SplashPicture());
    Image1->setProportional(true);

    SF_Label_1 = new QLabel(QStringLiteral("Зеллорчики"), sPanel1);
    SF_Label_1->setObjectName(QStringLiteral("SF_Label_1"));
    SF_Label_1->setGeometry(kTitleDesign);
    SF_Label_1->setAlignment(Qt::AlignCenter);
    QFont title = SF_Label_1->font();
    title.setPixelSize(kTitlePixelHeight);
    SF_Label_1->setFont(title);
    QPalette dark = SF_Label_1->palette();
    dark.setColor(QPalette::WindowText, QColor(18, 18, 18));
    SF_Label_1->setPalette(dark);
    auto* shadow = new QGraphicsDropShadowEffect(SF_Label_1);
    shadow->setColor(Qt::white);
    shadow->setBlurRadius(12);
    shadow->setOffset(2, 2);
    SF_Label_1->setGraphicsEffect(shadow);

    Timer1 = MakeTimer(this, QStringLiteral("Timer1"), kTickMs);
    connect(Timer1, &QTimer::timeout, this, &TFormSplash::Timer1Timer);

    FormCreate();
    // Without program data the window title stays empty.
    setWindowTitle(ProgramData != nullptr ? ProgramData->AppTitle : QString());
}

void TFormSplash::FormCreate() {
    const QSize picture = Image1->size();
    sPanel1->setFixedSize(picture);
    // The title keeps its distances to both sides as the window grows to the picture's width.
    SF_Label_1->resize(kTitleDesign.width() + picture.width() - kDesignClientWidth,
                       kTitleDesign.height());
    setFixedSize(picture);
    DesignSize = picture;
    SizeLocked = true;
}

void TFormSplash::Prepare() {
    // The splash texts are applied only once per loaded language.
    if (LangParam != nullptr && LangParam->Loaded &&
        !LangParam->IsApplied(LangPARAM::kSplashWindow))
        TLangLoader::Apply(this, LangParam->StaticTexts);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Centred on the desktop, and never beyond its free area.
        const QRect free = screen->availableGeometry();
        QRect frame(QPoint(), size());
        frame.moveCenter(free.center());
        // When the window is larger than the free area, centring would push its left or top edge
        // outside it; that edge is then set to the area's edge instead.
        move(frame.topLeft().x() < free.left() ? free.left() : frame.left(),
             frame.top() < free.top() ? free.top() : frame.top());
    }
    // The title is centred horizontally and moved down by half its own height from where it is, so
    // at y 16 with height 64 it goes to 48. The move is relative, so each call shifts the title
    // lower again.
    SF_Label_1->move((width() - SF_Label_1->width()) / 2,
                     SF_Label_1->y() + SF_Label_1->height() / 2);
}

void TFormSplash::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TFormSplash::FormShow() {
    // The countdown starts at each show, and only when AutoClose is set.
    if (AutoClose)
        Timer1->start();
    raise();
    activateWindow();
}

void TFormSplash::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TFormSplash::FormActivate() {
    if (sPanel1->isEnabled() && sPanel1->isVisible())
        sPanel1->setFocus();
}

void TFormSplash::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Whatever asks for another size, the window keeps its picture's.
    if (!FormCanResize() && size() != DesignSize)
        resize(DesignSize);
}

void TFormSplash::keyPressEvent(QKeyEvent* event) {
    // Keys other than Escape get the dialog's own handling.
    if (!FormKeyDown(event->key()))
        QDialog::keyPressEvent(event);
}

bool TFormSplash::FormKeyDown(int key) {
    if (key != Qt::Key_Escape)
        return false;
    // Result 2 separates a close by Escape from the timer's result 1.
    done(2);
    return true;
}

void TFormSplash::Timer1Timer() {
    // The tag counts ticks down, so a tag of n closes the window on tick n + 1, which is (n + 1) ×
    // kTickMs after the start.
    if (Timer1Tag <= 0) {
        Timer1->stop();
        done(1);
        return;
    }
    --Timer1Tag;
}

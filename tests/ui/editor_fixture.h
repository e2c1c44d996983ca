#pragma once

#include "game_window.h"

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QSize>

class NetCells;
class QToolButton;
class TImage;

// A picture whose pixels tell their place: colour ramps across and down, and a light and dark
// pattern of 7 x 5 blocks that any shift by a pixel breaks.
QImage PatternPicture(QSize size);
// The same pattern with holes: every third block of 9 x 11 is fully transparent.
QImage TransparentPicture(QSize size);
// A GIF file of 100 colours in blocks of 5 x 7; `pixels` receives its picture.
QByteArray GifPicture(QSize size, QImage* pixels);
// The picture as a file of the format ("png", "jpg", "bmp").
QByteArray Encoded(const QImage& image, const char* format);

// The real main window on its editor page, with the mouse driven through the window as the
// desktop would.
class EditorPage : public GameWindowTest {
protected:
    void SetUp() override;

    // Writes a file into the session's pictures folder and returns its path.
    QString writePicture(const QString& name, const QByteArray& bytes);
    QString writePicture(const QString& name, const QImage& image, const char* format);

    QToolButton* tool(const char* name) const;

    // `at` is given in `widget`'s coordinates; the window hands the input to the control
    // under the pointer.
    void pointerTo(const QWidget* widget, QPoint at);
    void clickAt(const QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton);
    void clickTool(const char* name, int times = 1);
    void wheel(const QWidget* widget, int delta);

    // Opens the picture through "Открыть графический файл".
    void openPicture(const QString& path);
    const NetCells* net() const;
    // Where the user sees the net: its first lines, relative to the picture.
    QPoint netCorner() const;
    int netWidth() const;
    bool exportEnabled() const;

    TImage* picture = nullptr;
};

#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

// A picture control: the editor's picture and the start and celebration pictures. The cell net
// treats a covered control of exactly this class as a picture and measures the picture itself,
// not the control. The owner sets the cursor and the hint with setCursor() and setToolTip().
class TImage : public QWidget {
    Q_OBJECT

public:
    explicit TImage(QWidget* parent = nullptr);

    // The picture is shown at its device-independent size: a picture painted for a device
    // pixel ratio of 2 takes as much room as one of half its pixels, only sharper.
    const QImage& picture() const { return picture_; }
    void setPicture(const QImage& picture);
    QSize pictureSize() const;

    // The control takes the picture's size whenever the picture changes.
    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool on);
    // The picture stands in the middle of the control instead of its top-left corner.
    bool center() const { return center_; }
    void setCenter(bool on);
    // A picture larger than the control shrinks to fit, keeping its proportions.
    bool proportional() const { return proportional_; }
    void setProportional(bool on);
    // Pixels of the colour of the bottom-left pixel are not painted.
    bool transparent() const { return transparent_; }
    void setTransparent(bool on);

    // Where the picture is painted, in the control's coordinates.
    QRect pictureRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void fitToPicture();

    QImage picture_;
    QPixmap shown_; // the picture as painted, made when first needed
    bool autoSize_ = false;
    bool center_ = false;
    bool proportional_ = false;
    bool transparent_ = false;
};

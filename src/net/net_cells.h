#pragma once

#include "app/net_param.h"
#include "net/net_geometry.h"
#include "net/t_my_bevel.h"

#include <QPointer>
#include <QSize>
#include <QWidget>
#include <vector>

// The net of cells over the editor's picture or the game board's frame: one TMyBevel per line,
// children of the container. The net owns its lines and deletes them in Clear() and when it is
// destroyed (unless the container has taken them with it already).
class NetCells {
public:
    using Lines = std::vector<QPointer<TMyBevel>>;

    // `covered` is the control the net lies over; when it is a TImage the net measures the
    // picture, otherwise the control. The parameters stay the caller's.
    NetCells(QWidget* container, QWidget* covered, NetPARAM& params);
    ~NetCells();

    NetCells(const NetCells&) = delete;
    NetCells& operator=(const NetCells&) = delete;

    // Makes the lines that are missing (columns + 1 and rows + 1) and measures the net.
    void Build();
    // Measures the net again for a new scale, shape or covered size; only once it has lines.
    void Fit();
    void Clear();
    // Puts the net's corner at (x, y) relative to the covered control, inside the covered
    // area, and shows every line there. A fixed net stays where it is.
    void MoveTo(int x, int y);
    // Shows or hides every line; a pinned net refuses to hide.
    void Show(bool on);
    // One tenth up or down, between 0.1 and 1.0; false when the scale is already at the end.
    bool StepScale(bool up);
    // Takes a scale from 0.1 to 1.0, to the nearest tenth; false (unchanged) outside.
    bool SetScale(double value);
    QSize CellSize() const;
    // Whether the net's corner lies on the covered control, edges included.
    bool IsOverTarget() const;

    bool Fixed() const { return fixed_; }
    void SetFixed(bool on) { fixed_ = on; }
    bool Visible() const { return visible_; }
    bool Pinned() const { return pinned_; }
    void SetPinned(bool on) { pinned_ = on; }

    double Scale() const { return scaleTenths_ / 10.0; }
    bool CoversPicture() const { return coversPicture_; }
    int CoveredWidth() const { return coveredWidth_; }
    int CoveredHeight() const { return coveredHeight_; }
    int NetLeft() const { return netLeft_; }
    int NetTop() const { return netTop_; }
    int NetWidth() const { return geometry_.netWidth; }
    int NetHeight() const { return geometry_.netHeight; }
    int CellWidth() const { return geometry_.cellWidth; }
    int CellHeight() const { return geometry_.cellHeight; }
    const Lines& VerticalLines() const { return vertical_; }
    const Lines& HorizontalLines() const { return horizontal_; }

    // The tiles under the net as the package writer cuts them from the covered picture.
    NetCut Cut() const;

private:
    void measure();
    void addLines(Lines& lines, int count);

    QPointer<QWidget> container_;
    QPointer<QWidget> covered_;
    NetPARAM& params_;
    bool coversPicture_;
    Lines vertical_;
    Lines horizontal_;
    int coveredWidth_ = 0;
    int coveredHeight_ = 0;
    NetGeometry geometry_;
    int netLeft_ = 0;
    int netTop_ = 0;
    int scaleTenths_ = kNetScaleStartTenths;
    bool fixed_ = false;
    bool visible_ = false;
    bool pinned_ = false;
};
